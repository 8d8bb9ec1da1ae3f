// The row cursor of a layout-time table: one element per table that walks the table's rows,
// placing the row at its index (after the repeated header rows at the top of a page) with its
// cells side by side, and the preparation of those cells (widths, spacing, merges) before.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/TypeMask.h"

namespace qel {
namespace Layout {

class ContentBlock;
class MutableBox;
class SimpleTable;
class SimpleTableCell;
struct CellArrayEntry;
struct SharedTableContext;

// Row flags of a table row (flag n is bit n - 1 of the row's flag set) that row placement reads.
enum TableRowFlag : std::uint32_t {
    eRowIsRepeatedHeader = 2,
    eRowCantSplit = 3,
    eRowAttachedToNext = 4,
    eRowIsHeader = 5,
};

// A column of the row with its content marker: 1 for a merged cell or one with text content,
// 0 otherwise. Ordered by marker, then column.
struct RowCellEntry {
    std::int32_t m_column = 0;
    std::int32_t m_marker = 0;
};
inline bool operator<(const RowCellEntry& a, const RowCellEntry& b) {
    return a.m_marker != b.m_marker ? a.m_marker < b.m_marker : a.m_column < b.m_column;
}
inline bool operator==(const RowCellEntry& a, const RowCellEntry& b) {
    return a.m_marker == b.m_marker && a.m_column == b.m_column;
}

// A cell box saved for positioning once the row's height is known.
struct SavedRowCell {
    std::int32_t m_reserved = 0;
    ResultBox m_box;
};

// The row cursor. A row that does not fit stays at its index and names the cursor as its box's
// out-of-band element, so that the table carries it to the next page. Broken rules raise
// Layout::LayoutAssertException.
class MutableTableRow final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableTableRow;
    static constexpr std::int32_t kPoolPosition = eTableRowPool;

