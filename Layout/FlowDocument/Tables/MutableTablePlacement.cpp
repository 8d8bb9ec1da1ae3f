/*
 * Places a table's rows into its result box. Column widths are settled first, from the shared
 * context, the pagination's cache or a fresh computation, and a measuring pass stops once they
 * have widened the box. Otherwise attempts at the rows are repeated until one leaves the list of
 * retries empty; each builds a detached box and hands it to the table's box at its end. Rows
 * advance the row cursor and the pagination's placement as they go in, so an abandoned attempt has
 * to put both back from copies. Rows left for the next page are reached through the table, which
 * is named as the continuation in their place.
 */
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/Private/ChildPlacement.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/RunInfoSink.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/TableBoxGeometry.h"
#include "Layout/FlowDocument/Tables/Private/TableCompatibility.h"
#include "Layout/FlowDocument/Tables/Private/TableFloatRoom.h"
#include "Layout/FlowDocument/Tables/Private/TableFootprint.h"
#include "Layout/FlowDocument/Tables/Private/TablePageDecoration.h"
#include "Layout/FlowDocument/Tables/Private/TableRowPlacer.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kTableFile = "Layout/FlowDocument/impl/MutableTable";

// Names the table as the out-of-band continuation of its box, kept alive for the next page.
void ContinueOnNextPage(MutableTable& table, ResultBox& box) {
    box.m_overstack_next = &table;
    KeepListAlive(&table);
    box.m_flags |= ResultBox::kOOBContent;
}

// Only the widths of the table are asked for: no row is placed.
constexpr std::uint32_t kMeasuring = 0x400000;
// The run information code of a table scaled to its room.
constexpr std::uint32_t kTableScaledCode = 5;
// Keeps the table clear of floats and off retries.
constexpr std::uint32_t kNoFloatRetry = 0x20;
// A box with this flag counts as progress even when the row cursor is still on the same row.
constexpr std::uint32_t kPlacedLine = 0x2000;
// The block kind of a table.
constexpr std::int32_t kTableBlockKind = 7;

// The two axis words are joined before the test, so a bit set for either axis is enough.
bool HasState(const PlacementContext& context, std::uint32_t bits) {
    return ((context.m_axis_state[0] | context.m_axis_state[1]) & bits) != 0;
}

// The pagination's count of tables being placed, one higher while a table places.
class TableDepthScope {
public:
    // The count is lowered by the destructor, so the early return of a measuring pass restores it
    // as well. A copy of the scope would lower it twice, hence the deleted copy operations.
    explicit TableDepthScope(PaginationContext& pagination) : m_pagination(pagination) {
        ++m_pagination.m_table_depth;
    }
    ~TableDepthScope() { --m_pagination.m_table_depth; }
    TableDepthScope(const TableDepthScope&) = delete;
    TableDepthScope& operator=(const TableDepthScope&) = delete;

private:
    PaginationContext& m_pagination;
};

// The table is identified by its address alone. The state words are part of the key because the
// same table in the same width may be asked for under different states.
TableWidthKey WidthKeyOf(const SimpleTable& table, const PlacementContext& context) {
    TableWidthKey key;
    key.m_table = reinterpret_cast<std::uintptr_t>(&table);
    // The sides are signed distances, so their sum is the width: left -100 and right 500 give 400.
    // The sum is taken in 64 bits and saturated afterwards.
    key.m_area_width =
        SaturateUnits(std::llabs(std::int64_t(context.m_bounds.m_left) + context.m_bounds.m_right));
    key.m_state[0] = static_cast<std::int32_t>(context.m_axis_state[0]);
    key.m_state[1] = static_cast<std::int32_t>(context.m_axis_state[1]);
    return key;
}

RoomSize AvailableRoom(const PlacementContext& context) {
    return ApplyPaddingToSize(context.m_bounds, context.m_margins, PaddingX4());
}

std::int32_t AvailableOnAxisOf(const PlacementContext& context, std::uint8_t direction) {
    const RoomSize room = AvailableRoom(context);
    return AxisOf(direction) == 0 ? room.m_width : room.m_height;
}

