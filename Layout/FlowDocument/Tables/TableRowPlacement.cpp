/*
 * Places the rows of a table on a page and decides where the table breaks. PlaceContentImpl places
 * either one row, or a group of rows kept together in detached boxes that can be thrown away as a
 * whole. For a row, PlaceContentInner repeats the headers, prepares and chains the cells and runs
 * them through PlaceRowCells; it then moves m_current_row on or leaves the row in m_overstack_next
 * to resume later. HandleOOBContent records which cells have content left over. The cursor changes
 * during placement, so undoing a row or group means restoring saved state too.
 */
#include <algorithm>
#include <cstdlib>

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/Private/ChildPlacement.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/TableStyle.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/TableCompatibility.h"
#include "Layout/FlowDocument/Tables/Private/TableFloatRoom.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleTableRow";

// Result-box flags by name.
constexpr std::uint32_t kNoContent = ResultBox::kDiscardable;
constexpr std::uint32_t kOverStack = ResultBox::kOOBContent;
constexpr std::uint32_t kPaginationError = ResultBox::kAreaEnds;
// Tested on a cell's result: without it, an overflowing row that has no merged cells can move to
// the next page whole.
constexpr std::uint32_t kPlacedLine = 0x2000;

// Axis state bits of the contexts a row places in.
constexpr std::uint32_t kTableCell = 0x4;
constexpr std::uint32_t kForcePlace = 0x100;
constexpr std::uint32_t kNoTableRetries = 0x20;
// Has the same value as kPlacedLine but belongs to another word: this one is tested in the axis
// state, the other in the flags of a result box.
constexpr std::uint32_t kReserveRoom = 0x2000;
constexpr std::uint32_t kNoRetryRunning = 0x2000000;
constexpr std::uint32_t kHeaderRow = 0x1000000;
// Cells nested more deeply than this are not placed; PlaceRowCells reports kPaginationError
// instead of recursing further.
constexpr std::int32_t kMaxDepth = 256;

std::int32_t TableBottomBorderWidth(const SimpleTable& table) {
    const iBoxBorder* border = table.TableStyle().GetBoxBorder();
    return border != nullptr ? BorderEdgeDrawnWidth(border->GetBorder(eDownDir)) : 0;
}

std::int32_t LayoutMode(const PlacementContext& context) {
    return context.GetPaginationContext().GetDocument().GetLayoutMode();
}

// Takes `b` from the room below and from the margin allowance there.
void ReserveBelow(PlacementContext& context, std::int32_t b) {
    // With 500 units of room, 20 for the border and a margin of 15, the room becomes 480 and the
    // margin 0. A border as large as the room takes nothing, so the room never drops to zero here.
    if (b < context.m_bounds.m_bottom) {
        context.m_bounds.m_bottom -= b;
        context.m_margins.m_bottom = std::max(0, context.m_margins.m_bottom - std::abs(b));
    }
}

std::int32_t BlockHeight(const ResultBox& box) {
    const PaddingX4& extents = box.Block().m_extents;
    // Summed in 64 bits, made positive and capped, so extents of -200 and 50 give 150 and large
    // ones cannot overflow.
    return static_cast<std::int32_t>(std::min<std::int64_t>(
        std::llabs(std::int64_t(extents.m_top) + extents.m_bottom), INT32_MAX));
}

void SetRowMove(ResultBox& child, std::uint8_t direction, std::int64_t move) {
    const std::int32_t value = SaturateUnits(move);
    child.SetPreMoveOnAxis(direction, value);
    ContentBlock::PartMove& back = child.Block().m_post_move;
    // The opposite move is recorded for after the cell, so that its displacement does not carry
    // over to what follows.
    back.m_value[AxisOf(direction)] = -value;
    back.m_known[AxisOf(direction)] = true;
}

// The compatible keep test: layout mode 1 below compatibility level 15.
bool IsCompatibleKeep(const PlacementContext& context) {
    const SimpleFlowDocument& document = context.GetPaginationContext().GetDocument();
    return document.GetLayoutMode() == 1 && float(document.GetEmulationVersion()) < 15.0f;
}

// What the row cursor does with the cells it places.
class RowCellPlacer final : public iChildPlacer {
public:
    explicit RowCellPlacer(MutableTableRow& row) : m_row(row) {}
    void PositionChild(PlacementState& state, ResultBox& child) override {
        m_row.ApplyRowPreMove(state.m_position_axis, state.m_child_ctx, child);
    }
    void GrowByChild(PlacementState& state, ResultBox& child) override {
        // The cell's own top goes in as well, because cells of one row can start at different
        // heights.
        GrowRowToCell(*state.m_result_box, child, m_row.CellTopOf(state.m_child_index));
    }
    // The cells have to be kept, since their final position is set only after the row's size is
    // known.
    bool SavesChildren(const PlacementState&) const override { return true; }
    void SaveChildBox(ResultBox& child, std::int32_t index) override {
        m_row.SaveChildBox(child, static_cast<std::uint32_t>(index));
    }

private:
    MutableTableRow& m_row;
};

}  // namespace

