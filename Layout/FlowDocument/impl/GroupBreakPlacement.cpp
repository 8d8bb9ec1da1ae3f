/*
 * Places a group's children in order and keeps two histories: a snapshot of the state before each
 * child, and a break record for each placed child that counts. When the loop ends, the records go
 * to ChooseBreak, and its answer is mapped back to a snapshot. That snapshot's state is written
 * back into the group, the box and the shared pagination context before the child is placed again
 * or sent out of band. Tables are described in the same record form as line-based children, with
 * rows in the place of lines. Snapshots own the copies they hold, so those are destroyed at the
 * end, except the one a restart took over.
 */
#include "Layout/FlowDocument/impl/GroupBreakPlacement.h"

#include <algorithm>
#include <vector>

#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/GroupBreakRules.h"
#include "Layout/FlowDocument/impl/MutableElementGroup.h"
#include "Layout/FlowDocument/impl/MutableMetaNode.h"
#include "Layout/FlowDocument/impl/MutableSignal.h"
#include "Layout/FlowDocument/impl/MutableTable.h"
#include "Layout/FlowDocument/impl/MutableTableRow.h"
#include "Layout/FlowDocument/impl/PaginationAlgorithms.h"
#include "Layout/FlowDocument/impl/PaginationContext.h"
#include "Layout/FlowDocument/impl/PlacementState.h"
#include "Layout/FlowDocument/impl/ResultBox.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimpleTable.h"
#include "Layout/FlowDocument/impl/SimpleTableRow.h"

namespace qel {
namespace Layout {

namespace {

// State bits: the area is empty at its start; the last element may not move to the next page;
// a trial placement.
constexpr std::uint32_t kStartFree = 0x2000000;
constexpr std::uint32_t kNoDrop = 0x4;
constexpr std::uint32_t kTrial = 0x1000;
// Box flag cleared when the break moves the first child whole, but only if it was not yet set when
// the group's placement began.
constexpr std::uint32_t kRestartFlag = 0x2000;
// Documents of older versions keep a table's first record together when it ends at the row
// limit, and break before a table only at the first record.
constexpr double kNewerVersion = 15;

// Has to be read before the child is placed, because placement moves the row cursor. Anything but
// a table with a row cursor gives a default TableStart.
TableStart TableStartOf(const iMutableElement* element) {
    const MutableTable* table = element != nullptr ? element->AsConst<MutableTable>() : nullptr;
    if (table == nullptr || table->m_row_cursor == nullptr) {
        return TableStart{};
    }
    return TableStart{table->m_row_cursor->m_current_row, table->m_row_cursor->m_row_limit};
}

// A row that the table does not return counts as not attached, so a break after it is allowed.
bool AttachedToNext(const SimpleTable& table, std::uint32_t row) {
    const SimpleTableRow* source = table.GetRow(row);
    return source != nullptr && source->HasRowFlag(eRowAttachedToNext);
}

// The state before one child: the child (a copy when it is layout-time, so that a restart
// places it as it was), the child placement state, the group block's extents, the page's
// placement state and the group's column advance.
struct Snapshot {
    // Leaves m_element null; the caller fills it in. The extents, contexts and column advances are
    // copied by value, so placing the child cannot change them.
    Snapshot(const PlacementState& state, const ContentBlock& block, const PlacementContext& page,
             const MutableElementGroup& group)
        : m_child_index(state.m_child_index),
          m_previous(state.m_previous),
          m_child_ctx(state.m_child_ctx),
          m_extents(block.m_extents),
          m_padding(block.m_padding_extents),
          m_page(page),
          m_column_advance{group.m_column_advance[0], group.m_column_advance[1]} {}

