// The table node: its rows in order, one width per column and one height per row, the grid of
// cell entries that records which cell covers each position, the default cell of positions
// without a cell of their own, the table-level settings and styles, and the operations that
// place, merge, split and find cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Styles/SimpleTableStyle.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"

namespace qel {

class WorkerVar;

namespace Layout {

class FrugalBoxBorderManager;
class SimpleTableCell;
class SimpleTableRow;
class SimpleTemplateNode;
struct TemplateFillContext;

// A cell that formats the cells of one position class of a table (the first row, banded
// columns and so on), in no grid position; `used` tells whether the class is in use.
struct PositionalPrototype {
    SimpleTableCell* m_cell = nullptr;
    bool m_used = false;
};

// The 13 prototypes of a table, shared by its copies: 0 to 3 the corners (top-left, top-right,
// bottom-left, bottom-right), 4 the header row, 5 the last row, 6 the first column, 7 the last
// column, 8 and 9 even and odd banded columns, 10 and 11 even and odd banded rows, 12 the
// interior. Destroying the list destroys the cells, the last first.
class PositionalPrototypes {
public:
    static constexpr std::uint32_t kCount = 13;

    explicit PositionalPrototypes(BasicAllocator& allocator) : m_allocator(allocator) {}
    PositionalPrototypes(const PositionalPrototypes&) = delete;
    PositionalPrototypes& operator=(const PositionalPrototypes&) = delete;
    ~PositionalPrototypes();

    PositionalPrototype& At(std::uint32_t index) { return m_items[index]; }
    const PositionalPrototype& At(std::uint32_t index) const { return m_items[index]; }

private:
    friend class SimpleTable;
    BasicAllocator& m_allocator;
    PositionalPrototype m_items[kCount];
};

// A rectangle of cells with its own border style: the position in the list, the range and the
// style (whose parent answers its unset inside lines).
struct RangeBorderStyle {
    std::uint32_t m_index = 0;
    TableRange2D m_range;
    std::unique_ptr<SimpleTableStyle> m_style;
};

// The result of the checks before a merge: the range clipped to the table and whether no cell
// crosses its edges.
struct PreMergeResult {
    TableRange2D m_range;
    bool m_ok = false;
};

class SimpleTable final : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleTable;

    // A table made in `parent` with an empty grid, a paragraph style of the document's manager,
    // an id of the document and a border store of its own.
    explicit SimpleTable(iContentNodeBase& parent);
    // The default row and cell, then the rows with their cells, then the rest.
    ~SimpleTable() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLeaf() const override { return false; }
    // Placement of tables comes with the layout-time table: none, or a null element when
    // skipped.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // A copy of the table in `target` at the position: its properties and column widths, and
    // unless option 0x2 its rows with their cells and the grid re-pointed to the copies.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;
    // 33, 63, 67, 142 to 146 as the table's settings (true); others to the content element.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 145 "ColumnWidths" and 146 "RowHeights" with an element index; -1 for one value.
    bool SetPropertyAt(std::uint16_t id, const PropertyValue& value, std::int32_t index) override;
    // 3 "Style" the table style, 136 "ParagraphStyle" the paragraph style, 81 "Borders" the
    // table style's box border (made, all four edges set); others to the content node.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // The table style's box border, none before it is made.
    const iBoxBorder* GetBorders() const override { return m_table_style.GetBoxBorder(); }
    iBoxBorder* GetBorders() override;
    iBoxBorder& GetOrCreateBorders(const iBoxBorder* copy_from) override;
    using iElementBorders::GetOrCreateBorders;

