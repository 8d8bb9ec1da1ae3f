/*
 * Small stateless routines that read an element's type and graphics state without changing the
 * element. One moves the caller's x or y by a text adjustment; the two tests pick what to look at
 * by element type and answer false for types they do not list.
 */
#include "PDF/Content/ElementRoutines.h"

namespace qel {
namespace PDF {

void ApplyTextPosAdjustment(const Element& text, double& x, double& y, const GState& gstate,
                            bool horizontal, double horizontal_scale) {
    const double adjustment = text.GetPosAdjustment();
    if (adjustment == 0) {
        return;
    }
    // With adjustment 250 and font size 12 the displacement is 3: at horizontal scale 0.5 x falls
    // by 1.5, in vertical writing y falls by 3.
    const double displacement = adjustment * 0.001 * gstate.GetFontSize();
    if (horizontal) {
        x -= displacement * horizontal_scale;
    } else {
        y -= displacement;
    }
}

bool IsClippingElement(const Element& element) {
    switch (element.GetType()) {
        case Element::e_path:
            return element.IsClippingPath();
        case Element::e_text:
            return element.GetGState()->GetTextRenderMode() >= GState::e_fill_clip_text &&
                   element.GetGState()->GetTextRenderMode() <= GState::e_clip_text;
        default:
            return false;
    }
}

bool IsPaintingElement(const Element& element) {
    switch (element.GetType()) {
        case Element::e_path:
            return element.IsStroked() || element.IsFilled();
        case Element::e_text: {
            const std::int32_t mode = element.GetGState()->GetTextRenderMode();
            // The range takes in the filling and stroking modes that also clip, so such text
            // passes both tests.
            return mode >= GState::e_fill_text && mode <= GState::e_fill_stroke_clip_text &&
                   mode != GState::e_invisible_text;
        }
        case Element::e_image:
        case Element::e_inline_image:
        case Element::e_shading:
        case Element::e_form:
            return true;
        default:
            return false;
    }
}

}  // namespace PDF
}  // namespace qel
