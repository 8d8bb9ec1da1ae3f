#include "Layout/FlowDocument/Pagination/Private/GroupBreakPlacement.h"

#include <algorithm>
#include <vector>

#include "Layout/FlowDocument/Blocks/GroupBreakRules.h"
#include "Layout/FlowDocument/Blocks/MutableMetaNode.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"

namespace qel {
namespace Layout {

namespace {

// State bits: the area is empty at its start; the last element may not move to the next page;
// a trial placement.
constexpr std::uint32_t kStartFree = 0x2000000;
constexpr std::uint32_t kNoDrop = 0x4;
constexpr std::uint32_t kTrial = 0x1000;
constexpr std::uint32_t kRestartFlag = 0x2000;
// Documents of older versions keep a table's first record together when it ends at the row
// limit, and break before a table only at the first record.
constexpr double kNewerVersion = 15;

TableStart TableStartOf(const iMutableElement* element) {
    const MutableTable* table = element != nullptr ? element->AsConst<MutableTable>() : nullptr;
    if (table == nullptr || table->m_row_cursor == nullptr) {
        return TableStart{};
    }
    return TableStart{table->m_row_cursor->m_current_row, table->m_row_cursor->m_row_limit};
}

bool AttachedToNext(const SimpleTable& table, std::uint32_t row) {
    const SimpleTableRow* source = table.GetRow(row);
    return source != nullptr && source->HasRowFlag(eRowAttachedToNext);
}

// The state before one child: the child (a copy when it is layout-time, so that a restart
// places it as it was, with the element that followed it, since a copy is made without one),
// the child placement state, the group block's extents, the page's placement state and line
// counters and the group's column advance.
struct Snapshot {
    Snapshot(const PlacementState& state, const ContentBlock& block, PaginationContext& pagination,
             const MutableElementGroup& group)
        : m_child_index(state.m_child_index),
          m_previous(state.m_previous),
          m_child_ctx(state.m_child_ctx),
          m_extents(block.m_extents),
          m_padding(block.m_padding_extents),
          m_page(pagination.m_placement),
          m_counts(pagination.SaveCounts()),
          m_column_advance{group.m_column_advance[0], group.m_column_advance[1]} {}