    // Rows and columns.
    // A new row at the position: mode 0 with an index (-1 the end), 1 before and 2 after a row.
    SimpleTableRow* AddRow(ChildPosition position);
    // The row at the index, none past the last.
    SimpleTableRow* GetRow(std::uint32_t index) const;
    std::uint32_t NumRows() const { return static_cast<std::uint32_t>(m_rows.size()); }
    std::uint32_t NumColumns() const { return m_cells.NumColumns(); }
    // Changes the column count, filling new columns with the default cell.
    void SetNumColumns(std::uint32_t count);
    // Appends rows up to `count` (never removes), their positions holding the default cell.
    void SetNumRows(std::uint32_t count);
    // The default cell, made with its row on first need.
    SimpleTableCell* DefaultCell();
    SimpleTableCell* GetDefaultCellIfMade() const { return m_default_cell; }
    // The insertion index of a position among the rows: mode 0 its index (negative counted from
    // the end, -1 the end), 1 the reference's index, 2 one more.
    std::uint32_t ChildPositionToIndex(ChildPosition position) const;
    // Mode 0: the row at the index of the row list (negative counted from the end, -1 the last
    // row), none outside; mode 2 the reference's next child; else its previous sibling.
    iContentElement* ChildAt(ChildPosition position) override;
    // A row that the row list names at its index goes with its grid row and height; every row
    // leaves the row styles; then the child is removed as from any node.
    void DeleteChild(iContentElement* element, iContentElement* previous) override;
    using iContentNodeBase::DeleteChild;

    // Sizes; lengths in points at the interface, layout units inside.
    // Raises "Cannot get row height. Outside of range" past the last height entry.
    double RowHeight(std::uint32_t row_index) const;
    std::int32_t RowHeightUnits(std::uint32_t row_index) const;
    // Splits `total` points over `num_rows` heights from `first_row_index`, summing exactly.
    void DistributeRows(double total, std::uint32_t first_row_index, std::uint32_t num_rows);
    void SetColumnWidth(std::uint32_t column_index, const WidthValue& width);
    WidthValue ColumnWidth(std::uint32_t column_index) const;
    void DistributeColumns(double total, std::uint32_t first_column_index,
                           std::uint32_t num_columns);
    void SetPreferredWidth(const WidthValue& width) { m_preferred_width = width; }
    WidthValue PreferredWidth() const { return m_preferred_width; }
    void SetDefaultRowHeight(double points);
    double DefaultRowHeight() const;
    std::int32_t DefaultRowHeightUnits() const { return m_default_row_height; }
    void SetDefaultColumnWidth(double points);
    double DefaultColumnWidth() const;
    void SetSpaceBefore(double points);
    double SpaceBefore() const;
    void SetSpaceAfter(double points);
    double SpaceAfter() const;
    // The height entries in layout units, one per row (negative: the default height).
    std::vector<std::int32_t>& HeightEntries() { return m_sizes_y; }
    const std::vector<std::int32_t>& HeightEntries() const { return m_sizes_y; }
    const std::vector<WidthValue>& ColumnWidths() const { return m_sizes_x; }

    // Styles and flags.
    // The table's paragraph style, shared by all its cells; none without a handle.
    iParagraphStyle* ParagraphStyle() const { return m_paragraph_style.Resolve(); }
    // Copies every property of `style` into the table's paragraph style.
    void SetParagraphStyle(const iParagraphStyle* style);
    SimpleTableStyle& TableStyle() { return m_table_style; }
    const SimpleTableStyle& TableStyle() const { return m_table_style; }
    // The style of rows without a style of their own; its parent is the table style.
    SimpleTableStyle& RowDefaultStyle() { return m_row_default_style; }
    const SimpleTableStyle& RowDefaultStyle() const { return m_row_default_style; }
    // The own style of a row, none when it has none.
    SimpleTableStyle* FindRowStyle(const SimpleTableRow* row) const;
    // The own style of a row, made empty (with the table style as parent) when missing.
    SimpleTableStyle& RowStyleFor(const SimpleTableRow* row);
    // Drops the own style of a row.
    void ForgetRowStyle(const SimpleTableRow* row) { m_row_styles.erase(row); }
    bool IsRightToLeft() const { return m_right_to_left; }
    void SetRightToLeft(bool on) { m_right_to_left = on; }
    bool AutoFitColumns() const { return m_auto_fit; }
    void SetAutoFitColumns(bool on) { m_auto_fit = on; }
    bool FirstColumnIsHeader() const { return m_first_column_header; }
    void SetFirstColumnIsHeader(bool on) { m_first_column_header = on; }
    void SetPadding(const PaddingX4& padding);
    const PaddingX4& GetPadding() const { return m_padding; }
    std::uint32_t GetTableId() const { return m_table_id; }
    // The table's structure tag: "<<Table::" id ">>".
    std::string StructTagText() const;
    // The store that the cells' borders share.
    const std::shared_ptr<FrugalBoxBorderManager>& GetBorderManager() const {
        return m_border_manager;
    }
    // The background of position (x, y) from its effective box border: its colour, gradient and
    // image; true when the colour's alpha is not 0 or a gradient or an image is there.
    bool CellBackground(std::uint32_t x, std::uint32_t y, std::uint32_t& color,
                        const GradientFill*& gradient, const ImageFill*& image) const;