// Destroys the element and every layout-time element after it, each once its successor is known.
void ReleaseFollowingElements(iMutableElement* element) {
    // A null start does nothing, and the walk ends at the first element that is no longer valid.
    while (element != nullptr && element->IsValid()) {
        iMutableElement* next = MutableOf(element->Next());
        element->DestroySelf();
        element = next;
    }
}

void RequireClone(const MutableTableRow* clone) {
    if (clone == nullptr) {
        RaiseLayoutAssert("cloned_row", 470, kTableFile, "TryPlaceTableContent");
    }
}

// Row 0 alone is asked for the border, so the result stands for the whole side of the table.
std::int32_t OuterBorderWidth(SimpleTable& table, std::uint32_t column, std::uint8_t side) {
    return BorderEdgeDrawnWidth(table.CellBorder(column, 0, side, true, true));
}

}  // namespace

// Returns false when the widths still have to be computed; on true they are in the shared context,
// where the rest of the placement reads them.
bool MutableTable::LookupCachedWidths(const PlacementContext& context) {
    // Widths already settled win whatever the present area is, so the columns stay the same for as
    // long as the shared context holds them.
    if (!m_shared->m_column_widths.IsEmpty()) {
        return true;
    }
    const auto& cache = context.GetPaginationContext().m_width_cache;
    // An entry stored while measuring carries the measuring bit in its key, so a placement without
    // that bit never finds it.
    const auto found = cache.find(WidthKeyOf(Table(), context));
    if (found == cache.end()) {
        return false;
    }
    m_shared->m_column_widths = *found->second;
    return true;
}

// Computes the widths and leaves them in the shared context. A measuring pass also caches them
// under its key, while a real pass drops the table's cached entries.
void MutableTable::FixColumnWidths(PlacementContext& context, ResultBox& box) {
    ColumnLengths widths;
    const bool measuring = HasState(context, kMeasuring);
    if (Table().AutoFitColumns()) {
        AutoColumnWidths(*this, context, box, widths);
    } else {
        FixedColumnWidths(*this, context, false, widths);
        // Fixed widths are not fitted to the room otherwise: a table wider than its room is
        // scaled to it rather than run off the page.
        const bool scaled = FitWidthsToRoom(*this, context, widths);
        RunInfoSink* sink = context.GetPaginationContext().GetRunInfoSink();
        // A measuring pass stays silent, so that the warning comes from the pass that really
        // places the table.
        if (scaled && !measuring && sink != nullptr) {
            sink->Report("Table is wider than the room for it; its columns are scaled to fit",
                         kTableScaledCode, 131, kTableFile, RunInfoSink::kWarning);
        }
    }
    m_shared->m_column_widths = widths;
    auto& cache = context.GetPaginationContext().m_width_cache;
    if (measuring) {
        cache[WidthKeyOf(Table(), context)] = std::make_shared<const ColumnLengths>(widths);
        return;
    }
    const auto table = reinterpret_cast<std::uintptr_t>(&Table());
    // Entries go for every area width and state of this table, not just the present key. The
    // iterator that erase returns is used to go on, as the erased one is no longer valid.
    for (auto entry = cache.begin(); entry != cache.end();) {
        entry = entry->first.m_table == table ? cache.erase(entry) : std::next(entry);
    }
}