void MutableTableRow::ApplyRowPreMove(const bool (&axes)[2], const PlacementContext& context,
                                      ResultBox& cell) const {
    if (axes[0]) {
        SetRowMove(cell, eRightDir, m_horizontal_cell_shift);
    }
    if (axes[1]) {
        const ContentBlock& block = cell.Block();
        // Takes the cell from the top of the area past its collapsed upper spacing: with no shift,
        // a spacing of 40, an upper extent of 10 and bounds starting at 0, the move is 50.
        const std::int64_t e =
            std::int64_t(m_vertical_cell_shift) +
            CollapseSpacing(context.m_margins.m_top, block.m_padding_extents.m_top) +
            block.m_extents.m_top - context.m_bounds.m_top;
        SetRowMove(cell, eDownDir, e);
    }
}

// Widens and deepens the row to hold one more cell and never shrinks it. A cell top of 100, a
// height of 300 and paddings of 20 and 10 reach 430; a row already at 500 stays there.
void GrowRowToCell(ResultBox& row, const ResultBox& cell, std::int32_t cell_top) {
    PaddingX4& own = row.Block().m_extents;
    const PaddingX4& hard = cell.Block().m_extents;
    const PaddingX4& margin = cell.Block().m_padding_extents;
    own.m_right = SaturateUnits(std::max<std::int64_t>(
        own.m_right, std::int64_t(hard.m_left) + hard.m_right + margin.m_left + margin.m_right));
    own.m_bottom = SaturateUnits(std::max<std::int64_t>(
        own.m_bottom,
        std::int64_t(cell_top) + hard.m_top + hard.m_bottom + margin.m_top + margin.m_bottom));
}

// Called when a row breaks across pages. Columns whose merge ends in this row get the row's height
// as their carried height, which PrepareCells reads when it sets the cell up again.
void MutableTableRow::SetMergedContinuationHeights(PlacementContext& context) {
    if (LayoutMode(context) == 2 || m_current_row >= m_table->NumRows()) {
        return;
    }
    const std::int32_t height = UnitsFromPoints(m_table->RowHeight(m_current_row));
    const CellArrayEntry* cells = m_table->GetCellArray().Row(m_current_row);
    // The entries are indexed by the count of m_merge_heights, so that list must not be longer
    // than the row has columns.
    for (std::uint32_t k = 0; k < m_merge_heights.GetCount(); ++k) {
        if ((cells[k].m_status & eVEnd) != 0) {
            m_merge_heights[k] = height;
        }
    }
}

// Readies a second cursor that places the header rows again without disturbing this one. It is
// cloned on first use and reset to row 0 on each later call; false means there are no header rows.
bool MutableTableRow::PrepareHeaderCursor(PlacementContext& context) {
    if (m_header_row_count == 0) {
        return false;
    }
    if (m_header_cursor == nullptr) {
        m_header_cursor = static_cast<MutableTableRow*>(Clone(context, nullptr));
    }
    MutableTableRow& header = *m_header_cursor;
    header.m_continued_columns.Resize(0);
    header.m_prepare_row = true;
    // With the page number already matching, PlaceContentImpl does not run its new-page reset for
    // the clone.
    header.m_page_identity = context.GetPaginationContext().m_page_number;
    header.m_current_row = 0;
    header.m_row_offset = m_row_offset;
    header.ResetCellTops(m_row_offset);
    // Stops the recursion: with a count of zero the clone's own call to this method returns false,
    // so it does not repeat headers above the headers.
    header.m_header_row_count = 0;
    return true;
}

