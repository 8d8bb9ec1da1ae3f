/*
 * Splits the width of a group into columns and derives a column's placement context from the
 * group's. MeasureColumn gives the column's width and the room before and after it; SetUpColumn
 * takes that room off the copied bounds and margins and moves the position in the direction of the
 * columns.
 */
#include "Layout/FlowDocument/Blocks/Private/GroupColumns.h"

#include <algorithm>
#include <cstdlib>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

namespace {

// Bit 0x100 of the state words: the area ends with this placement.
constexpr std::uint32_t kLastArea = 0x100;

// Ceiling division for a positive divisor.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

}  // namespace

ColumnSlot MeasureColumn(std::int64_t total, std::int32_t count, std::int32_t spacing,
                         std::int32_t index) {
    const std::int64_t columns = std::max(count, 1);
    // Caps the spacing so that a narrow total still leaves width for the columns.
    const std::int64_t gap = std::min<std::int64_t>(spacing, (total - 2 * columns) / columns);
    const std::int64_t shared = total - (columns - 1) * gap;
    ColumnSlot slot;
    slot.m_width = CeilDiv(shared, 2 * columns) * 2;
    const bool last = index >= columns - 1;
    if (last) {
        // Widths are even and rounded up, so the last column absorbs the difference: a total of
        // 1001, 3 columns and a spacing of 20 give a width of 322 and a remainder of -5.
        slot.m_remainder = shared - columns * slot.m_width;
    }
    slot.m_before = (slot.m_width + gap) * index;
    slot.m_after = total - slot.m_before - slot.m_width - slot.m_remainder;
    return slot;
}

void SetUpColumn(const PlacementContext& group, PlacementContext& column, std::uint8_t horizontal,
                 std::int32_t count, std::int32_t spacing, std::int32_t index) {
    column.m_bounds = group.m_bounds;
    column.m_margins = group.m_margins;
    column.m_position[0] = group.m_position[0];
    column.m_position[1] = group.m_position[1];
    const bool last = index >= std::max(count, 1) - 1;
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        column.m_axis_state[axis] = group.m_axis_state[axis];
        if (!last) {
            // Content can go on in the next column, so an earlier one must not count as the last
            // area even when the group's area is.
            column.m_axis_state[axis] &= ~kLastArea;
        }
    }
    const std::uint8_t back = Opposite(horizontal);
    const std::int64_t total =
        std::llabs(std::int64_t(group.m_bounds.At(back)) + group.m_bounds.At(horizontal));
    const ColumnSlot slot = MeasureColumn(total, count, spacing, index);
    const auto narrow = [&](std::uint8_t side, std::int64_t by) {
        column.m_bounds.At(side) = SaturateUnits(column.m_bounds.At(side) - by);
        column.m_margins.At(side) =
            SaturateUnits(std::max<std::int64_t>(0, column.m_margins.At(side) - std::llabs(by)));
    };
    narrow(back, slot.m_before);
    narrow(horizontal, slot.m_after);
    const std::uint8_t axis = AxisOf(horizontal);
    // The back side lost slot.m_before, so the position moves by the same amount to keep the
    // bounds measured from it.
    column.m_position[axis] =
        SaturateUnits(column.m_position[axis] + slot.m_before * SignOf(horizontal));
}

}  // namespace Layout
}  // namespace qel