    const iConstElement* m_element = nullptr;
    const iConstElement* m_following = nullptr;
    std::int32_t m_child_index;
    iMutableElement* m_previous;
    PlacementContext m_child_ctx;
    PaddingX4 m_extents;
    PaddingX4 m_padding;
    PlacementContext m_page;
    PlacementCounts m_counts;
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

void DestroyCopy(Snapshot& snapshot) {
    if (iMutableElement* copy = MutableOf(snapshot.m_element)) {
        copy->DestroySelf();
    }
    snapshot.m_element = nullptr;
}

// The lines that a trial placement of a copy of the child, limited to its widow limit, places
// in the room down to the area's bottom; the page's placement state and counts stay as
// they were.
std::uint32_t TrialLineCount(iMutableElement& child, std::uint32_t widow_limit,
                             PlacementContext& context, ResultBox& box) {
    PaginationContext& pagination = context.GetPaginationContext();
    const PlacementContext saved = pagination.m_placement;
    const PlacementCounts counts = pagination.SaveCounts();
    ResultBox scratch(box, ResultBox::Detached{});
    iMutableElement* copy = child.Clone(context, nullptr);
    auto* source = dynamic_cast<iBreakRecordSource*>(copy);
    std::uint32_t lines = 0;
    if (source != nullptr) {
        source->SetLineLimit(widow_limit);
        PlacementContext trial = context;
        trial.m_axis_state[0] |= kTrial;
        trial.m_axis_state[1] |= kTrial;
        trial.m_bounds.m_bottom = std::max<std::int32_t>(
            trial.m_bounds.m_bottom, pagination.m_area_bottom - trial.m_position[1]);
        PlaceOrSkip(*copy, trial, scratch);
        lines = source->GetBreakRecord().m_lines;
    }
    scratch.DiscardContentBlock();
    copy->DestroySelf();
    pagination.m_placement = saved;
    pagination.RestoreCounts(counts);
    return lines;
}

// A group of one column with break rules as the next child, made layout-time after the
// previous child: it feeds the records of the group it is placed in. A group of several columns
// places its columns in attempts of its own and keeps its own records.
MutableElementGroup* FeedingGroup(PlacementState& state) {
    const iConstElement* next = state.m_next_child;
    iMutableElement* made = MutableOf(next);
    if (made == nullptr) {
        const iGroup* node = next->AsConst<iGroup>();
        if (node == nullptr || !node->GetAdvancedParagraphBreakingEnabled() ||
            node->GetNumColumns() > 1) {
            return nullptr;
        }
        made = const_cast<iConstElement*>(next)->AsMutable(state.m_previous, &state.m_child_ctx);
        state.m_next_child = made;
    }
    auto* group = dynamic_cast<MutableElementGroup*>(made);
    return group != nullptr && group->m_advanced_breaking && group->m_num_columns <= 1 ? group
                                                                                       : nullptr;
}

// How far the feed was filled before a child, to take back what a child that was not placed
// recorded.
struct FeedMark {
    std::size_t m_records;
    iMutableElement* m_last_lines;
    std::optional<PlacementContext> m_last_lines_context;
    bool m_table_seen;
};

FeedMark MarkOf(const BreakFeed& feed) {
    return FeedMark{feed.m_records.Records().size(), feed.m_last_lines, feed.m_last_lines_context,
                    feed.m_table_seen};
}

void RewindTo(BreakFeed& feed, const FeedMark& mark) {
    feed.m_records.Truncate(mark.m_records);
    feed.m_paths.resize(std::min(feed.m_paths.size(), mark.m_records));
    feed.m_last_lines = mark.m_last_lines;
    feed.m_last_lines_context = mark.m_last_lines_context;
    feed.m_table_seen = mark.m_table_seen;
}

// The record of the group's child `index`; a group that feeds another's records names its own
// place there as the child and keeps the path below it.
void PushRecord(BreakFeed& feed, const MutableElementGroup& group, std::int32_t index,
                BreakRecord record) {
    std::vector<std::int32_t> path;
    if (group.m_shared_records != nullptr && !group.m_feed_path.empty()) {
        record.m_child_index = group.m_feed_path.front();
        path.assign(group.m_feed_path.begin() + 1, group.m_feed_path.end());
        path.push_back(index);
    } else {
        record.m_child_index = index;
    }
    feed.m_records.Push(record);
    feed.m_paths.push_back(std::move(path));
}

// How deep inside the named child a break before record `at` lies: 0 when the record is the
// first of that child (the child moves whole), else one more than the depth of the path it
// shares with the record before it (the nested child that starts with the record moves whole).
std::size_t MovedDepth(const BreakFeed& feed, std::size_t at) {
    const std::vector<BreakRecord>& records = feed.m_records.Records();
    if (at == 0 || records[at - 1].m_child_index != records[at].m_child_index) {
        return 0;
    }
    const std::vector<std::int32_t>& before = feed.m_paths[at - 1];
    const std::vector<std::int32_t>& path = feed.m_paths[at];
    std::size_t shared = 0;
    while (shared < before.size() && shared < path.size() && before[shared] == path[shared]) {
        ++shared;
    }
    return std::min(shared + 1, path.size());
}

// Limits the next placement of a restarted child to `lines`: a paragraph's lines, a table's
// rows from its current one; any other child places as it will.
void LimitLines(iMutableElement& element, std::uint32_t lines) {
    if (auto* source = dynamic_cast<iBreakRecordSource*>(&element)) {
        source->SetLineLimit(lines);
    } else if (MutableTable* table = element.As<MutableTable>();
               table != nullptr && table->m_row_cursor != nullptr) {
        MutableTableRow& rows = *table->m_row_cursor;
        rows.m_row_limit = rows.m_current_row + lines;
    }
}

// Places the state's next child as the last before the break: when nothing of it continues,
// the children after it follow out of band, since the choice broke the page after it.
void PlaceBeforeBreak(MutableElementGroup& group, GroupChildPlacer& placer, PlacementState& state,
                      ResultBox& box) {
    if (!PlaceContentForNodeChild(group, placer, state) || state.m_next_child == nullptr ||
        box.HasOverstackNext()) {
        return;
    }
    if (iMutableElement* rest = MakeNextChild(state)) {
        group.SendOutOfBand(state, box, rest);
    }
}

// The child where the enclosing group's choice stops this group: a nested group on the way is
// stopped further down and placed; the child itself moves whole to the next page (no lines) or
// is placed with its lines. What follows it continues out of band.
void PlaceStoppedChild(MutableElementGroup& group, GroupChildPlacer& placer, PlacementState& state,
                       ResultBox& box, const std::vector<std::int32_t>& path, std::uint32_t lines) {
    iMutableElement* element = MakeNextChild(state);
    if (element == nullptr) {
        return;
    }
    state.m_next_child = element;
    if (path.size() > 1) {
        if (auto* nested = dynamic_cast<MutableElementGroup*>(element)) {
            nested->m_stop_path.assign(path.begin() + 1, path.end());
            nested->m_stop_lines = lines;
        }
    } else if (lines == 0) {
        group.SendOutOfBand(state, box, element);
        return;
    } else {
        LimitLines(*element, lines);
    }
    PlaceBeforeBreak(group, placer, state, box);
}

// Chooses where the page breaks by the records of the group and of the nested groups that fed
// them, and restarts there: the named child is placed again from its snapshot, limited to the
// lines the choice leaves it or moved whole to the next page; a choice inside a nested group
// places that group again with a stop at the child the choice names.
void DecideAndRestart(MutableElementGroup& group, GroupChildPlacer& placer, PlacementState& state,
                      PlacementContext& context, ResultBox& box, const BreakFeed& feed,
                      std::vector<Snapshot>& snapshots, std::uint32_t flags_before) {
    PaginationContext& pagination = context.GetPaginationContext();
    const BreakRecordList& records = feed.m_records;
    iMutableElement* last_lines = feed.m_last_lines;
    auto* last_source = dynamic_cast<iBreakRecordSource*>(last_lines);
    if (!box.HasOverstackNext() || (last_source != nullptr && last_source->IsFinal())) {
        const bool last_completes = !records.Records().empty() &&
                                    records.Records().back().m_break_line + 1 ==
                                        static_cast<std::int64_t>(records.Records().back().m_lines);
        if (!records.AnyBroke() || last_completes) {
            return;
        }
    }
    const std::uint32_t bits = context.m_axis_state[0] | context.m_axis_state[1];
    BreakChoiceInput input;
    // A group placed first in its area, forced there as the area's first element, has nothing
    // before it to break after: moving its first child whole would leave the next area as it
    // found this one.
    input.m_start_free =
        (bits & kStartFree) != 0 ||
        context.CheckState(context.m_primary_direction, PlacementContext::kForceFirst);
    input.m_may_drop = (bits & kNoDrop) == 0;
    if (last_source != nullptr && !last_source->IsFinal()) {
        PlacementContext trial = *feed.m_last_lines_context;
        input.m_trial_lines =
            TrialLineCount(*last_lines, last_source->GetBreakRecord().m_widow_limit, trial, box);
    }
    if (last_source == nullptr || (!last_source->IsFinal() && input.m_trial_lines == 0)) {
        const bool older = pagination.GetDocument().GetEmulationVersion() < kNewerVersion;
        input.m_first_only = older && feed.m_table_seen;
    }
    const BreakChoice choice = ChooseBreak(records, input);
    auto at = std::find_if(snapshots.rbegin(), snapshots.rend(), [&](const Snapshot& s) {
        return s.m_child_index <= choice.m_child_index && s.m_element != nullptr;
    });
    if (choice.m_child_index == -1 || at == snapshots.rend()) {
        return;
    }
    Snapshot& restart = *at;
    // The path inside a nested group applies only to the nested group's own snapshot.
    std::vector<std::int32_t> inner;
    if (restart.m_child_index == choice.m_child_index && choice.m_record >= 0) {
        const std::size_t record = static_cast<std::size_t>(choice.m_record);
        inner = feed.m_paths[record];
        if (choice.m_lines == 0) {
            inner.resize(MovedDepth(feed, record));
        }
    }
    group.m_save_count = restart.m_child_index;
    for (std::size_t k = static_cast<std::size_t>(restart.m_child_index);
         k < group.m_elements.size(); ++k) {
        group.m_elements[k]->m_box.DiscardContentBlock();
    }
    iMutableElement* element = const_cast<iConstElement*>(restart.m_element)
                                   ->AsMutable(restart.m_previous, &restart.m_child_ctx);
    restart.m_element = nullptr;
    DetachFromPrev(element);
    if (element != nullptr && element->Next() == nullptr && restart.m_following != nullptr) {
        // The children after the copy are those that followed the child it was taken of.
        DetachFromPrev(restart.m_following);
        element->SetSibling(restart.m_following);
    }
    box.Block().m_extents = restart.m_extents;
    box.Block().m_padding_extents = restart.m_padding;
    pagination.m_placement = restart.m_page;
    // The lines placed since the snapshot are gone: a paragraph placed again sees the page's
    // line count as it was (a break before it is met only after lines of the page), and its
    // note references count once.
    pagination.RestoreCounts(restart.m_counts);
    state.m_child_ctx = restart.m_child_ctx;
    state.m_child_index = restart.m_child_index;
    group.m_column_advance[0] = restart.m_column_advance[0];
    group.m_column_advance[1] = restart.m_column_advance[1];
    // What went out of band after the child is placed again.
    box.m_overstack_next = nullptr;
    box.m_flags &= ~ResultBox::kOOBContent;
    group.m_overstack_node = nullptr;
    group.m_overstack_tail = nullptr;
    if (element != nullptr && inner.empty() && choice.m_lines == 0) {
        // The child moves whole to the next page.
        group.SendOutOfBand(state, box, element);
    } else if (element != nullptr) {
        if (inner.empty()) {
            LimitLines(*element, choice.m_lines);
        } else if (auto* nested = dynamic_cast<MutableElementGroup*>(element)) {
            nested->m_stop_path = inner;
            nested->m_stop_lines = choice.m_lines;
        }
        state.m_previous = nullptr;
        state.m_next_child = element;
        PlaceBeforeBreak(group, placer, state, box);
    }
    if (choice.m_child_index == 0 && inner.empty() && choice.m_lines == 0 &&
        (flags_before & kRestartFlag) == 0) {
        box.m_flags &= ~kRestartFlag;
    }
}

}  // namespace

BreakRecord TableBreakRecord(const MutableTable& table, const TableStart& start, bool first_record,
                             bool older) {
    const SimpleTable& node = table.Table();
    const std::uint32_t total = node.NumRows();
    const std::uint32_t end =
        table.m_row_cursor != nullptr ? std::min(table.m_row_cursor->m_current_row, total) : total;
    const std::uint32_t first = std::min(start.m_first_row, end);
    BreakRecord record;
    record.m_lines = total - first;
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
    record.m_keep_with_next = end > first && AttachedToNext(node, end - 1);
    record.m_break_line = -1;
    return record;
}

void PlaceWithBreakRules(MutableElementGroup& group, PlacementContext& context, ResultBox& box) {
    if (!GroupFitCheck(group, context, box)) {
        return;
    }
    PaginationContext& pagination = context.GetPaginationContext();
    const std::uint32_t flags_before = box.m_flags;
    PlacementState state(context);
    state.Init(group, group.FirstChild(), context, box, StringRef());
    GroupChildPlacer placer(group);
    BreakFeed own;
    const bool feeds = group.m_shared_records != nullptr;
    BreakFeed& feed = feeds ? *group.m_shared_records : own;
    // A stop set by the enclosing group's choice applies to this placement only.
    std::vector<std::int32_t> stop_path;
    stop_path.swap(group.m_stop_path);
    std::vector<Snapshot> snapshots;
    const bool older = pagination.GetDocument().GetEmulationVersion() < kNewerVersion;
    while (state.m_next_child != nullptr && !pagination.IsCancelled()) {
        const std::int32_t index = state.m_child_index;
        if (!stop_path.empty() && index == stop_path.front()) {
            PlaceStoppedChild(group, placer, state, box, stop_path, group.m_stop_lines);
            break;
        }
        MutableElementGroup* nested = FeedingGroup(state);
        Snapshot snapshot(state, box.Block(), pagination, group);
        iMutableElement* made = MutableOf(state.m_next_child);
        snapshot.m_element = made != nullptr ? made->Clone(context, nullptr) : state.m_next_child;
        snapshot.m_following = made != nullptr ? made->Next() : nullptr;
        snapshots.push_back(snapshot);
        const TableStart table_start = TableStartOf(made);
        const FeedMark mark = MarkOf(feed);
        if (nested != nullptr) {
            nested->m_shared_records = &feed;
            nested->m_feed_path = feeds ? group.m_feed_path : std::vector<std::int32_t>();
            nested->m_feed_path.push_back(index);
        }
        const bool placed = PlaceContentForNodeChild(group, placer, state);
        if (nested != nullptr) {
            nested->m_shared_records = nullptr;
            nested->m_feed_path.clear();
            // What a nested group that could not be placed recorded is not on the page.
            if (!placed) {
                RewindTo(feed, mark);
            }
        }
        iMutableElement* child = state.m_previous;
        if (placed && nested == nullptr && child != nullptr && !IsBlank(*child)) {
            BreakRecord record;
            if (auto* source = dynamic_cast<iBreakRecordSource*>(child)) {
                record = source->GetBreakRecord();
                feed.m_last_lines = child;
                feed.m_last_lines_context = context;
            } else if (const MutableTable* table = child->AsConst<MutableTable>()) {
                record =
                    TableBreakRecord(*table, table_start, feed.m_records.Records().empty(), older);
                feed.m_table_seen = true;
            }
            PushRecord(feed, group, index, record);
        }
        if (!placed) {
            break;
        }
    }
    // A group that feeds another's records, or that its enclosing group stopped, leaves the
    // decision to that group.
    if (!feeds && stop_path.empty()) {
        DecideAndRestart(group, placer, state, context, box, feed, snapshots, flags_before);
    }
    for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) {
        DestroyCopy(*it);
    }
    if (state.m_child_index > 0) {
        group.CanPostPosition(context, box);
    }
}

}  // namespace Layout
}  // namespace qel