    // A cursor at row 0 of `table` with one continuation box and one cell box per column; the
    // repeated header rows are counted unless the context lies inside a table cell. `shared`
    // may be empty: the cursor then writes no row records and never keeps attached rows apart.
    MutableTableRow(ObjectPool& pool, PlacementContext& context, SimpleTable& table,
                    std::shared_ptr<SharedTableContext> shared);
    // The copy of Clone: the row state, the merge map and the cell boxes copied, the shared
    // context shared, nothing saved, no header cursor.
    MutableTableRow(ObjectPool& pool, PlacementContext& context, const MutableTableRow& other);
    // Discards the incomplete saved boxes.
    ~MutableTableRow() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // The head of the current row's cell chain.
    const iConstElement* FirstChild() const override { return m_first_cell; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // A cell that overflows the page either splits the row (the rest of the cell continues on
    // the next page) or pushes the whole row there.
    const iConstElement* HandleOOBContent(PlacementState& state, ResultBox& parent,
                                          ResultBox& child, std::int32_t index) override;
    // Marks the continuation boxes, the cell boxes and the header cursor.
    void KeepChildrenAlive() override;
    // Places the current row, or a group of attached rows, into the box.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    // One row into `box`: the repeated headers first at the top of a page, then the fit test,
    // the cells and the row record. `group_start` is 0 or 1 for a row of a group (1 for its
    // first), 2 or 3 for the continuation of vertically merged cells.
    void PlaceContentInner(PlacementContext& context, ResultBox& box, ResultBox* vmerge_box,
                           std::int32_t group_start);
    // The cells of the current row, side by side, each saved for positioning.
    void PlaceRowCells(PlacementContext& context, ResultBox& box, StringRef tag);
    // Places, for the next page, what remains of the vertically merged cells (layout mode 1).
    void PlaceMergedContinuation(PlacementContext& context, ResultBox& box, bool flag,
                                 const CellArrayEntry* cells);

    // Saves the cell's box at `index` (the entry must be empty); gives its block.
    ContentBlock& SaveChildBox(ResultBox& box, std::uint32_t index);
    // The saved box at `index`, which must still hold its block.
    ResultBox& GetSavedChild(std::uint32_t index);
    // Unlinks the cell boxes, drops the chain and discards the saved boxes.
    void ClearSavedChildren();

    // The pre-move of a placed cell on the axes flagged in `axes` (horizontal, vertical): across
    // by the row's horizontal cell shift; down by its vertical cell shift from the top of the
    // room of `context`, the cell's top margin collapsed into the allowance there. The block
    // moves back by as much after its content.
    void ApplyRowPreMove(const bool (&axes)[2], const PlacementContext& context,
                         ResultBox& cell) const;

    // Every column whose cell ends in the current row gets `top` as its cell top.
    void SetCellTops(std::int32_t top);
    // The cell top of the column of the cell at `index` of the row's cell chain, 0 for none.
    std::int32_t CellTopOf(std::int32_t index) const;
    // The largest cell top among the columns whose cell ends in the current row, 0 for none.
    std::int32_t MaxEndingCellTop() const;
    // The current row's height on the continuation boxes of the merges that end in it.
    void SetMergedContinuationHeights(PlacementContext& context);
    // Readies the header cursor for a new page; false when the table repeats no header rows.
    bool PrepareHeaderCursor(PlacementContext& context);
    // "<<TR::" row ">>", then "{spacer_cols:[" c ";" ... "]}" for the columns of the current
    // row without a cell or with a spacer cell.
    std::string MakeRowTag() const;

    bool CurrentRowAttachedToNext() const;
    bool PreviousRowAttachedToCurrent() const;
    bool CurrentRowCantSplit() const;

    // Cell preparation. Gives the cells of the row their widths from the columns they span,
    // their height, borders, paddings and content; merged cells are set up, passed over or
    // replaced by an empty meta node by `kind` (1 an ordinary row, 2 and 3 the placements that
    // carry vertical merges on).
    void PrepareCells(PlacementContext& context, ResultBox& box, const CellArrayEntry* entries,
                      std::int32_t kind);
    // Orders the prepared cells into the chain the row places: marker 0 cells first, then the
    // merged cells and those with text content, each in column order.
    void ChainCells(PlacementContext& context);
    // The row's horizontal offset by its alignment.
    std::int32_t AlignmentOffset(const PlacementContext& context) const;
    // A column's width in layout units: the precomputed one when the table has them, else from
    // the column's width value.
    std::int32_t ColumnWidthUnits(const PlacementContext& context, std::uint32_t column) const;
    // The cell node's size, scalability, box settings and paddings on the inner cell box, and a
    // border that holds only a background of gradient or image.
    static void InitCellBox(MutableBox& box, const SimpleTableCell& cell);

    SimpleTable& Table() const { return *m_table; }
    SharedTableContext* Shared() const { return m_shared.get(); }

    SimpleTable* m_table;
    std::shared_ptr<SharedTableContext> m_shared;
    // Per column: the inner box, which holds the rest of a vertically merged cell or of a cell
    // split at a page end; and the cell box, the cell's slot in the row.
    FlexVector<MutableBox*, 8> m_continuation_boxes;
    FlexVector<MutableBox*, 8> m_cell_boxes;
    // The columns whose content continues from a split, recorded between placements.
    FlexVector<RowCellEntry, 8> m_continued_columns;
    // The content of vertical merges in progress, by (column, marker).
    std::map<std::pair<std::int32_t, std::int32_t>, const iConstElement*> m_merge_map;
    // The prepared cells of the row, by their index in the row's cell chain.
    FlexVector<RowCellEntry, 8> m_pending_columns;
    std::uint32_t m_current_row = 0;
    // When not 0, the cursor stops on the page once the row index reaches it (and clears it).
    std::uint32_t m_row_limit = 0;
    // The current row's top below the start of the rows' area on the page.
    std::int32_t m_row_offset = 0;
    // Per axis (horizontal, vertical), set while the cells are positioned.
    std::int32_t m_pending_block_shift[2] = {0, 0};
    const iConstElement* m_first_cell = nullptr;
    std::vector<std::unique_ptr<SavedRowCell>> m_saved_elements;
    std::int32_t m_saved_count = 0;
    // The widest drawn bottom border of the current row's cells.
    std::int32_t m_bottom_border_allowance = 0;
    // The page number when the cursor was last placed.
    std::int32_t m_page_identity = 0;
    std::uint32_t m_rows_placed_on_page = 0;
    // The leading rows that repeat at the top of each page.
    std::uint32_t m_header_row_count = 0;
    MutableTableRow* m_header_cursor = nullptr;
    // Per column: the content marker and the width the cell spans, in layout units.
    FlexVector<std::uint8_t, 8> m_column_markers;
    FlexVector<std::int32_t, 8> m_spanned_widths;
    // Per column: the top of the cell on the page, and the height that a merge carries on to
    // the next page.
    FlexVector<std::int32_t, 8> m_cell_tops;
    FlexVector<std::int32_t, 8> m_merge_heights;
    std::int32_t m_alignment_offset = 0;
    bool m_prepare_row = true;
    bool m_grouping_off = false;
    // The row has a vertical merge's first row, one of its rows, its last row.
    bool m_has_vstart = false;
    bool m_has_vmerged = false;
    bool m_has_vend = false;
    bool m_row_deferred = false;
    std::int32_t m_deferred_row_index = 0;
    // The float clearance of the row's cells.
    std::int32_t m_base_horizontal_shift = 0;
    bool m_float_search = false;
    std::int32_t m_horizontal_cell_shift = 0;
    std::int32_t m_vertical_cell_shift = 0;
    std::int32_t m_extra_horizontal_shift = 0;
    // The row was withdrawn for a retry of the table.
    bool m_withdrawn = false;

private:
    // The outer extent of a set-up cell's border: the room its content may take beyond the
    // cell in the older layout modes.
    void SetCellOuterExtent(PlacementContext& context, MutableBox& inner,
                            const SimpleTableCell& cell, std::uint32_t entry,
                            std::uint32_t last_marked);
    // Places the repeated header rows at the top of the rows' area through the header cursor,
    // until one does not fit in `avail`.
    void PlaceHeaderRows(PlacementContext& context, ResultBox& box, std::int64_t avail);
    void ResetCellTops(std::int32_t top);
    bool CellEndsInRow(std::uint32_t column) const;
};

// Whether some element below the node has a floating box.
bool HasFloatingDescendant(const iConstElement& node);

// Grows the row's block to hold a placed cell's full extent (hard extent and margin on both
// sides) on each axis: across from the row's origin, and down from the cell's column cell top
// `cell_top`, since a cell's block starts at its own origin while the row's block reaches from
// the top of the rows' area, so that the row offset after a row is its block's height.
void GrowRowToCell(ResultBox& row, const ResultBox& cell, std::int32_t cell_top);

// Positions the saved cells of the row once the row is sized, on both axes, with the search for
// a position clear of floats (and the row's withdrawal when there is none). Gives `box`.
ResultBox& PostPositionRowCells(MutableTableRow& row, PlacementContext& context, ResultBox& box);

}  // namespace Layout
}  // namespace qel