// Settles the widths, then either widens the block and returns (measuring) or places the rows
// between the table's opening and closing tags. The measuring branch must come before the tags and
// signals, so that it writes no content.
ResultBox& MutableTable::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    PaginationContext& pagination = context.GetPaginationContext();
    const TableDepthScope depth(pagination);
    SimpleTable& table = Table();
    if (!LookupCachedWidths(context)) {
        FixColumnWidths(context, box);
    }
    // Summed in 64 bits, so that many wide columns saturate the total instead of overflowing it.
    std::int64_t total = 0;
    for (const std::int32_t width : m_shared->m_column_widths) {
        total += width;
    }
    m_shared->m_total_width = SaturateUnits(total);
    // The count is unsigned: without the test a table of no columns would wrap round to a huge
    // column index.
    const std::uint32_t last_column = table.NumColumns() > 0 ? table.NumColumns() - 1 : 0;
    const std::int32_t left = OuterBorderWidth(table, 0, eLeftDir);
    const std::int32_t right = OuterBorderWidth(table, last_column, eRightDir);
    ContentBlock& block = box.Block();
    if (HasState(context, kMeasuring)) {
        const std::int64_t width = MeasuredTableWidth(left, m_shared->m_total_width, right);
        // The block is widened to the table but never narrowed. With a block 300 wide, a table of
        // 468 adds 168 to the right, while one of 200 gives -100, which is raised to 0.
        const std::int64_t grow =
            width - (std::int64_t(block.m_extents.m_left) + block.m_extents.m_right);
        block.m_extents.m_right =
            SaturateUnits(block.m_extents.m_right + std::max<std::int64_t>(0, grow));
        box.m_last_element = this;
        box.m_next_element = Next();
        return box;
    }
    m_rows_placed = 0;
    // The rows are shifted by this later. An indent of 0 with a first cell inset of 108 units
    // gives -108, so the area of the rows begins 108 units further left.
    m_shared->m_indent_offset =
        SaturateUnits(std::int64_t(UnitsFromPoints(table.TableStyle().GetIndent())) -
                      Layout::LegacyFirstCellInset(table, context));
    const std::string tag = table.StructTagText();
    block.BeginTag(tag);
    // Each width is followed by a comma, the last one too: columns of 100 and 250 units give
    // {{CellWidths:100,250,}}.
    std::string widths = "{{CellWidths:";
    for (const std::int32_t width : m_shared->m_column_widths) {
        widths += std::to_string(width) + ",";
    }
    block.HandleSignal(widths + "}}");
    block.HandleSignal("{{RowCount" + std::to_string(table.NumRows()) + "}}");
    const PaddingX4& padding = table.GetPadding();
    // This move is taken back after the closing tag, so the two calls must stay a pair.
    block.MoveRelative(padding.m_left, padding.m_top);

    // The list outlives the attempts, since it is how an abandoned one tells the next where to
    // try. The first attempt finds it empty, and an attempt that runs to its end clears it, which
    // ends the loop.
    std::vector<TableRetryEntry> retries;
    do {
        TryPlaceTableContent(box, context, retries);
    } while (!retries.empty());

    ContentBlock& placed = box.Block();
    if (const iBorder* bottom = table.TableStyle().GetBorder(eDownDir)) {
        if (placed.m_extents.m_bottom != 0) {
            // Cell spacing already leaves room below the last row, so just the part of the border
            // beyond it is added: a border of 30 with a spacing of 10 adds 20, and a spacing of 30
            // or more adds nothing.
            const std::int64_t grow = std::int64_t(BorderEdgeDrawnWidth(*bottom)) -
                                      UnitsFromPoints(table.TableStyle().GetCellSpacing());
            placed.m_extents.m_bottom =
                SaturateUnits(placed.m_extents.m_bottom + std::max<std::int64_t>(0, grow));
        }
    }
    // In this layout mode half of each outer border lies outside the cells. The halves are whole
    // units, so a border of 15 adds 7. An attempt that recorded no rows is left alone.
    if (pagination.GetDocument().GetLayoutMode() == 1 && !m_shared->m_row_records.IsEmpty()) {
        placed.m_extents.m_left = SaturateUnits(std::int64_t(placed.m_extents.m_left) + left / 2);
        placed.m_extents.m_right =
            SaturateUnits(std::int64_t(placed.m_extents.m_right) + right / 2);
    }
    placed.EndTag(tag);
    placed.m_block_kind = kTableBlockKind;
    placed.MoveRelative(-padding.m_left, -padding.m_top);
    return box;
}

