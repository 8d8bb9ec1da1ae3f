// The placement of a group's children under break rules: every child is placed after a snapshot
// of the state before it and recorded after it; when the page ends, the break choice may rewind
// the group to a child and place it again with a line limit, or move it whole to the next page.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Layout/FlowDocument/Blocks/GroupBreakRules.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

class iMutableElement;
class MutableElementGroup;
class MutableTable;
class ResultBox;

// The break records of one group page, with what the group that decides on them needs besides.
// A nested group with break rules feeds the records of the group it is placed in: its records
// name the nested group as the child (so that a restart places the nested group again from its
// own snapshot) and keep the path of child indices inside it down to the child they came from.
struct BreakFeed {
    BreakRecordList m_records;
    // Per record: the child indices below the child it names; empty for a child of the group
    // that decides.
    std::vector<std::vector<std::int32_t>> m_paths;
    // The last paragraph classified, and the context of the group that placed it.
    iMutableElement* m_last_lines = nullptr;
    std::optional<PlacementContext> m_last_lines_context;
    bool m_table_seen = false;
};

// Where a table's rows stood before the table was placed on a page: its row cursor's row and
// row limit.
struct TableStart {
    std::uint32_t m_first_row = 0;
    std::uint32_t m_row_limit = 0;
};

// The break facts of a table whose rows from `start` up to its row cursor were placed on the
// page: its rows from there to the end count as lines, the page's last row not attached to the
// next ends the orphans (the page's last row when every row is attached, which also keeps the
// table together), the rows after it are the widows, and a last row attached to the next keeps
// the table with what follows. An older document (`older`) also keeps its first record together
// when the page's rows end at the row limit the table had.
BreakRecord TableBreakRecord(const MutableTable& table, const TableStart& start, bool first_record,
                             bool older);

// The group's fit check, its children placed with break records while the pagination is not
// cancelled (asked before each child), the break choice and the restart it asks for, then the
// positioning after sizing when a child was placed.
void PlaceWithBreakRules(MutableElementGroup& group, PlacementContext& context, ResultBox& box);

}  // namespace Layout
}  // namespace qel
