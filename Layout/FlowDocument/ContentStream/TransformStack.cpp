/*
 * Stores cumulative matrices: each entry already contains the ones below it, so a point maps
 * through the top entry alone and a pop uncovers the previous product unchanged.
 */
#include "Layout/FlowDocument/ContentStream/Private/TransformStack.h"

namespace qel {
namespace Layout {

void TransformStack::Push(const Matrix2D& matrix, IntPoint about) {
    // The matrix about the pen: moved there from the origin, applied, moved back.
    Matrix2D around = matrix;
    // A scale of 2 about x = 10 leaves 10 in place and takes 15 to 20.
    around.TranslateBy(about.x, about.y);
    around.PreTranslate(-about.x, -about.y);
    if (m_transforms.IsEmpty()) {
        m_transforms.PushBack(around);
    } else {
        m_transforms.PushBack(Matrix2D::Product(Top(), around));
    }
}

void TransformStack::Pop() {
    if (!m_transforms.IsEmpty()) {
        m_transforms.Resize(m_transforms.GetCount() - 1);
    }
}

IntPoint TransformStack::Map(IntPoint p) const {
    if (m_transforms.IsEmpty()) {
        return p;
    }
    const Matrix2D::Point mapped = Top().MultPoint({
        static_cast<double>(p.x),
        static_cast<double>(p.y),
    });
    return {RoundToUnits(mapped.x), RoundToUnits(mapped.y)};
}

}  // namespace Layout
}  // namespace qel
