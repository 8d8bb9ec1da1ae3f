// The shapes a table's placement gives its boxes: the smallest box that must fit before any row
// is placed, the position of each row's box in the rows' area and the growth of the table's box
// by its rows.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iMutableElement;
class PlacementContext;
class ResultBox;

// Whether the smallest box of a table fits the context on the axes asked: hard extents of twice
// the cell spacing to the right and down, and the indent offset as margin on the start side
// (right for a right-to-left table). A miss below one per cent of the box's extent, or on a
// forced axis, is accepted ("PlacedOversize"); a larger one marks the box not placeable with the
// table as its last and next element.
bool FitMinimalTableBox(iMutableElement& table, const PlacementContext& context, bool horizontal,
                        bool vertical, std::int32_t indent_offset, std::int32_t spacing,
                        bool right_to_left, ResultBox& box);

// Positions a row's box: along the row direction at the start of the rows' area (the pending
// margin there collapsed with the row's), across it at 0. Both position-now flags must be set,
// else raises "should_adjust[m_directions.sd]" or "should_adjust[m_directions.fd]".
void PositionRowBox(const bool (&should_adjust)[2], std::uint8_t row_direction,
                    std::uint8_t cell_direction, const PlacementContext& rows, ResultBox& row);

// Grows the table's box to take in a row's box and the cell spacing below it. A row box that
// reaches left of its origin raises "child_box.Shape().HardExtent()[eLeftDir] == 0".
void GrowTableBoxByRow(ResultBox& table, const ResultBox& row, std::int32_t spacing);

}  // namespace Layout
}  // namespace qel