// Handles a cell whose content did not all fit, in one of three ways: a forced placement ends the
// row as it is, a row with nothing placed moves on whole, and otherwise the row stays split and
// this cell's remainder is kept. The returned element is the next cell, so the remaining cells can
// still be handled.
const iConstElement* MutableTableRow::HandleOOBContent(PlacementState& state, ResultBox& parent,
                                                       ResultBox& child, std::int32_t index) {
    if (!child.HasOverstackNext()) {
        RaiseLayoutAssert("child.HasOverstackNext()", 1154, kFile, "HandleOOBContent");
    }
    const PlacementContext& context = *state.m_parent_ctx;
    const iConstElement* next = child.m_next_element;
    // No overstack element is set on the row here, so PlaceContentInner can count it as finished.
    if (context.CheckEitherState(kForcePlace)) {
        parent.m_last_element = this;
        parent.m_next_element = nullptr;
        return next;
    }
    bool any_merged = false;
    if (m_current_row < m_table->NumRows()) {
        const CellArrayEntry* cells = m_table->GetCellArray().Row(m_current_row);
        for (std::uint32_t k = 0; k < m_table->NumColumns(); ++k) {
            any_merged = any_merged || (cells[k].m_status & eVMerged) != 0;
        }
    }
    // A row with merged cells is not moved whole, and neither is one that has to come first on its
    // page.
    if ((child.m_flags & kPlacedLine) == 0 && !any_merged &&
        !context.CheckState(context.m_primary_direction, PlacementContext::kForceFirst)) {
        // Nothing of the row fits: the whole row moves to the next page.
        KeepSingleAlive(this);
        parent.m_last_element = this;
        parent.m_overstack_next = this;
        parent.m_next_element = nullptr;
        // Assigned rather than added, so earlier flags are lost. PlaceContentImpl reads this bit
        // to decide that a whole group starts over.
        parent.m_flags = kNoContent;
        child.Block().m_extents = PaddingX4();
        child.Block().m_padding_extents = PaddingX4();
        ResetCellTops(0);
        m_row_offset = 0;
        m_prepare_row = true;
        // Tells PlaceContentInner to put the pagination state back and to leave out the row
        // record.
        m_row_deferred = true;
        return next;
    }
    KeepSingleAlive(this);
    parent.m_overstack_next = this;
    parent.m_flags |= kOverStack;
    const iConstElement* rest = child.m_overstack_next;
    // The remainder passes from the cell's result to the row, which holds it in m_cell_boxes until
    // the next page.
    child.m_overstack_next = nullptr;
    // The chain was built in the order of m_pending_columns, so a child's index in the chain is
    // also its index in that list.
    if (index >= 0 && std::uint32_t(index) < m_pending_columns.GetCount()) {
        const RowCellEntry entry = m_pending_columns[std::uint32_t(index)];
        iMutableElement* mutable_rest = MutableOf(rest);
        MutableBox* box = mutable_rest != nullptr ? mutable_rest->As<MutableBox>() : nullptr;
        if (box != nullptr && std::uint32_t(entry.m_column) < m_cell_boxes.GetCount()) {
            m_cell_boxes[std::uint32_t(entry.m_column)] = box;
        }
        // ChainCells compares against this list on the next page and blanks the columns that are
        // missing from it.
        m_continued_columns.PushBack(entry);
    }
    return next;
}

// Runs the chained cells through the shared child loop. It returns without placing any if the
// nesting is too deep, the box cannot take content or already has an overstack element, or the
// chain is empty.
void MutableTableRow::PlaceRowCells(PlacementContext& context, ResultBox& box, StringRef tag) {
    if ((context.m_axis_state[0] & 0x80000) != 0 || context.m_depth > kMaxDepth) {
        box.m_flags = kPaginationError;
        return;
    }
    box.m_last_element = this;
    if ((box.m_flags & ResultBox::kCannotPlace) != 0 || box.HasOverstackNext() ||
        m_first_cell == nullptr) {
        return;
    }
    PlacementState state(context);
    state.m_result_box = &box;
    state.m_next_child = m_first_cell;
    state.m_struct_mark = tag;
    PlacementContext& cells = state.m_child_ctx;
    cells.m_depth = context.m_depth + 1;
    const RoomSize room =
        ApplyPaddingToSize(context.m_bounds, context.m_margins, box.Block().m_padding_extents);
    // The cells get a fresh area that starts at zero and has just the room left inside the
    // paddings.
    cells.m_bounds = PaddingX4(0, 0, room.m_width, room.m_height);
    cells.m_margins = PaddingX4();
    // Cells are positioned down the row only once it is sized, and across it then too in the
    // older table layout.
    const bool legacy = IsCompactPlacement(context);
    // On each axis exactly one of the two settings is true: a cell is either positioned at once or
    // saved for positioning after the loop.
    state.m_position_axis[0] = !legacy;
    state.m_position_axis[1] = false;
    state.m_save_axis[0] = legacy;
    state.m_save_axis[1] = true;
    const std::uint8_t secondary = AxisOf(context.m_secondary_direction);
    if ((context.m_axis_state[secondary] & 0x1) != 0) {
        cells.m_axis_state[secondary] |= 0x1;
    }
    if (legacy) {
        cells.m_axis_state[0] = (cells.m_axis_state[0] & ~0x10010u) | 0x10;
    }
    cells.m_axis_state[1] =
        ((cells.m_axis_state[1] | AxisOf(context.m_primary_direction)) & ~0x10010u) | 0x10;
    RowCellPlacer placer(*this);
    // The loop ends after the last cell, on cancellation, or when the placement of a cell reports
    // that it should not go on.
    while (state.m_next_child != nullptr && !context.GetPaginationContext().IsCancelled() &&
           PlaceContentForNodeChild(*this, placer, state)) {
    }
    if (state.m_child_index > 0) {
        PostPositionRowCells(*this, context, box);
    }
}

