// Small services of paragraph placement: the width of the spaces that end a glyph run, their
// sums over a line, and the break kind of the section that follows an element's section.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"

namespace qel {
namespace Layout {

class iContentElement;
class iTextStyle;

// The advances of the glyphs that end the run with U+0020, U+2002, U+2003 or U+F020, times
// the style's horizontal scaling, rounded to the nearest (halves to even).
std::int32_t TrailingSpaceWidth(GlyphSpan glyphs, const iTextStyle& style);

// The spaces of one line, summed item by item.
struct SpaceCounter {
    std::int32_t m_boundaries = 0;
    std::int64_t m_total = 0;
    // The total of the pending values after the first boundary.
    std::int64_t m_inner_total = 0;
    bool m_seen_boundary = false;
    std::int64_t m_pending = 0;
    std::int32_t m_trailing = 0;
    std::int64_t m_trailing_total = 0;
};

// Adds an item of `kind` and `width`: kind 0 is text that widens the pending value; any other
// kind is a boundary that moves the pending value into the totals and restarts it (at 1 for
// kinds 1, 5, 6 and 7, else 0); kinds 0 and 1 also add the run's trailing spaces.
void AccumulateSpaces(SpaceCounter& counter, std::int32_t kind, std::int32_t width,
                      GlyphSpan glyphs, const iTextStyle& style);

// The page-break type of the section that follows the section of `element` when nothing
// visible follows the element in its section; 0 when something does, when the element is not
// in a section, when no section follows or when the one that follows is the document's second
// section.
std::int32_t FollowingSectionBreakType(const iContentElement& element);

}  // namespace Layout
}  // namespace qel
