/*
 * Builds an upright box in text space and carries it through the combined matrices. The height is
 * an estimate: font size 10 gives a box 8 units high before the transform.
 */
#include "PDF/TextRunBoxStandIn.h"

#include "Common/Matrix2D.h"
#include "PDF/Element.h"
#include "PDF/GState.h"

namespace qel {
namespace PDF {

Rect GetTextRunBox(Element& element) {
    if (element.GetType() != Element::e_text) {
        return Rect(0, 0, 0, 0);
    }
    const double size = element.GetGState()->GetFontSize();
    const Rect box(0, 0, element.GetTextLength(), 0.8 * size);
    const Matrix2D m = Matrix2D::Product(element.GetCTM(), element.GetTextMatrix());
    return box.Transform(m);
}

}  // namespace PDF
}  // namespace qel