// Fills the state that the row loop runs on. The rows' context starts as a copy of the table's and
// is then given its own state bits, bounds and margins, so the table's context is not changed.
void MutableTable::MakeRowPlacementState(PlacementState& state, const iConstElement* first_row,
                                         PlacementContext& context, ResultBox& table_box,
                                         StringRef tag) {
    state.m_result_box = &table_box;
    state.m_next_child = first_row;
    state.m_previous = nullptr;
    state.m_child_index = 0;
    state.m_struct_mark = tag;
    state.m_parent_ctx = &context;
    PlacementContext& rows = state.m_child_ctx;
    rows = context;
    ++rows.m_depth;
    for (std::uint32_t& word : rows.m_axis_state) {
        word &= ~(PlacementContext::kPostPositioned | 0x10000u);
    }
    rows.m_axis_state[0] |= PlacementContext::kNoBreakBefore;
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        state.m_position_axis[axis] = true;
        state.m_save_axis[axis] = false;
    }
    const RoomSize room = ApplyPaddingToSize(context.m_bounds, context.m_margins,
                                             table_box.Block().m_padding_extents);
    // Just the sides the table grows towards receive the room; the others stay 0. Growing right
    // and down in a room of 468 by 700 gives right 468 and bottom 700.
    rows.m_bounds = PaddingX4();
    for (const std::uint8_t d : m_directions) {
        rows.m_bounds.At(d) = AxisOf(d) == 0 ? room.m_width : room.m_height;
    }
    // Both sides change by opposite amounts, which moves the area and keeps its size. With an
    // indent offset of 50 and a room 468 wide, left becomes -50 and right 518, still 468 in all.
    const std::int32_t shift = -m_shared->m_indent_offset;
    if (AxisOf(m_directions[1]) == 0) {
        rows.m_bounds.m_left = SaturateUnits(std::int64_t(rows.m_bounds.m_left) + shift);
        rows.m_bounds.m_right = SaturateUnits(std::int64_t(rows.m_bounds.m_right) - shift);
    } else {
        rows.m_bounds.m_top = SaturateUnits(std::int64_t(rows.m_bounds.m_top) + shift);
        rows.m_bounds.m_bottom = SaturateUnits(std::int64_t(rows.m_bounds.m_bottom) - shift);
    }
    const std::int32_t spacing = UnitsFromPoints(Table().TableStyle().GetCellSpacing());
    rows.m_margins = PaddingX4(spacing, spacing, spacing, spacing);
}