// Places one row and advances the cursor if it is complete. The last argument has two roles: 0 and
// 1 are ordinary rows, where 1 sends the cut part of a merge to vmerge_box, while 2 and 3 come
// from PlaceMergedContinuation, serve as the kind for PrepareCells and return before the cursor is
// touched.
void MutableTableRow::PlaceContentInner(PlacementContext& context, ResultBox& box,
                                        ResultBox* vmerge_box, std::int32_t group_start) {
    if (m_current_row >= m_table->NumRows()) {
        RaiseLayoutAssert("m_current_row < m_table.NumRows()", 792, kFile, "PlaceContentInner");
    }
    PaginationContext& pagination = context.GetPaginationContext();
    const SimpleTableRow* row_node = m_table->GetRow(m_current_row);
    // A row with this flag is put off if rows already stand on the page or the context is not free
    // of retries. It then starts afresh, with its offset cleared and its cells prepared again.
    if ((m_rows_placed_on_page != 0 || !IsRetryFree(context)) && row_node != nullptr &&
        row_node->HasRowFlag(eRowIsHeader)) {
        KeepSingleAlive(this);
        box.m_next_element = nullptr;
        box.m_last_element = this;
        box.m_overstack_next = this;
        box.m_flags |= kOverStack;
        ResetCellTops(0);
        m_row_offset = 0;
        m_prepare_row = true;
        return;
    }
    const CellArrayEntry* cells =
        m_table->NumColumns() != 0 ? m_table->GetCellArray().Row(m_current_row) : nullptr;
    std::int64_t avail =
        std::llabs(std::int64_t(context.m_bounds.m_top) + context.m_bounds.m_bottom);
    if (!context.CheckEitherState(kNoTableRetries) && context.CheckEitherState(kReserveRoom)) {
        avail -= pagination.m_primary_reserve;
    }
    // Headers are repeated only above a later row that opens a page. With two header rows, a
    // cursor at row 5 on a new page first places rows 0 and 1; at row 0 the headers are placed as
    // ordinary rows.
    if (m_current_row >= m_header_row_count && m_rows_placed_on_page == 0 &&
        PrepareHeaderCursor(context)) {
        PlaceHeaderRows(context, box, avail);
        ResetCellTops(m_row_offset);
    }
    // A row resumed after a break skips this, because preparing it again would overwrite the boxes
    // that hold the remainders of its cells.
    if (m_prepare_row) {
        PrepareCells(context, box, cells, group_start <= 1 ? 1 : group_start);
        m_prepare_row = false;
    }
    ChainCells(context);
    m_pending_block_shift[0] = m_pending_block_shift[1] = 0;
    m_float_search = false;
    m_horizontal_cell_shift = m_vertical_cell_shift = 0;
    m_withdrawn = false;

    // The row's height is measured from the lowest cell top: a top of 900 and a height of 300 need
    // 1200, so a row with 1100 available is put off unless it is forced.
    const std::int64_t need =
        std::int64_t(MaxEndingCellTop()) + UnitsFromPoints(m_table->RowHeight(m_current_row));
    const bool short_of_room = avail < need;
    const bool force =
        context.CheckEitherState(kForcePlace) ||
        context.CheckState(context.m_primary_direction, PlacementContext::kForceFirst);
    PlacementContext cell_context(context);
    const std::string tag = MakeRowTag();
    bool sent = false;
    // A continuation is placed even when the room is short. The deferred index puts off its row
    // even when placement is forced; zero means that none is set, so row 0 cannot be chosen this
    // way.
    if ((!force && short_of_room && group_start <= 1) ||
        (m_deferred_row_index != 0 && std::uint32_t(m_deferred_row_index) == m_current_row)) {
        m_row_deferred = true;
        KeepSingleAlive(this);
        box.m_last_element = this;
        box.m_overstack_next = this;
        box.m_next_element = nullptr;
        box.m_flags |= kOverStack;
        // Cleared so that the same row is not put off again on the next page.
        m_deferred_row_index = 0;
        if (group_start > 1) {
            ClearSavedChildren();
            return;
        }
    } else {
        m_row_deferred = false;
        cell_context.m_depth = context.m_depth + 1;
        for (std::uint32_t& word : cell_context.m_axis_state) {
            word |= kTableCell;
            word = IsRetryFree(context) ? (word | kNoRetryRunning) : (word & ~kNoRetryRunning);
            const std::int32_t mode = LayoutMode(context);
            word |= mode == 1 ? 0x1000u : mode == 2 ? 0x101u : 0u;
        }
        // The cells start at the row's top, the row offset below the start of the area: the
        // origin moves down by as much and the room below it shrinks by as much.
        const std::int64_t down =
            std::int64_t(m_row_offset) - context.m_bounds.m_top - context.m_margins.m_top;
        cell_context.m_position[1] = SaturateUnits(cell_context.m_position[1] + down);
        cell_context.m_bounds.m_bottom = SaturateUnits(cell_context.m_bounds.m_bottom - down);
        // Placing the cells changes the page's placement state. The copy brings it back if the row
        // turns out to be deferred or withdrawn.
        const PlacementContext saved = pagination.m_placement;
        box.Block().BeginTag(tag);
        PlaceRowCells(cell_context, box, StringRef());
        if (m_row_deferred || m_withdrawn) {
            pagination.m_placement = saved;
        }
        sent = true;
    }
    if (sent || m_withdrawn) {
        const std::int32_t alignment = TableAlignmentCode(*m_table);
        const ContentBlock& block = box.Block();
        const std::int64_t wide = std::int64_t(block.m_extents.m_left) + block.m_extents.m_right;
        const std::int64_t area =
            std::int64_t(cell_context.m_position[0]) + cell_context.m_bounds.m_right;
        if ((alignment == 2 || alignment == 3) && wide > area) {
            // A centred or right-aligned row that is 5200 wide in an area ending at 5000 reports
            // the 200 that stick out.
            box.m_horizontal_reserve = static_cast<std::int32_t>(wide - area);
        }
        if (m_pending_block_shift[0] != 0 || m_pending_block_shift[1] != 0) {
            box.Block().MoveRelative(SaturateUnits(-std::int64_t(m_pending_block_shift[0])),
                                     SaturateUnits(-std::int64_t(m_pending_block_shift[1])));
        }
        // Written before the tag is closed, so the height signal stays inside the row's own tag.
        box.Block().HandleSignal("{{RowHeight:" + std::to_string(BlockHeight(box)) + "}}");
        box.Block().EndTag(tag);
        if (group_start > 1) {
            ClearSavedChildren();
            return;
        }
        if (m_withdrawn) {
            // Nothing of a withdrawn row stays in its table: its cells are gone, and its block
            // takes no room.
            box.Block().m_extents = PaddingX4();
            box.Block().m_padding_extents = PaddingX4();
            box.m_flags = 0;
            box.m_overstack_next = nullptr;
            box.m_last_element = this;
            // The row names itself as the next element without an overstack element, so it is
            // tried again rather than sent to the next page.
            box.m_next_element = this;
            return;
        }
    }
    // Kept because m_row_offset is overwritten below, while the row record still needs the row's
    // old top.
    const std::int32_t top = m_row_offset;
    // The cell tops already include the offset, so the block's height counts from the start of the
    // area and this sum becomes the next row's offset directly. It has to be taken before the
    // block is extended by the same shift, or the shift would count twice.
    std::int64_t bottom = std::int64_t(BlockHeight(box)) +
                          UnitsFromPoints(m_table->TableStyle().GetCellSpacing()) +
                          m_vertical_cell_shift;
    if (sent && m_vertical_cell_shift > 0) {
        // The cells stand lower, clear of a float: the row's block reaches their bottom.
        box.Block().m_extents.m_bottom =
            SaturateUnits(std::int64_t(box.Block().m_extents.m_bottom) + m_vertical_cell_shift);
    }
    // An unfinished row keeps its index and its prepared boxes; only a finished one moves the
    // cursor on.
    if (box.HasOverstackNext()) {
        SetMergedContinuationHeights(context);
    } else {
        // A row that produced no block still takes its declared height: an offset of 600 and a
        // height of 300 put the next row at 900.
        if (bottom == 0) {
            bottom =
                std::int64_t(m_row_offset) + UnitsFromPoints(m_table->RowHeight(m_current_row));
        }
        m_row_offset = static_cast<std::int32_t>(std::min<std::int64_t>(bottom, INT32_MAX));
        SetCellTops(m_row_offset);
        m_prepare_row = true;
        ++m_current_row;
        ++m_rows_placed_on_page;
        if (m_current_row == m_table->NumRows()) {
            // Only the part of the cells' bottom edge that is wider than the table's own edge is
            // added, since PlaceContentImpl has already reserved room for the latter: 30 against
            // 20 adds 10.
            box.Block().m_extents.m_bottom +=
                std::max(0, m_bottom_border_allowance - TableBottomBorderWidth(*m_table));
        }
        box.m_last_element = this;
        box.m_next_element = m_current_row < m_table->NumRows() ? this : nullptr;
        // Zero means no limit. It is cleared once reached, so it does not hold on the following
        // page.
        if (m_row_limit != 0 && m_current_row >= m_row_limit && box.m_next_element != nullptr) {
            // The rows this page may take are placed: the rest goes on the next page.
            m_row_limit = 0;
            KeepSingleAlive(this);
            box.m_overstack_next = this;
            box.m_next_element = nullptr;
            box.m_flags |= kOverStack;
        }
    }
    if (!m_row_deferred && m_shared != nullptr) {
        const std::int32_t shifted = top + m_vertical_cell_shift;
        // A top of 600 with a shift of 50 is recorded as 650, and the bottom is never recorded
        // above that. Deferred rows leave no record.
        m_shared->m_row_records.PushBack(
            {shifted, static_cast<std::int32_t>(std::max<std::int64_t>(bottom, shifted)),
             m_horizontal_cell_shift});
    }
    ClearSavedChildren();
    if (box.HasOverstackNext()) {
        // Merged cells are filled at their last row, so a page that ends inside a merge would lack
        // their content; the continuation places it now. The first row of a group uses the
        // separate merge box and kind 3. Other rows use their own box, with kind 2 if the cells
        // were placed and kind 3 if not.
        if (LayoutMode(context) == 1) {
            if (group_start == 1) {
                if (vmerge_box == nullptr) {
                    RaiseLayoutAssert("vmerge_box != nullptr", 1029, kFile, "PlaceContentInner");
                }
                PlaceMergedContinuation(context, *vmerge_box, false, cells);
            } else {
                PlaceMergedContinuation(context, box, sent, cells);
            }
        }
        m_row_offset = 0;
        ResetCellTops(0);
    }
    const std::int64_t height = BlockHeight(box);
    // The block may not reach past the room available: a height of 1200 with 1100 available loses
    // 100 at the bottom.
    if (height > avail) {
        box.Block().m_extents.m_bottom -= static_cast<std::int32_t>(height - avail);
    }
}