    // Copying.
    // The flag word, paragraph style, spacing, column count, table style, direction, default
    // sizes, preferred width and auto-fit flag of `other`.
    void CopyTablePropertiesFrom(const SimpleTable& other);
    // CopyTablePropertiesFrom, then SetNumRows(other.NumRows()).
    void CopyFrom(const SimpleTable& other);

    // The grid.
    const CellArray& GetCellArray() const { return m_cells; }
    // The cell at (x, y), the default cell included; none outside the rows or for an empty entry.
    SimpleTableCell* GetCell(std::uint32_t x, std::uint32_t y) const;
    // As GetCell, but a position of the default cell first gets a cell of its own.
    SimpleTableCell* GetOrCreateCell(std::uint32_t x, std::uint32_t y);
    // None for the default cell, else the cell.
    SimpleTableCell* FilterDefaultCell(SimpleTableCell* cell) const;
    bool IsDefaultCell(const SimpleTableCell* cell) const {
        return cell != nullptr && cell == m_default_cell;
    }
    // The run [start, end) of entries of row y that hold the cell, scanned from before the hint
    // (kNoHint: the cell's column). Raises "row_start > 0" when no entry holds it.
    static constexpr std::uint32_t kNoHint = 0xFFFFFFFFu;
    std::pair<std::uint32_t, std::uint32_t> FindCellHorzRange(std::uint32_t y,
                                                              const SimpleTableCell* cell,
                                                              std::uint32_t hint) const;
    // The same along column x.
    std::pair<std::uint32_t, std::uint32_t> FindCellVertRange(std::uint32_t x,
                                                              const SimpleTableCell* cell,
                                                              std::uint32_t hint) const;
    // The horizontal and vertical merge that covers a position, from the flags.
    TableRange HorizontalCellSpan(std::uint32_t x, std::uint32_t y) const;
    TableRange VerticalCellSpan(std::uint32_t x, std::uint32_t y) const;
    // The height of a cell anchored at (x, y) in layout units: the sum of its rows, 0 for a
    // vertical continuation.
    std::int32_t CellHeight(std::uint32_t x, std::uint32_t y) const;
    // Puts the cell at (x, y) of row y (below the grid's row count); gives x.
    std::uint32_t PlaceCell(std::uint32_t y, std::uint32_t x, SimpleTableCell* cell,
                            const WidthValue& width);
    // Puts the cell over columns x to x + extra of row y; gives x.
    std::uint32_t PlaceHMergedCell(std::uint32_t y, std::uint32_t x, SimpleTableCell* cell,
                                   std::uint32_t extra, const WidthValue& width);
    // Puts the cell at the first empty column of row y over 1 + extra_columns columns and
    // 1 + extra_rows rows; with no extra rows the merge stays open for the rows added next.
    void PlaceVMergedCell(std::uint32_t y, SimpleTableCell* cell, std::uint32_t extra_columns,
                          std::uint32_t extra_rows, const WidthValue& width);
    // Carries the open vertical merges of the last row into the grid row after it.
    void GrowVMergedColumns();
    // Closes the open vertical merge of the cell in the last row.
    void FinalizeVMergedCell(const SimpleTableCell* cell);
    // The cell's width request: spanning ones are kept for the cell, others raise its column's
    // (percentage beats absolute beats auto; the larger value within a kind).
    void ApplyCellWidth(const SimpleTableCell* cell, bool spanning, const WidthValue& width);
    // The width request kept for a spanning cell, or none.
    const WidthValue* SpanningWidth(const SimpleTableCell* cell) const;
    // Every width request kept for a spanning cell, in no particular order.
    const std::unordered_map<const SimpleTableCell*, WidthValue>& SpanningWidths() const {
        return m_spanning_widths;
    }
    void SetSpanningWidth(const SimpleTableCell* cell, const WidthValue& width) {
        m_spanning_widths[cell] = width;
    }
    void ForgetSpanningWidth(const SimpleTableCell* cell) { m_spanning_widths.erase(cell); }
    // The cell covers the merge that covers (x, y), replacing the cell there.
    void ReplaceCell(SimpleTableCell* cell, std::uint32_t x, std::uint32_t y);
    // Empties every grid entry that holds the cell, wherever it lies.
    void ForgetCellEntries(const SimpleTableCell* cell);
    // Whether the table is being destroyed, so that its cells need not leave its grid one by one.
    bool IsTearingDown() const { return m_tearing_down; }
    // Empties every position of the cell and deletes it from its row; nothing for the default
    // cell.
    void DeleteCell(SimpleTableCell* cell);
    // The range clipped to the table, checked to start at a cell, hold the cell and end at the
    // far limit of a cell; ok when no cell crosses its edges.
    PreMergeResult DoPreMergeChecks(SimpleTableCell* cell, const TableRange2D& range);
    // Whether no cell crosses an edge of the range.
    bool CheckRangeEdges(const TableRange2D& range) const;
    // The cell covers the range (inside the grid), the cells there deleted.
    void MergeCellsSkipChecks(SimpleTableCell* cell, const TableRange2D& range,
                              const WidthValue& width);
    // Every position of the range (inside the grid) but the cell's anchor gets a new cell.
    void SplitCellsSkipChecks(SimpleTableCell* cell, const TableRange2D& range);
    // Gives the cell the range, which starts at its anchor: the range clipped to the grid; a
    // range of size 1 on one axis and the cell's size on the other, or the cell's own range,
    // splits it into single positions; a shrink on both axes splits first; any other range
    // merges.
    void SplitOrMergeCells(SimpleTableCell* cell, const TableRange2D& range);