// Makes one attempt at the rows, starting from the row cursor. It ends either with the rows added
// to the box and the retries cleared, or early, with the cursor and placement put back and an
// entry in the retries that tells the next attempt where to start.
void MutableTable::TryPlaceTableContent(ResultBox& box, PlacementContext& context,
                                        std::vector<TableRetryEntry>& retries) {
    SimpleTable& table = Table();
    PaginationContext& pagination = context.GetPaginationContext();
    // An abandoned attempt leaves its records behind; without this reset the decoration would be
    // drawn for rows that were taken back.
    m_shared->m_row_records.Resize(0);
    m_shared->m_record_mark = 0;
    // Kept because the cursor moves on with the rows, while the cloning below and the decoration
    // need the row this attempt began with.
    const std::uint32_t first_body_row = m_row_cursor->m_current_row;
    const std::int32_t spacing = UnitsFromPoints(table.TableStyle().GetCellSpacing());

    // Rows go into a detached box, so that an attempt can be thrown away without a trace in the
    // table's own box.
    ResultBox own(box, ResultBox::Detached{});
    own.Block().m_extents = box.Block().m_extents;
    own.Block().m_padding_extents = box.Block().m_padding_extents;
    // A refused table still places its rows, but its parent places the table again from where
    // this attempt began: the row cursor goes back to a copy taken now.
    MutableTableRow* refused_from = nullptr;
    std::optional<PlacementContext> refused_placement;
    const std::uint32_t rows_placed_before = m_rows_placed;
    if (FitMinimalTableBox(*this, context, true, true, m_shared->m_indent_offset, spacing,
                           table.IsRightToLeft(), own)) {
        own.m_last_element = this;
        own.m_next_element = Next();
    } else {
        iMutableElement* copy = m_row_cursor->CloneMutablePart(context);
        refused_from = copy != nullptr ? copy->As<MutableTableRow>() : nullptr;
        refused_placement = pagination.m_placement;
    }
    PlacementState rows(context);
    // With no rows left the first child is null, and the loop over the rows is not entered.
    const iConstElement* first_row =
        m_row_cursor->m_current_row < table.NumRows() ? m_row_cursor : nullptr;
    MakeRowPlacementState(rows, first_row, context, own, StringRef());
    PlacementContext& area = rows.m_child_ctx;
    area.m_position[0] += context.m_margins.m_left;
    area.m_position[1] += context.m_margins.m_top;

    const std::int32_t available_height = AvailableRoom(context).m_height;
    const std::int32_t first_inset = Layout::LegacyFirstCellInset(table, context);
    // The width to look for beside floats leaves out the insets of the outer cells: an indent of
    // 0, columns of 9360 and insets of 108 on both sides need 9144.
    const std::int64_t need = std::int64_t(UnitsFromPoints(table.TableStyle().GetIndent())) +
                              m_shared->m_total_width -
                              (Layout::LegacyLastCellInset(table, context) + first_inset);
    const std::int32_t need_units = SaturateUnits(need);
    iTableFloatSource& floats = PageFloatSource();
    TableRoom room{0, AvailableOnAxisOf(context, context.m_secondary_direction)};
    std::int32_t offset = 0;
    bool stop = false;
    bool resumed = false;
    if (!retries.empty()) {
        // The newest entry is tried first. It stays in the list while its attempt runs, and is
        // removed either for want of progress or when the attempt completes.
        const TableRetryEntry entry = retries.back();
        room = TableRoom{entry.m_x, entry.m_width};
        offset = entry.m_offset;
        // A candidate of the float search holds the band's height: the rows' area ends no lower
        // than the room left below the candidate, so that no row is placed past the page.
        const std::int64_t below = std::int64_t(AvailableRoom(area).m_height) - offset;
        // With an area 1000 high, an offset of 300 and an entry 900 high, 700 is left below the
        // offset and becomes the height. An offset beyond the area gives 0, not a negative height.
        const std::int64_t height =
            std::min<std::int64_t>(entry.m_height, std::max<std::int64_t>(0, below));
        area.m_position[1] += offset;
        area.m_bounds.m_bottom = SaturateUnits(height - area.m_bounds.m_top);
        resumed = true;
    } else if (!HasState(context, kNoFloatRetry)) {
        std::int32_t band = 0;
        if (table.NumRows() > 0) {
            const std::int64_t borders =
                std::int64_t(table.CellBorder(0, 0, eUpDir, false, true).GetThickness()) +
                table.CellBorder(0, table.NumRows() - 1, eDownDir, false, true).GetThickness();
            band = SaturateUnits(std::max<std::int64_t>(1, borders));
        }
        FindRoomBesideFloats(floats, area, band, need_units, first_inset, room, offset, retries);
        // Just the room and offset of the first search are used. Candidates left in the list would
        // make the loop below take this fresh attempt for one with entries to fall back on.
        retries.clear();
        // Moving down would leave no height for the rows. The table then stays where it is, and
        // stop turns off the searches after each row.
        if (offset >= available_height && IsRetryFree(context)) {
            offset = 0;
            stop = true;
        }
        area.m_position[1] += offset;
        // The bottom shrinks by what the position moved, so the lower end of the area stays in
        // place.
        area.m_bounds.m_bottom = SaturateUnits(std::int64_t(area.m_bounds.m_bottom) - offset);
    }

    TableRowPlacer placer(*this, spacing);
    MutableTableRow* clone = nullptr;
    PlacementContext saved = pagination.m_placement;
    const bool compact = IsCompactPlacement(context);
    // Abandons the rows of this attempt: the row cursor goes back to the clone.
    auto restart = [&] {
        // The attempt cannot be undone without a clone, so this is checked before anything is
        // released.
        RequireClone(clone);
        ReleaseFollowingElements(refused_from);
        own.DiscardContentBlock();
        // The old chain is released while the cursor still points to it; once the cursor is the
        // clone, it can no longer be reached from here.
        ReleaseFollowingElements(m_row_cursor);
        m_row_cursor = clone;
        pagination.m_placement = saved;
    };
    while (rows.m_next_child != nullptr && !pagination.IsCancelled()) {
        // Compact placement may withdraw each row, so each gets a clone. Otherwise the clone is
        // not renewed once the cursor has left the first row, so that a restart takes back the
        // whole attempt and not just its latest row.
        if (!HasState(context, kNoFloatRetry) &&
            pagination.GetPageLayoutContext().m_floats_present &&
            (compact || m_row_cursor->m_current_row == first_body_row)) {
            ReleaseFollowingElements(clone);
            iMutableElement* copy = m_row_cursor->CloneMutablePart(context);
            clone = copy != nullptr ? copy->As<MutableTableRow>() : nullptr;
            saved = pagination.m_placement;
        }
        const std::uint32_t before = m_row_cursor->m_current_row;
        {
            std::optional<ScopedRetryCounters> counters;
            // The counters last for the placing of this one row, and are set up just while there
            // is another entry to fall back on.
            if (retries.size() > 1) {
                counters.emplace(context);
            }
            PlaceContentForNodeChild(*this, placer, rows);
        }
        const bool progress =
            m_row_cursor->m_current_row > before || (own.m_flags & kPlacedLine) != 0;
        if (resumed) {
            // With entries A and B, B is tried first. If a row makes no progress there, B is
            // dropped and the next attempt takes A. The last entry is kept whatever it yields,
            // which keeps the retries from running on without end.
            if (retries.size() > 1 && !progress) {
                retries.pop_back();
                restart();
                return;
            }
        } else if (HasState(context, kNoFloatRetry) || compact) {
            if (m_row_cursor->m_withdrawn) {
                RequireClone(clone);
                // The withdrawn row is placed again from its clone, lower by the shift found for
                // it: an offset of 0 and a shift of 240 start it at 240. Cells that go on into the
                // next row keep their tops.
                clone->m_row_offset = SaturateUnits(std::int64_t(clone->m_row_offset) +
                                                    m_row_cursor->m_vertical_cell_shift);
                clone->SetCellTops(clone->m_row_offset);
                ReleaseFollowingElements(m_row_cursor);
                m_row_cursor = clone;
                rows.m_next_child = clone;
                // The clone is now the row cursor. If it were still named here, the release at the
                // next turn or after the loop would destroy the row in use.
                clone = nullptr;
                pagination.m_placement = saved;
            } else {
                ReleaseFollowingElements(clone);
                clone = nullptr;
            }
        } else if (!stop) {
            const PaddingX4& extents = own.Block().m_extents;
            // Now that rows are placed, the search is repeated with their real height, as a taller
            // table may run into a float that the first search passed.
            const std::int32_t height =
                SaturateUnits(std::llabs(std::int64_t(extents.m_top) + extents.m_bottom));
            std::int32_t down = 0;
            const bool found = FindRoomBesideFloats(floats, area, height, need_units, first_inset,
                                                    room, down, retries);
            offset = SaturateUnits(std::int64_t(offset) + down);
            if (down > 0) {
                const std::int32_t rows_height = AvailableRoom(area).m_height;
                // If the rows still fit after the move, they are kept and the whole box is moved
                // at the end through offset. If not, the attempt is given up: a height of 300
                // moved down by 200 exceeds an area of 450, and the entry records the 250 left.
                if (found && std::int64_t(height) + down <= rows_height) {
                    area.AdvanceOver(eDownDir, PaddingX4(0, 0, 0, down), PaddingX4());
                } else {
                    retries.push_back(
                        TableRetryEntry{room.m_x, room.m_width, offset,
                                        SaturateUnits(std::int64_t(rows_height) - down)});
                    restart();
                    return;
                }
            }
        }
    }
    // An empty list is what ends the loop in PlaceContentImpl, so candidates that the last search
    // left must go too.
    retries.clear();
    ReleaseFollowingElements(clone);
    if (refused_from != nullptr) {
        // When the rows could not be placed, the cursor, the row count and the placement all
        // return to the start of the attempt. Otherwise the rows stand and the copy is no longer
        // needed.
        if ((own.m_flags & ResultBox::kCannotPlace) != 0) {
            ReleaseFollowingElements(m_row_cursor);
            m_row_cursor = refused_from;
            m_rows_placed = rows_placed_before;
            pagination.m_placement = *refused_placement;
        } else {
            ReleaseFollowingElements(refused_from);
        }
    }

    // The cells' backgrounds go into the table block's header while it is held, so that they are
    // replayed before the rows' content.
    ContentBlock& own_block = own.Block();
    iContentHandler& background = own_block.m_pre_buffer.IsValid()
                                      ? static_cast<iContentHandler&>(own_block.HeaderBuffer())
                                      : static_cast<iContentHandler&>(own_block);
    // Drawn after the rows, because it works from the row records they leave in the shared
    // context.
    DrawTableDecoration(table, *m_shared, first_body_row,
                        pagination.GetDocument().GetLayoutMode() == 1, own_block, background);
    std::int32_t z = 0;
    if (!compact && pagination.GetDocument().GetLayoutMode() != 2) {
        z = AlignedTablePosition(
            room.m_x, room.m_width, m_shared->m_total_width, m_shared->m_indent_offset,
            table.TableStyle().GetHorizontalJustification(), table.IsRightToLeft());
    }
    box.m_flags |= own.m_flags;
    // The continuation passes from the inner box to the table's box, and the link is cleared so
    // that just one of them names it.
    if (own.m_overstack_next != nullptr) {
        box.m_overstack_next = own.m_overstack_next;
        own.m_overstack_next = nullptr;
        KeepListAlive(box.m_overstack_next);
        box.m_flags |= ResultBox::kOOBContent;
    }
    box.m_last_element = this;
    box.m_next_element = own.m_next_element;
    own.SetPreMove(z, offset);
    SetAlignmentShift(own, eRightDir, -std::int64_t(z));
    SetAlignmentShift(own, eDownDir, -std::int64_t(offset));
    own.FinalizeContent();
    // Taken by value before the box is handed over, since the outer block's extents are set from
    // them afterwards.
    const PaddingX4 extents = own.Block().m_extents;
    const PaddingX4 margins = own.Block().m_padding_extents;
    box.AddChildContent(own);
    ContentBlock& block = box.Block();
    // The move is worked into the extents. With z at 50, left 0 and right 400 become -50 and 450,
    // so the width stays 400. The top is unchanged while the bottom grows by offset, so the gap
    // above the rows counts as part of the table.
    block.m_extents = PaddingX4(SaturateUnits(std::int64_t(extents.m_left) - z), extents.m_top,
                                SaturateUnits(std::int64_t(extents.m_right) + z),
                                SaturateUnits(std::int64_t(extents.m_bottom) + offset));
    block.m_padding_extents = PaddingX4(SaturateUnits(std::int64_t(margins.m_left) + z),
                                        margins.m_top, margins.m_right, margins.m_bottom);
    if (own.HoldsHandle()) {
        own.ReleaseBlock();
    }
}