// Places the header rows one by one at the top of the page through the cloned cursor. The first
// one that does not fit is undone and ends the repetition; headers placed before it stay.
void MutableTableRow::PlaceHeaderRows(PlacementContext& context, ResultBox& box,
                                      std::int64_t avail) {
    PaginationContext& pagination = context.GetPaginationContext();
    MutableTableRow& header = *m_header_cursor;
    for (std::uint32_t h = 0; h < m_header_row_count; ++h) {
        PlacementContext header_context(context);
        header_context.m_depth = context.m_depth + 1;
        for (std::uint32_t& word : header_context.m_axis_state) {
            // Forcing the first position keeps PlaceContentInner from putting a header row off for
            // lack of room, so the test below decides instead.
            word |= kHeaderRow | PlacementContext::kForceFirst;
            word = IsRetryFree(context) ? (word | 0x3000200u) : (word & ~kNoRetryRunning);
        }
        ResultBox placed(box, ResultBox::Detached{});
        const PlacementContext saved = pagination.m_placement;
        header.PlaceContentImpl(header_context, placed);
        // A header that fills the area exactly is dropped as well, because no room would be left
        // for the row below it.
        if (header.m_row_offset >= avail || placed.HasOverstackNext()) {
            if (m_shared != nullptr) {
                m_shared->m_row_records.Resize(std::uint32_t(m_shared->m_record_mark));
            }
            placed.DiscardContentBlock();
            pagination.m_placement = saved;
            return;
        }
        ++m_rows_placed_on_page;
        if (m_shared != nullptr) {
            // The mark moves past each accepted header, so a later failure cuts off only the
            // records made after it.
            m_shared->m_record_mark = std::int32_t(m_shared->m_row_records.GetCount());
        }
        m_extra_horizontal_shift = header.m_extra_horizontal_shift;
        // The next header, and then the body row, continue below this one.
        m_row_offset = header.m_row_offset;
        placed.FinalizeContent();
        box.AddChildContent(placed);
    }
}

