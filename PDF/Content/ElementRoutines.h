// Routines over content elements shared by glyph boxes, text placement and text extraction:
// the text displacement of a position adjustment, and whether an element clips or paints.
#pragma once

#include "PDF/Content/Element.h"

namespace qel {
namespace PDF {

// Moves the text position by the element's position adjustment a (nothing when a is 0): with
// `horizontal`, x -= a / 1000 * font size * horizontal scale (1 = 100 percent); otherwise
// y -= a / 1000 * font size. The font size is the graphics state's.
void ApplyTextPosAdjustment(const Element& text, double& x, double& y, const GState& gstate,
                            bool horizontal, double horizontal_scale);

// Whether the element clips: a path with its clip flag, or text whose rendering mode adds it
// to the clipping path (4 to 7).
bool IsClippingElement(const Element& element);

// Whether the element paints: a stroked or filled path, text in a rendering mode other than 3
// and 7, an image, inline image, shading or form.
bool IsPaintingElement(const Element& element);

}  // namespace PDF
}  // namespace qel
