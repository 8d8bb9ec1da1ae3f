// The free intervals of a line beside the floats of the page: the band of the line is asked of the
// float manager and moved down the page until some part of it is wide enough for text.
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Floats/FloatManager.h"

namespace qel {
namespace Layout {

class PlacementContext;

// What the search needs of the line.
struct LineBandRequest {
    // From the context's inline position to where the line (and its interval starts) begins.
    std::int32_t m_line_start = 0;
    std::int32_t m_line_width = 0;
    // The paragraph's indents beside the line: where the line meets the area's edge, an interval
    // that the raster's cells end short of it still reaches it.
    std::int32_t m_start_indent = 0;
    std::int32_t m_end_indent = 0;
    // The line's extent along the block axis.
    std::int32_t m_block_extent = 0;
    // The previous line asked to clear the floats: the band moves below every float edge.
    bool m_clear_floats = false;
    // Zero-length intervals are kept (emulation mode 1 before version 15).
    bool m_keep_empty = false;
    // A positive first-line indent, taken out of the intervals from the line's start: where a
    // float covers the line's start, the text starts that far past the float's edge.
    std::int32_t m_indent = 0;
    // The line starts at its right end (a right-to-left line): the indent is taken from there.
    bool m_indent_at_end = false;
};

struct LineBandResult {
    // From the line's start, in page order; none when the line is not beside a float.
    std::vector<FreeInterval> m_intervals;
    // How far the band moved down to find room.
    std::int32_t m_shift = 0;
};

// Intervals of FloatManager::kNarrowInterval or less are dropped, the rest clipped to the line
// (an edge within a raster cell of the line's edge is taken to it), the indent taken out of them
// and emptied ones dropped;
// without any the band moves to the next float edge below until one is found or no edge is left.
LineBandResult FindFreeIntervals(FloatManager& manager, const PlacementContext& context,
                                 const LineBandRequest& request);

}  // namespace Layout
}  // namespace qel
