// The box of a text element that text measurement works with: the ink of its glyphs above the
// baseline, and the ascent of its font size.
#pragma once

#include "PDF/Rect.h"

namespace qel {
namespace PDF {

class Element;

// Whether the element is text. For text, two rectangles in the element's content space, each
// corner a text-space point mapped by the element's text matrix and transformation (corner by
// corner, not normalised): `ink` from (x0, t) to (x1, 0) and `ascent` from (0, 0) to
// (0, 0.8 × font size). x0 and x1 are the left and right ends of the origin (the first glyph's)
// together with the glyph boxes of the element's characters; t is the highest glyph top above
// the baseline, 0 when no glyph reaches above it. The glyph boxes come from the document's
// glyph-box cache.
bool GetTextElementBBox(const Element& element, Rect& ink, Rect& ascent);

// The two rectangles of GetTextElementBBox united and normalised; (0, 0, 0, 0) for an element
// that is no text.
Rect GetTextElementBox(const Element& element);

}  // namespace PDF
}  // namespace qel