// Entry point for one step of the table. It places a single row, or a run of rows that must share
// a page, and leaves the result in the given box.
ResultBox& MutableTableRow::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    PaginationContext& pagination = context.GetPaginationContext();
    // On a new page the row count returns to zero, which is what makes PlaceContentInner repeat
    // the headers.
    if (pagination.m_page_number != m_page_identity) {
        m_rows_placed_on_page = 0;
        m_page_identity = pagination.m_page_number;
        m_extra_horizontal_shift = 0;
        m_grouping_off =
            (context.m_axis_state[AxisOf(eDownDir)] & PlacementContext::kForceFirst) != 0;
    }
    PlacementContext rows(context);
    rows.m_depth = context.m_depth + 1;
    // The table may break after any row, so room for its bottom edge is held back before the rows
    // are placed.
    std::int32_t b = TableBottomBorderWidth(*m_table);
    const SimpleFlowDocument& document = pagination.GetDocument();
    const bool keep = IsCompatibleKeep(context) && m_shared != nullptr && m_shared->m_keep;
    // A row already split over pages is never grouped. Otherwise a group forms if the row is
    // attached to the next one and the keep setting does not rule that out, or if the row must not
    // split and is not forced to the first position.
    const bool group =
        m_continued_columns.IsEmpty() &&
        ((CurrentRowAttachedToNext() && !keep) ||
         (CurrentRowCantSplit() && !rows.CheckState(eDownDir, PlacementContext::kForceFirst)));
    if (!group) {
        if (document.GetLayoutMode() == 1 && !rows.CheckEitherState(kNoTableRetries) &&
            m_current_row < m_table->NumRows()) {
            for (std::uint32_t c = 0; c < m_table->NumColumns(); ++c) {
                // In layout mode 1 a cell's bottom edge can be wider than the table's, so the
                // widest of them is reserved.
                b = std::max(
                    b, BorderEdgeDrawnWidth(m_table->CellBorder(c, m_current_row, eDownDir, true)));
            }
        }
        ReserveBelow(rows, b);
        PlaceContentInner(rows, box, nullptr, 0);
        return box;
    }
    ReserveBelow(rows, b);
    // These copies describe the state before the first row of the group and must be taken here,
    // since each placed row changes them.
    const std::uint32_t start_row = m_current_row;
    const std::int32_t mark = m_shared != nullptr ? m_shared->m_record_mark : 0;
    const std::uint32_t records = m_shared != nullptr ? m_shared->m_row_records.GetCount() : 0;
    const PlacementContext saved = pagination.m_placement;
    const auto merges = m_merge_map;
    auto restore_records = [&] {
        if (m_shared != nullptr) {
            m_shared->m_record_mark = mark;
            m_shared->m_row_records.Resize(records);
        }
    };
    // Content in the detached boxes reaches the caller's box only at the end, so a group that does
    // not fit can be discarded without a trace there.
    ResultBox rows_box(box, ResultBox::Detached{});
    ResultBox merge_box(box, ResultBox::Detached{});
    bool cant_split = false;
    std::int32_t last = 1;
    do {
        // Read before the row is placed, because a completed row advances m_current_row and the
        // answer would then be about the next one.
        cant_split = CurrentRowCantSplit();
        // The first row of an attached run gives 1 and the rows attached to it give 0. With the
        // keep setting the value is 1 and the loop ends after one row.
        last = keep ? 1 : 1 - std::int32_t(PreviousRowAttachedToCurrent());
        PlaceContentInner(rows, rows_box, &merge_box, last);
        if (m_withdrawn) {
            restore_records();
            pagination.m_placement = saved;
            return box;
        }
        if (rows_box.HasOverstackNext()) {
            break;
        }
        // Cleared after each completed row, so that after the loop the bit can only come from the
        // row that failed.
        rows_box.m_flags &= ~kNoContent;
    } while (!keep && m_current_row < m_table->NumRows() && PreviousRowAttachedToCurrent());

    if (rows_box.HasOverstackNext()) {
        box.m_overstack_next = rows_box.m_overstack_next;
        // The element is handed over to the caller's box, so that rows_box no longer refers to it
        // if it is discarded.
        rows_box.m_overstack_next = nullptr;
        if (iMutableElement* element = MutableOf(box.m_overstack_next)) {
            KeepSingleAlive(element);
        }
        box.m_flags |= kOverStack;
        // The group starts over if its last row placed nothing or must not be split. If some of
        // that row was placed and it may split, the rows stay and only the rest goes on.
        if ((rows_box.m_flags & kNoContent) != 0 || cant_split) {
            // The whole group starts on the next page.
            rows_box.DiscardContentBlock();
            // Takes the group's finished rows out of the count: 5 on the page, a group from row 7
            // and a cursor at row 9 leave 3. Adding before subtracting keeps the unsigned value
            // from passing below zero, and the line must come before m_current_row is reset.
            m_rows_placed_on_page = m_rows_placed_on_page + start_row - m_current_row;
            m_continued_columns.Resize(0);
            m_prepare_row = true;
            m_current_row = start_row;
            restore_records();
            pagination.m_placement = saved;
            if (last == 0) {
                m_merge_map = merges;
            }
        }
    }
    box.m_last_element = rows_box.m_last_element;
    box.m_next_element = rows_box.m_next_element;
    // Rows and merge content overlap on the page, so their extents are combined by maximum and not
    // added. A box without valid content is passed over, and kNoContent is not handed on.
    for (ResultBox* part : {&rows_box, &merge_box}) {
        if (!part->IsValid()) {
            continue;
        }
        part->FinalizeContent();
        ContentBlock& own = box.Block();
        const ContentBlock& placed = part->Block();
        own.m_extents.m_right = std::max(own.m_extents.m_right, placed.m_extents.m_right);
        own.m_extents.m_bottom = std::max(own.m_extents.m_bottom, placed.m_extents.m_bottom);
        box.m_flags |= part->m_flags & ~kNoContent;
        box.AddChildContent(*part);
        if (part == &rows_box) {
            box.m_horizontal_reserve = rows_box.m_horizontal_reserve;
        }
    }
    return box;
}

