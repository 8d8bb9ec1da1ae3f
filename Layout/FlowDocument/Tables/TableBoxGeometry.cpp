/*
 * Does the box arithmetic for a table and its rows: whether a table with nothing but its spacing
 * fits, where a row box sits, and how far the table box must grow to hold a row. The functions
 * keep no state; results go into the ResultBox passed in. Sums are formed in 64 bits and saturated
 * when stored back as units.
 */
#include "Layout/FlowDocument/Tables/Private/TableBoxGeometry.h"

#include <algorithm>

#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kTableFile = "Layout/FlowDocument/impl/MutableTable";

}  // namespace

bool FitMinimalTableBox(iMutableElement& table, const PlacementContext& context, bool horizontal,
                        bool vertical, std::int32_t indent_offset, std::int32_t spacing,
                        bool right_to_left, ResultBox& box) {
    const std::int32_t twice = SaturateUnits(std::int64_t(spacing) * 2);
    FixedExtent extent;
    // The smallest content is the spacing counted twice on both axes; the indent is added as
    // padding on the side that right_to_left selects.
    extent.m_content = PaddingX4(0, 0, twice, twice);
    extent.m_padding =
        right_to_left ? PaddingX4(0, 0, indent_offset, 0) : PaddingX4(indent_offset, 0, 0, 0);
    // The low byte stands for the horizontal request and the high byte for the vertical one, so
    // both together give 0xFFFF and neither gives 0.
    const std::uint16_t refusal = (horizontal ? 0x00FF : 0) | (vertical ? 0xFF00 : 0);
    return CheckFit(table, context, &extent, refusal, box);
}

void PositionRowBox(const bool (&should_adjust)[2], std::uint8_t row_direction,
                    std::uint8_t cell_direction, const PlacementContext& rows, ResultBox& row) {
    if (!should_adjust[AxisOf(row_direction)]) {
        RaiseLayoutAssert("should_adjust[m_directions.sd]", 512, kTableFile, "PlaceChildBox");
    }
    if (!should_adjust[AxisOf(cell_direction)]) {
        RaiseLayoutAssert("should_adjust[m_directions.fd]", 513, kTableFile, "PlaceChildBox");
    }
    const ContentBlock& block = row.Block();
    const std::uint8_t back = Opposite(row_direction);
    // With a collapsed spacing of 6, a block extent of 0 and a bound of 20 on the back side, lead
    // is -14: the pre-move becomes -14 and the alignment shift 14.
    const std::int64_t lead =
        std::int64_t(CollapseSpacing(rows.m_margins.At(back), block.m_padding_extents.At(back))) +
        block.m_extents.At(back) - rows.m_bounds.At(back);
    row.SetPreMoveOnAxis(row_direction, SaturateUnits(lead));
    SetAlignmentShift(row, row_direction, -lead);
    row.SetPreMoveOnAxis(cell_direction, 0);
    SetAlignmentShift(row, cell_direction, 0);
}

void GrowTableBoxByRow(ResultBox& table, const ResultBox& row, std::int32_t spacing) {
    const PaddingX4& child = row.Block().m_extents;
    // The width below is taken from the row's right extent alone, so a left extent would go
    // uncounted.
    if (child.m_left != 0) {
        RaiseLayoutAssert("child_box.Shape().HardExtent()[eLeftDir] == 0", 540, kTableFile,
                          "AdjustReturnBox");
    }
    PaddingX4& own = table.Block().m_extents;
    // Growth goes to the right and bottom only, and a smaller row never shrinks the table. With
    // own left 10 and right 50, a row of 80 adds 20, making right 70.
    const std::int64_t right = std::int64_t(child.m_right) - own.m_left - own.m_right;
    own.m_right = SaturateUnits(own.m_right + std::max<std::int64_t>(0, right));
    const std::int64_t down =
        std::int64_t(child.m_bottom) + 2 * std::int64_t(spacing) - own.m_top - own.m_bottom;
    own.m_bottom = SaturateUnits(own.m_bottom + std::max<std::int64_t>(0, down));
}

}  // namespace Layout
}  // namespace qel