    // Either a layout-time copy that this snapshot owns or a plain node that it only points to;
    // MutableOf tells them apart. Null once the copy is destroyed or handed to a restart.
    const iConstElement* m_element = nullptr;
    std::int32_t m_child_index;
    iMutableElement* m_previous;
    PlacementContext m_child_ctx;
    PaddingX4 m_extents;
    PaddingX4 m_padding;
    PlacementContext m_page;
    std::int32_t m_column_advance[2];
};

// Meta nodes and structure, reference-target and line-height signals get no record.
bool IsBlank(const iMutableElement& element) {
    if (element.AsConst<MutableMetaNode>() != nullptr) {
        return true;
    }
    const MutableSignal* signal = element.AsConst<MutableSignal>();
    if (signal == nullptr) {
        return false;
    }
    const std::int32_t kind = signal->GetKind();
    return kind == 8 || kind == 9 || kind == 10 || kind == 16;
}

// Only a layout-time copy is destroyed; a plain node is just forgotten. Clearing the pointer makes
// a second call harmless.
void DestroyCopy(Snapshot& snapshot) {
    if (iMutableElement* copy = MutableOf(snapshot.m_element)) {
        copy->DestroySelf();
    }
    snapshot.m_element = nullptr;
}

// The lines that a trial placement of a copy of the child, limited to its widow limit, places
// in the room down to the area's bottom; the page's placement state stays as it was.
std::uint32_t TrialLineCount(iMutableElement& child, std::uint32_t widow_limit,
                             PlacementContext& context, ResultBox& box) {
    PaginationContext& pagination = context.GetPaginationContext();
    // Trial placement writes to this shared state through the pagination context, so it is saved
    // here and put back after the trial.
    const PlacementContext saved = pagination.m_placement;
    ResultBox scratch(box, ResultBox::Detached{});
    iMutableElement* copy = child.Clone(context, nullptr);
    auto* source = dynamic_cast<iBreakRecordSource*>(copy);
    std::uint32_t lines = 0;
    if (source != nullptr) {
        source->SetLineLimit(widow_limit);
        PlacementContext trial = context;
        // The trial bits go into a local copy of the context, so the caller's axis state never
        // shows them.
        trial.m_axis_state[0] |= kTrial;
        trial.m_axis_state[1] |= kTrial;
        // Only ever raises the bound. With the area's bottom at 1000 and the position at 700 there
        // is room for 300: a bound of 250 becomes 300, and one of 400 stays.
        trial.m_bounds.m_bottom = std::max<std::int32_t>(
            trial.m_bounds.m_bottom, pagination.m_area_bottom - trial.m_position[1]);
        PlaceOrSkip(*copy, trial, scratch);
        lines = source->GetBreakRecord().m_lines;
    }
    scratch.DiscardContentBlock();
    copy->DestroySelf();
    pagination.m_placement = saved;
    return lines;
}

}  // namespace

// Describes the rows placed on this page as orphans and the rest as widows, split after the last
// row that is not attached to its next. Example: 10 rows, page start at row 2, cursor now at 6,
// only row 5 attached. Then last_free is 4 and orphans_end 5, which gives 8 lines, an orphan limit
// of 3, a widow limit of 5, and keep-with-next set because of row 5.
BreakRecord TableBreakRecord(const MutableTable& table, const TableStart& start, bool first_record,
                             bool older) {
    const SimpleTable& node = table.Table();
    const std::uint32_t total = node.NumRows();
    // Without a row cursor the table counts as placed to its last row.
    const std::uint32_t end =
        table.m_row_cursor != nullptr ? std::min(table.m_row_cursor->m_current_row, total) : total;
    // Clamped to the end so that the unsigned subtractions below cannot wrap around.
    const std::uint32_t first = std::min(start.m_first_row, end);
    BreakRecord record;
    record.m_lines = total - first;
    // Signed and 64 bits wide, so that -1 can mean "no free row" beside every possible row number.
    std::int64_t last_free = -1;
    for (std::uint32_t row = first; row < end; ++row) {
        if (!AttachedToNext(node, row)) {
            last_free = row;
        }
    }
    // With every row of the page attached, the page's last row ends the orphans.
    const std::uint32_t orphans_end = last_free >= 0 ? std::uint32_t(last_free) + 1 : end;
    record.m_orphan_limit = orphans_end - first;
    record.m_widow_limit = total - orphans_end;
    record.m_keep_together = last_free < 0 || (older && first_record && start.m_row_limit != 0 &&
                                               end == start.m_row_limit);
    // With no row placed on this page, end - 1 would name a row before the page's first or wrap
    // around at 0, hence the check in front.
    record.m_keep_with_next = end > first && AttachedToNext(node, end - 1);
    record.m_break_line = -1;
    return record;
}

void PlaceWithBreakRules(MutableElementGroup& group, PlacementContext& context, ResultBox& box) {
    if (!GroupFitCheck(group, context, box)) {
        return;
    }
    PaginationContext& pagination = context.GetPaginationContext();
    // Kept from before the first child, since placing children may change the box's flags and the
    // restart has to know the earlier value.
    const std::uint32_t flags_before = box.m_flags;
    PlacementState state(context);
    state.Init(group, group.FirstChild(), context, box, StringRef());
    GroupChildPlacer placer(group);
    BreakRecordList records;
    std::vector<Snapshot> snapshots;
    iMutableElement* last_lines = nullptr;
    const bool older = pagination.GetDocument().GetEmulationVersion() < kNewerVersion;
    bool table_seen = false;
    // Each pass takes the snapshot, places the child and then records it. The order matters:
    // placement advances the state that the snapshot has to hold.
    while (state.m_next_child != nullptr && !pagination.IsCancelled()) {
        Snapshot snapshot(state, box.Block(), pagination.m_placement, group);
        iMutableElement* made = MutableOf(state.m_next_child);
        // The child itself gets placed; the clone stays unplaced for a restart.
        snapshot.m_element = made != nullptr ? made->Clone(context, nullptr) : state.m_next_child;
        // A shallow copy goes into the list. Snapshot has no destructor, so the element pointer is
        // released only through the list's entry.
        snapshots.push_back(snapshot);
        const TableStart table_start = TableStartOf(made);
        const std::int32_t index = state.m_child_index;
        const bool placed = PlaceContentForNodeChild(group, placer, state);
        iMutableElement* child = state.m_previous;
        // A blank child or one that was not placed keeps its snapshot but gets no record. Record
        // positions can therefore differ from child indexes, which is why each record carries its
        // own index.
        if (placed && child != nullptr && !IsBlank(*child)) {
            BreakRecord record;
            if (auto* source = dynamic_cast<iBreakRecordSource*>(child)) {
                record = source->GetBreakRecord();
                // Stays on the last line-based child even when tables or other children follow it.
                last_lines = child;
            } else if (const MutableTable* table = child->AsConst<MutableTable>()) {
                record = TableBreakRecord(*table, table_start, records.Records().empty(), older);
                table_seen = true;
            }
            record.m_child_index = index;
            records.Push(record);
        }
        if (!placed) {
            break;
        }
    }
    auto* last_source = dynamic_cast<iBreakRecordSource*>(last_lines);
    bool decide = true;
    if (!box.HasOverstackNext() || (last_source != nullptr && last_source->IsFinal())) {
        const bool last_completes = !records.Records().empty() &&
                                    records.Records().back().m_break_line + 1 ==
                                        static_cast<std::int64_t>(records.Records().back().m_lines);
        decide = records.AnyBroke() && !last_completes;
    }
    if (decide) {
        const std::uint32_t bits = context.m_axis_state[0] | context.m_axis_state[1];
        BreakChoiceInput input;
        input.m_start_free = (bits & kStartFree) != 0;
        input.m_may_drop = (bits & kNoDrop) == 0;
        // Measured only while the last line-based child is not final; the trial runs on a copy, so
        // the child keeps its own placement.
        if (last_source != nullptr && !last_source->IsFinal()) {
            input.m_trial_lines = TrialLineCount(
                *last_lines, last_source->GetBreakRecord().m_widow_limit, context, box);
        }
        if (last_source == nullptr || (!last_source->IsFinal() && input.m_trial_lines == 0)) {
            input.m_first_only = older && table_seen;
        }
        const BreakChoice choice = ChooseBreak(records, input);
        // Searches backwards for the nearest snapshot at or before the chosen child that still
        // holds an element. For choice 3 among snapshots 0 to 5 this is normally snapshot 3.
        auto at = std::find_if(snapshots.rbegin(), snapshots.rend(), [&](const Snapshot& s) {
            return s.m_child_index <= choice.m_child_index && s.m_element != nullptr;
        });
        // An index of -1 means that the placement stands as it is.
        if (choice.m_child_index != -1 && at != snapshots.rend()) {
            Snapshot& restart = *at;
            group.m_save_count = restart.m_child_index;
            // Drops the content of the restart child and of everything placed after it. With 6
            // elements and a restart at 3, elements 3, 4 and 5 lose their blocks.
            for (std::size_t k = static_cast<std::size_t>(restart.m_child_index);
                 k < group.m_elements.size(); ++k) {
                group.m_elements[k]->m_box.DiscardContentBlock();
            }
            iMutableElement* element = const_cast<iConstElement*>(restart.m_element)
                                           ->AsMutable(restart.m_previous, &restart.m_child_ctx);
            // The element is in use from here on, so the cleanup at the end must not destroy it.
            restart.m_element = nullptr;
            DetachFromPrev(element);
            // Box, page, child state and column advance go back together, before anything is
            // placed again; a value left over from the first pass would shift the child.
            box.Block().m_extents = restart.m_extents;
            box.Block().m_padding_extents = restart.m_padding;
            pagination.m_placement = restart.m_page;
            state.m_child_ctx = restart.m_child_ctx;
            state.m_child_index = restart.m_child_index;
            group.m_column_advance[0] = restart.m_column_advance[0];
            group.m_column_advance[1] = restart.m_column_advance[1];
            // What went out of band after the child is placed again.
            box.m_overstack_next = nullptr;
            box.m_flags &= ~ResultBox::kOOBContent;
            group.m_overstack_node = nullptr;
            group.m_overstack_tail = nullptr;
            if (element != nullptr && choice.m_lines == 0) {
                // The child moves whole to the next page.
                group.SendOutOfBand(state, box, element);
            } else if (element != nullptr) {
                if (auto* source = dynamic_cast<iBreakRecordSource*>(element)) {
                    source->SetLineLimit(choice.m_lines);
                } else if (MutableTable* table = element->As<MutableTable>();
                           table != nullptr && table->m_row_cursor != nullptr) {
                    MutableTableRow& rows = *table->m_row_cursor;
                    // The row limit is an absolute row number, while the choice counts rows:
                    // current row 4 with 3 chosen lines gives a limit of 7.
                    rows.m_row_limit = rows.m_current_row + choice.m_lines;
                }
                state.m_previous = nullptr;
                // Goes through the same placer as on the first pass, now under its limit. No new
                // snapshot or record is taken, so the break is chosen only once.
                state.m_next_child = element;
                PlaceContentForNodeChild(group, placer, state);
            }
            if (choice.m_child_index == 0 && choice.m_lines == 0 &&
                (flags_before & kRestartFlag) == 0) {
                box.m_flags &= ~kRestartFlag;
            }
        }
    }
    // Runs on every path out of the loop, cancellation included. The entry used for a restart is
    // already null and is passed over.
    for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) {
        DestroyCopy(*it);
    }
    if (state.m_child_index > 0) {
        group.CanPostPosition(context, box);
    }
}

}  // namespace Layout
}  // namespace qel