    // Borders and positional formatting.
    // The edge drawn on a side of a position: the position's own edge, on an inner side without
    // cell spacing the stronger of it and the neighbour's facing edge when `collapse` is set; no
    // border inside a merged cell. With `outer` the side counts as an outer edge of the table:
    // the style's outer edge, not compared with a neighbour.
    const iBorder& CellBorder(std::uint32_t x, std::uint32_t y, std::uint8_t side, bool collapse,
                              bool outer = false);
    // The edge a position offers on a side by itself; `outer` is computed when false on entry
    // (the table's edge, spacer cells not counted).
    const iBorder& ResolveCellBorder(std::uint32_t x, std::uint32_t y, std::uint8_t side,
                                     bool& outer);
    // The edge the range border styles give a side of a position, no border when none does.
    const iBorder& RangeBorder(std::uint32_t x, std::uint32_t y, std::uint8_t side) const;
    // The box border whose background applies to a position.
    const iBoxBorder& EffectiveBoxBorder(std::uint32_t x, std::uint32_t y) const;
    // The range border styles whose range holds the position, the latest first.
    std::vector<const RangeBorderStyle*> RangeStylesAt(std::uint32_t x, std::uint32_t y) const;
    // A new range border style over the range (equal ranges give separate entries).
    SimpleTableStyle& AddRangeBorderStyle(const TableRange2D& range);
    std::uint32_t NumRangeBorderStyles() const {
        return static_cast<std::uint32_t>(m_range_styles.size());
    }
    // False (outputs untouched) past the last; else the range and the style of the entry.
    bool GetRangeBorderStyle(std::uint32_t index, TableRange2D& range,
                             const SimpleTableStyle*& style) const;
    // The prototype of a position class (index below 13), the list made on first need.
    PositionalPrototype& GetPositionalPrototype(std::uint32_t index);
    // Gives every cell, at its anchor, the background, edges and text colour, bold and italic of
    // the first applicable prototype that sets them, where the cell does not set them itself.
    void ApplyPositionalPrototypes();