// Returns null in every case, so no further row follows a refused one. When height was short and a
// row is left, the table is named as the continuation first.
const iConstElement* MutableTable::HandleNonPlacement(PlacementState& state, ResultBox& child) {
    // A row refused only for want of width ends the table without a continuation.
    if (child.m_shortfall[1] <= 0 || child.m_next_element == nullptr) {
        return nullptr;
    }
    if (child.m_next_element->AsConst<MutableTableRow>() == nullptr) {
        RaiseLayoutAssert("child.Next()->AsConst<MutableTableRow>()", 385, kTableFile,
                          "HandleNonPlacement");
    }
    ContinueOnNextPage(*this, *state.m_result_box);
    return nullptr;
}

// The row that the child goes on with becomes the row cursor. The parent is given the table and
// not the row, so the next page enters through the table and finds its place by the cursor.
const iConstElement* MutableTable::HandleOOBContent(PlacementState&, ResultBox& parent,
                                                    ResultBox& child, std::int32_t) {
    const iConstElement* next = child.m_overstack_next;
    child.m_overstack_next = nullptr;
    iMutableElement* mutable_next = MutableOf(next);
    MutableTableRow* row = mutable_next != nullptr ? mutable_next->As<MutableTableRow>() : nullptr;
    if (row == nullptr) {
        RaiseLayoutAssert("oob_next", 356, kTableFile, "HandleOOBContent");
    }
    // The check concerns the cursor as it was before the takeover: a continued row needs a table
    // that still had rows to place.
    if (m_row_cursor == nullptr || m_row_cursor->m_current_row >= Table().NumRows()) {
        RaiseLayoutAssert("m_current_row->IsValid()", 357, kTableFile, "HandleOOBContent");
    }
    m_row_cursor = row;
    ContinueOnNextPage(*this, parent);
    return nullptr;
}

}  // namespace Layout
}  // namespace qel