// Places what a page break cuts from vertical merges, using a temporary clone of the row. A true
// flag selects kind 2 for starts and middles, a false one kind 3 for middles and ends; if the row
// has no such entries, nothing happens.
void MutableTableRow::PlaceMergedContinuation(PlacementContext& context, ResultBox& box, bool flag,
                                              const CellArrayEntry* cells) {
    std::int32_t mode = 0;
    if (flag && (m_has_vstart || m_has_vmerged)) {
        mode = 2;
    } else if (!flag && (m_has_vmerged || m_has_vend)) {
        mode = 3;
    }
    if (mode == 0 || cells == nullptr) {
        return;
    }
    const iConstElement* saved_oob = box.m_overstack_next;
    const std::uint32_t saved_flags = box.m_flags;
    iMutableElement* saved_element = box.m_last_element;
    // PlaceRowCells returns at once for a box with an overstack element, so this and the flags are
    // cleared for the clone and put back at the end.
    box.m_overstack_next = nullptr;
    box.m_flags = 0;
    auto* copy = static_cast<MutableTableRow*>(Clone(context, nullptr));
    copy->m_prepare_row = true;
    // A kind above 1 makes this call return before any row bookkeeping, so the clone's cursor does
    // not advance and no row record is added.
    copy->PlaceContentInner(context, box, &box, mode);
    for (const RowCellEntry& entry : copy->m_continued_columns) {
        const std::uint32_t c = std::uint32_t(entry.m_column);
        if (c >= m_continuation_boxes.GetCount()) {
            continue;
        }
        if (MutableBox* rest = copy->m_continuation_boxes[c]) {
            // The clone is destroyed below, so the row takes its own copy of the box that goes on.
            iMutableElement* made = rest->Clone(context, nullptr);
            m_continuation_boxes[c] = made != nullptr ? made->As<MutableBox>() : nullptr;
        }
        // If the merge ends in this row, the row is prepared again on the next page. If it starts
        // here, its column leaves the pending list.
        if ((cells[c].m_status & eVEnd) != 0) {
            m_prepare_row = true;
        } else if ((cells[c].m_status & eVStart) != 0) {
            const RowCellEntry pending{entry.m_column, m_column_markers.GetCount() > c
                                                           ? std::int32_t(m_column_markers[c])
                                                           : 0};
            auto found = std::find(m_pending_columns.begin(), m_pending_columns.end(), pending);
            if (found != m_pending_columns.end()) {
                // Moves the later entries down by one and then shortens the list, which keeps it
                // in sorted order.
                std::copy(found + 1, m_pending_columns.end(), found);
                m_pending_columns.Resize(m_pending_columns.GetCount() - 1);
            }
        }
    }
    // Tells the next page which merged content has already begun, so PrepareCells does not start
    // it again.
    m_merge_map = copy->m_merge_map;
    if (!flag) {
        for (std::uint32_t i = 0; i < m_column_markers.GetCount(); ++i) {
            const RowCellEntry entry{std::int32_t(i), m_column_markers[i]};
            const auto in = [&entry](const FlexVector<RowCellEntry, 8>& list) {
                return std::find(list.begin(), list.end(), entry) != list.end();
            };
            // Leaves out just the columns that the clone placed and finished. If it had 0 and 1
            // pending and only 1 continued, column 0 is done, while 1 and an untouched column 2
            // are recorded as continuing.
            if (!(in(copy->m_pending_columns) && !in(copy->m_continued_columns))) {
                m_continued_columns.PushBack(entry);
            }
        }
    }
    copy->DestroySelf();
    box.m_next_element = nullptr;
    box.m_flags = saved_flags;
    box.m_last_element = saved_element;
    box.m_overstack_next = saved_oob;
    // The clone's pass may have changed the box, so the original overstack element is kept alive
    // again and its flag set.
    if (iMutableElement* element = MutableOf(saved_oob)) {
        KeepSingleAlive(element);
        box.m_flags |= kOverStack;
    }
}

}  // namespace Layout
}  // namespace qel
