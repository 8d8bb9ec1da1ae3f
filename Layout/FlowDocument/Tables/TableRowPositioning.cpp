#include <algorithm>

#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/SimpleTableStyle.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/TableCompatibility.h"
#include "Layout/FlowDocument/Tables/Private/TableRowPositioning.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kAlgorithmsFile = "Layout/FlowDocument/impl/PaginationAlgorithms";

std::int32_t AvailableOn(const PlacementContext& context, std::uint8_t axis) {
    const RoomSize room = ApplyPaddingToSize(context.m_bounds, context.m_margins, PaddingX4());
    return axis == 0 ? room.m_width : room.m_height;
}

// Whether no float meets the band: no span, or one over the whole band.
bool IsWholeBand(const std::vector<FreeInterval>& spans, std::int32_t width) {
    return spans.empty() || (spans.size() == 1 && spans[0].m_start <= 0 &&
                             std::int64_t(spans[0].m_start) + spans[0].m_length >= width);
}

// The context of the cells' positioning: the parent's size towards right and down, no room
// behind and no pending margins.
PlacementContext PostContext(const PlacementContext& context, std::int32_t width,
                             std::int32_t height) {
    PlacementContext post = context;
    ++post.m_depth;
    post.m_bounds = PaddingX4(0, 0, width, height);
    post.m_margins = PaddingX4();
    return post;
}

// Completes a saved cell once its position is known on both axes.
void CompleteIfPositioned(ResultBox& parent, ResultBox& cell) {
    const ContentBlock::PartMove& move = cell.Block().m_pre_move;
    if (move.m_known[0] && move.m_known[1]) {
        parent.CompleteChild(cell);
    }
    parent.m_horizontal_reserve = 0;
}

// Positions every saved cell along `direction` in the post context. The row's block reaches
// from the top of the rows' area; a cell stands from its column's cell top down to the row's
// bottom, so it is sized to that part and moved down by its cell top.
void PositionSavedCells(MutableTableRow& row, std::uint8_t direction, PlacementContext& post,
                        ResultBox& parent) {
    const bool down = AxisOf(direction) != 0;
    for (std::int32_t i = 0; i < row.m_saved_count; ++i) {
        ResultBox& cell = row.m_saved_elements[static_cast<std::size_t>(i)]->m_box;
        if (!cell.IsValid()) {
            RaiseLayoutAssert("child_box.IsValid()", 178, kAlgorithmsFile,
                              "PostPositionSavedChildrenImpl");
        }
        const std::int32_t top = down ? row.CellTopOf(i) : 0;
        if (cell.NeedsPostResize(direction)) {
            PlacementContext below_top = post;
            below_top.m_bounds.m_bottom = SaturateUnits(
                std::max<std::int64_t>(0, std::int64_t(post.m_bounds.m_bottom) - top));
            cell.DoPostResize(direction, below_top);
        }
        if (!down) {
            cell.SetPreMoveOnAxis(eRightDir, row.m_horizontal_cell_shift);
            SetAlignmentShift(cell, eRightDir, -std::int64_t(row.m_horizontal_cell_shift));
        } else {
            const PaddingX4& hard = cell.Block().m_extents;
            const PaddingX4& margin = cell.Block().m_padding_extents;
            const std::int64_t e = std::int64_t(top) +
                                   std::int64_t(CollapseSpacing(0, margin.m_top)) + hard.m_top +
                                   row.m_vertical_cell_shift;
            cell.SetPreMoveOnAxis(eDownDir, SaturateUnits(e));
            SetAlignmentShift(cell, eDownDir, -e);
        }
        CompleteIfPositioned(parent, cell);
    }
}

// Whether positioning goes on after a failed float search: not when the row is withdrawn.
bool ApplyWithdrawalRule(MutableTableRow& row, const PlacementContext& context) {
    std::int32_t& shift = row.m_vertical_cell_shift;
    if (shift <= 0) {
        return true;
    }
    const std::uint8_t row_direction = context.m_primary_direction;
    if (context.CheckState(row_direction, PlacementContext::kForceFirst) &&
        shift >= AvailableOn(context, 1)) {
        shift = 0;
        return true;
    }
    for (auto it = row.m_saved_elements.rbegin(); it != row.m_saved_elements.rend(); ++it) {
        (*it)->m_box.DiscardIfIncomplete();
    }
    row.m_saved_elements.clear();
    row.m_saved_count = 0;
    row.m_withdrawn = true;
    return false;
}

// Whether the float search lets positioning go on.
bool ClearFloatsOrWithdraw(MutableTableRow& row, iTableFloatSource& floats,
                           PlacementContext& context, const ResultBox& parent) {
    if ((parent.m_flags & ResultBox::kDiscardable) != 0 ||
        FindRowFloatClearance(row, floats, context)) {
        return true;
    }
    return ApplyWithdrawalRule(row, context);
}

}  // namespace

