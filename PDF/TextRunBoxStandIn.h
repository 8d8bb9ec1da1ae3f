// Stand-in for the box of a text element until the glyph boxes of the fonts exist: the run's
// advance from its origin, from the baseline up to 0.8 of the font size, carried by its text
// matrix and transformation.
#pragma once

#include "PDF/Rect.h"

namespace qel {
namespace PDF {

class Element;

// The box of a text run element, normalised; an empty box at 0 for any other element.
Rect GetTextRunBox(Element& element);

}  // namespace PDF
}  // namespace qel