    // Template data.
    // Fills the rows from `first_row` on, one array of values per row, from `first_column`.
    // Raises Layout::TemplateException for an element that is not an array.
    void TemplateTableCells(SimpleTemplateNode& node, std::uint32_t first_row,
                            std::uint32_t first_column, const WorkerVar& rows_data,
                            TemplateFillContext& context);
    // Replaces the template row by one copy per element of `rows_data`, placing each copy's cells
    // with their "col_span" and "row_span" and filling them; the template row is hidden. An
    // empty array drops the template row's grid row. Raises Layout::TemplateException; the
    // table stays consistent (no row entry of none, the template row keeps what no copy took).
    void TemplateInsertRows(SimpleTemplateNode& node, std::uint32_t template_row,
                            const WorkerVar& rows_data, TemplateFillContext& context);

    // Rows in the grid.
    // Opens `count` empty grid rows at the index (at most the row count): null row entries,
    // heights of 0, later rows and their anchored cells renumbered once.
    void OpenGridRow(std::uint32_t index, std::uint32_t count = 1);
    // Puts the row into the row list at its index (after OpenGridRow).
    void SetRowEntry(std::uint32_t index, SimpleTableRow* row) { m_rows[index] = row; }
    // Drops `count` grid rows, heights and row entries from the index (those that exist);
    // later rows renumbered once.
    void RemoveGridRow(std::uint32_t index, std::uint32_t count = 1);
    // The entries of grid row y.
    CellArrayEntry* GridRow(std::uint32_t y) { return m_cells.Row(y); }
    // Grows the grid and the column widths to `count` columns, the new ones empty and auto.
    void GrowColumnsTo(std::uint64_t count);

private:
    void EnsureDefaultCell();
    void DestroyDetached(iContentElement* element);
    // Gives every anchored cell of row y the row index y.
    void RenumberRowCells(std::uint32_t y);
    // Gives the rows from `first` on, and their anchored cells, their position in the list.
    void RenumberRowsFrom(std::size_t first);
    TableRange2D ClipToGrid(const TableRange2D& range) const;
    void SplitCell(SimpleTableCell* cell, const TableRange2D& current);

    SimpleTableCell* m_default_cell = nullptr;
    SimpleTableRow* m_default_row = nullptr;
    CellArray m_cells;
    std::vector<WidthValue> m_sizes_x;
    std::vector<std::int32_t> m_sizes_y;
    std::unordered_map<const SimpleTableCell*, WidthValue> m_spanning_widths;
    WidthValue m_preferred_width;
    std::int32_t m_default_row_height = 0;
    std::int32_t m_default_column_width = 0;
    std::vector<SimpleTableRow*> m_rows;
    StyleHandle m_paragraph_style;
    std::int32_t m_space_before = 0;
    std::int32_t m_space_after = 0;
    std::uint32_t m_table_id = 0;
    bool m_right_to_left = false;
    bool m_auto_fit = false;
    bool m_first_column_header = false;
    bool m_tearing_down = false;
    PaddingX4 m_padding;
    std::shared_ptr<FrugalBoxBorderManager> m_border_manager;
    std::unordered_map<const SimpleTableRow*, std::unique_ptr<SimpleTableStyle>> m_row_styles;
    SimpleTableStyle m_table_style;
    SimpleTableStyle m_row_default_style;
    std::shared_ptr<PositionalPrototypes> m_prototypes;
    std::vector<RangeBorderStyle> m_range_styles;
};

// Hides an element that has become empty (flag 0x0400); a table row also leaves its table's grid
// when the row list names it at its index, and stays a child of the table.
void HideTableRow(iContentElement& element);

}  // namespace Layout
}  // namespace qel
