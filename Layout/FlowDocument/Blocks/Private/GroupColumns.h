// The columns of a layout-time group: how the room along the group's horizontal direction is
// shared by its columns, the context of one column, and how a finished block of columns is
// appended to the group's block.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class PlacementContext;

// One column of `count` over a room of `total`: its width, what the last column has beyond it
// (0 for the others), and the room the column leaves before it and after it.
struct ColumnSlot {
    std::int64_t m_width = 0;
    std::int64_t m_remainder = 0;
    std::int64_t m_before = 0;
    std::int64_t m_after = 0;
};

// The spacing shrinks so that every column keeps at least 2 units where it can; widths are even
// (rounded up), the last column takes the (possibly negative) remainder. A count below 1 counts
// as 1.
ColumnSlot MeasureColumn(std::int64_t total, std::int32_t count, std::int32_t spacing,
                         std::int32_t index);

// The context of column `index` of `count`: a copy of the group's bounds, margins, position and
// state words (bit 0x100 kept only for the last column), narrowed to the column along
// `horizontal`.
void SetUpColumn(const PlacementContext& group, PlacementContext& column, std::uint8_t horizontal,
                 std::int32_t count, std::int32_t spacing, std::int32_t index);

}  // namespace Layout
}  // namespace qel
