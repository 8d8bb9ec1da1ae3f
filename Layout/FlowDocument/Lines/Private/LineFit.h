// Whether a finished line goes into the room left for the paragraph's lines, and whether a line
// that does not fit is kept anyway (so that a page holds at least something) or undone for the
// next page.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class PlacementContext;

struct LineFitDecision {
    // Whether the line is committed; else it is undone and the paragraph goes on on the next
    // page with the line's first element.
    bool m_commit = false;
    // Where the line's content begins past the leading edge of the room: the pending margin
    // collapsed with the line's soft extent there, plus its hard extent, less the room there.
    std::int32_t m_leading = 0;
};

// The decision for a line with the fit extents `hard` and `soft` in the room of `lines` (the
// context of the paragraph's lines, less `reserved` units that the pagination keeps along the
// block direction). A line that does not fit is still committed when the lines' block-axis word
// forces placement (0x200), when the line box is marked `forced` (its flag 0x80) and nothing is
// reserved, or when the block-axis word of `paragraph` (the paragraph's own context) allows an
// overflow (0x1 and 0x100) and either insists (0x4000000), or does not ask (0x4, not heeded in
// emulation mode 3) for the line to wait while the lines have no room left.
LineFitDecision DecideLineFit(const PlacementContext& lines, const PlacementContext& paragraph,
                              const PaddingX4& hard, const PaddingX4& soft, std::int32_t reserved,
                              bool forced, std::int32_t emulation_mode);

}  // namespace Layout
}  // namespace qel