bool FindRowFloatClearance(MutableTableRow& row, iTableFloatSource& floats,
                           const PlacementContext& context) {
    if (!IsCompactPlacement(context) || row.m_float_search) {
        row.m_float_search = true;
        return true;
    }
    row.m_float_search = true;
    std::int64_t cells = 0;
    for (std::int32_t i = 0; i < row.m_saved_count; ++i) {
        const ResultBox& cell = row.m_saved_elements[static_cast<std::size_t>(i)]->m_box;
        if (cell.IsValid()) {
            const PaddingX4& hard = cell.Block().m_extents;
            cells = std::max<std::int64_t>(cells, std::int64_t(hard.m_top) + hard.m_bottom);
        }
    }
    const SimpleTable& table = row.Table();
    // The cells' blocks start at the row's top, where the context's origin stands: the band is
    // their height and the spacing, from there.
    const std::int32_t needed =
        SaturateUnits(cells + UnitsFromPoints(table.TableStyle().GetCellSpacing()));
    // The band starts after the first cell's inset and ends where the room does; its spans
    // start from the band's start, where the cells stand unshifted.
    const std::int32_t left = LegacyFirstCellInset(table, context);
    const std::int32_t width = SaturateUnits(
        std::int64_t(AvailableOn(context, AxisOf(context.m_secondary_direction))) - left);
    FloatBand band{width, needed, 0, left};
    std::vector<FreeInterval> spans = floats.FreeSpans(context, band);
    if (IsWholeBand(spans, width)) {
        row.m_vertical_cell_shift = 0;
        row.m_horizontal_cell_shift =
            SaturateUnits(std::int64_t(row.m_base_horizontal_shift) + row.m_extra_horizontal_shift);
        return true;
    }
    const std::int64_t total = row.Shared() != nullptr ? row.Shared()->m_total_width : 0;
    const std::int64_t need =
        total + row.m_base_horizontal_shift - LegacyLastCellInset(table, context) - left;
    row.m_horizontal_cell_shift = row.m_base_horizontal_shift;
    for (;;) {
        row.m_extra_horizontal_shift = 0;
        for (const FreeInterval& span : spans) {
            if (span.m_length >= need) {
                row.m_extra_horizontal_shift = span.m_start;
                row.m_horizontal_cell_shift = SaturateUnits(
                    std::int64_t(row.m_horizontal_cell_shift) + row.m_extra_horizontal_shift);
                return true;
            }
        }
        std::int32_t next = band.m_offset;
        // A boundary that does not lie below the band would hold the search in place.
        if (!floats.NextBoundary(context, next) || next <= band.m_offset) {
            break;
        }
        row.m_vertical_cell_shift =
            SaturateUnits(std::int64_t(row.m_vertical_cell_shift) + next - band.m_offset);
        // The room is measured from the row's top, as the band is: the row offset lies above it.
        if (AvailableOn(context, 1) < std::int64_t(row.m_vertical_cell_shift) + needed) {
            return false;
        }
        band.m_offset = next;
        spans = floats.FreeSpans(context, band);
        if (IsWholeBand(spans, width)) {
            return true;
        }
    }
    row.m_vertical_cell_shift = AvailableOn(context, 1);
    return false;
}

void PostPositionRowAxis(MutableTableRow& row, iTableFloatSource& floats, std::uint8_t direction,
                         PlacementContext& context, ResultBox& parent, std::int32_t width,
                         std::int32_t height) {
    row.m_pending_block_shift[AxisOf(direction)] = 0;
    if (!ClearFloatsOrWithdraw(row, floats, context, parent)) {
        return;
    }
    PlacementContext post = PostContext(context, width, height);
    PositionSavedCells(row, direction, post, parent);
}

ResultBox& PostPositionRowCells(MutableTableRow& row, PlacementContext& context, ResultBox& box) {
    iTableFloatSource& floats = PageFloatSource();
    const ContentBlock& block = box.Block();
    const std::int32_t width =
        SaturateUnits(std::int64_t(block.m_extents.m_left) + block.m_extents.m_right +
                      block.m_padding_extents.m_left + block.m_padding_extents.m_right);
    const std::int32_t height =
        SaturateUnits(std::int64_t(block.m_extents.m_top) + block.m_extents.m_bottom +
                      block.m_padding_extents.m_top + block.m_padding_extents.m_bottom);
    if (IsCompactPlacement(context)) {
        PostPositionRowAxis(row, floats, eRightDir, context, box, width, height);
        if (row.m_withdrawn) {
            return box;
        }
    }
    row.m_pending_block_shift[1] = 0;
    if (!ClearFloatsOrWithdraw(row, floats, context, box)) {
        return box;
    }
    PlacementContext post = PostContext(context, width, height);
    PositionSavedCells(row, eDownDir, post, box);
    return box;
}

}  // namespace Layout
}  // namespace qel
