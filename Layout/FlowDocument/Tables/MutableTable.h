// The layout-time table: the element a table node becomes when placement reaches it, its row
// cursor, and the context that the table, the cursor and their copies share while the table is
// placed (column widths, the rows placed so far).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Tables/ColumnWidths.h"
#include "Layout/FlowDocument/TypeMask.h"

namespace qel {
namespace Layout {

class MutableTableRow;
class SimpleTable;
struct PlacementState;
struct TableRetryEntry;

// A placed row: its top and bottom below the start of the rows' area on the page, and its
// horizontal offset.
struct TableRowRecord {
    std::int32_t m_top = 0;
    std::int32_t m_bottom = 0;
    std::int32_t m_offset = 0;
};

// Shared by reference between a table element, its row cursor and the cursor's copies; a copy
// of the table takes a deep copy. All fields start at zero or empty.
struct SharedTableContext {
    // One width per column, in layout units, filled by the table's placement.
    FlexVector<std::int32_t, 16> m_column_widths;
    std::int32_t m_total_width = 0;
    std::int32_t m_indent_offset = 0;
    // One record per row placed on the page, in order.
    FlexVector<TableRowRecord, 16> m_row_records;
    // A saved count of row records: the records of the repeated header rows on the page; a
    // withdrawal of rows cuts the records back to it.
    std::int32_t m_record_mark = 0;
    // Set from the paragraph before the table when it is made; read by the row cursor's keep
    // test.
    bool m_keep = false;
};

// The layout-time element of a table node. It places the table's rows through its row cursor,
// which exists once per table rather than once per row.
class MutableTable final : public COWElement<SimpleTable>, public iColumnWidthTable {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableTable;
    static constexpr std::int32_t kPoolPosition = eTablePool;

    // A table element over the node, with a fresh shared context and a row cursor made in the
    // context's row pool; the keep flag is read from `previous` when it is a paragraph.
    MutableTable(ObjectPool& pool, PlacementContext& context, SimpleTable& table,
                 iConstElement* previous = nullptr);
    // The copy of Clone: same node, directions, row cursor and rows placed; a deep copy of the
    // shared context.
    MutableTable(ObjectPool& pool, PlacementContext& context, const MutableTable& other,
                 iConstElement* previous);
    ~MutableTable() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // None: the rows are reached through the row cursor, not as children.
    const iConstElement* FirstChild() const override { return nullptr; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Marks the row cursor and what it holds.
    void KeepChildrenAlive() override;
    // A row that cannot be placed for want of height ends the table's rows on the page: the
    // table goes on from its row cursor on the next page. Gives none.
    const iConstElement* HandleNonPlacement(PlacementState& state, ResultBox& child) override;
    // A row split at the page end: its continuation becomes the row cursor and the table goes
    // on on the next page. Gives none.
    const iConstElement* HandleOOBContent(PlacementState& state, ResultBox& parent,
                                          ResultBox& child, std::int32_t index) override;
    // The table's placement across pages.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    // What the column widths ask of the table.
    SimpleTable& SourceTable() const override { return GetNode(); }
    std::int32_t MeasureCellMinWidth(SimpleTableCell& cell, bool first, bool last,
                                     PlacementContext& context, ResultBox& box) override;
    std::int32_t MeasureCellPreferredWidth(SimpleTableCell& cell, bool first, bool last,
                                           PlacementContext& context, ResultBox& box) override;
    std::int32_t LegacyFirstCellInset(const PlacementContext& context) const override;
    std::int32_t LegacyLastCellInset(const PlacementContext& context) const override;

    // Fills the state in which the rows are placed: one level below `context`, the room after
    // the table box's margins shifted by the indent offset, the cell spacing pending on every
    // side, rows positioned and completed at once.
    void MakeRowPlacementState(PlacementState& state, const iConstElement* first_row,
                               PlacementContext& context, ResultBox& table_box, StringRef tag);

    SimpleTable& Table() const { return GetNode(); }
    SharedTableContext& Shared() const { return *m_shared; }
    const std::shared_ptr<SharedTableContext>& SharedRef() const { return m_shared; }

    // The context's primary and secondary directions when the element was made.
    std::uint8_t m_directions[2];
    // The row cursor (none only while it is made).
    MutableTableRow* m_row_cursor = nullptr;
    // Rows placed by this table element.
    std::uint32_t m_rows_placed = 0;

private:
    // Whether the shared context holds column widths, taken from the width cache of a measuring
    // placement in the same context when it had none.
    bool LookupCachedWidths(const PlacementContext& context);
    // Fixes the column widths and keeps them in (measuring) or drops them from the width cache.
    void FixColumnWidths(PlacementContext& context, ResultBox& box);
    // One attempt to place rows on the page; leaves candidates in `retries` when the attempt
    // must be made again lower down.
    void TryPlaceTableContent(ResultBox& box, PlacementContext& context,
                              std::vector<TableRetryEntry>& retries);

    std::shared_ptr<SharedTableContext> m_shared;
};

// The alignment code of the table's style, with 1 and 3 and with 4 and 5 swapped for a
// right-to-left table.
std::int32_t TableAlignmentCode(const SimpleTable& table);

}  // namespace Layout
}  // namespace qel
