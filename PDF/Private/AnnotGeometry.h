// Rectangle helpers shared by the rectangle changes of the typed annotation handles.
#pragma once

#include "PDF/Annots/Annot.h"
#include "PDF/Rect.h"

namespace qel {
namespace PDF {
namespace Annots {

// An unattached copy of the rectangle, normalised.
Rect NormalizedRect(const Rect& rect);

// Shrinks the old and new rectangles by half the annotation's border width. A new rectangle
// whose width or height does not exceed the width sets the annotation's border width to 0 (and
// the old one is then shrunk by nothing).
void InsetRectsByBorder(const Annot& annot, Rect& old_rect, Rect& new_rect);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
