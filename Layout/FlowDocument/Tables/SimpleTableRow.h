// The table row: a node whose children are the row's cells, with its table, its index in the
// table's grid and its row flags; its height, style and grid entries are kept by the table.
#pragma once

#include <cstdint>
#include <memory>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"

namespace qel {

class WorkerVar;

namespace Layout {

class SimpleTable;
class SimpleTableCell;
class SimpleTableStyle;
class SimpleTemplateNode;
struct TemplateFillContext;
class iTableStyle;

class SimpleTableRow final : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleTableRow;

    // A row made in `parent` for `table` at `index`.
    SimpleTableRow(iContentNodeBase& parent, SimpleTable* table, std::uint32_t index);
    // Leaves its table's row list, grid and row styles.
    ~SimpleTableRow() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLeaf() const override { return false; }
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // "NumColumns", "Height" and "RowFlags" where they differ from the table's defaults, the
    // style when it has a property of its own, then the node's properties.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // A copy in the target table at the position with copies of the cells; unless option 0x4
    // also its grid row, height and style there. None when the target is not a table.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;
    // 37 "Height", 143 "NumColumns", 147 "RowFlags" (true); others to the content element.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 3 "Style" the own style (made), 81 "Borders" its box border; others to the content node.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // The style's box border.
    const iBoxBorder* GetBorders() const override;
    iBoxBorder* GetBorders() override;
    iBoxBorder& GetOrCreateBorders(const iBoxBorder* copy_from) override;
    using iElementBorders::GetOrCreateBorders;

    // A new cell at the first free column.
    SimpleTableCell* AddCell(const WidthValue& width);
    // A new cell among the children at the position, the grid entries from its column on moved
    // one to the right.
    SimpleTableCell* InsertCell(ChildPosition position, const WidthValue& width);
    // The default cell put at the column.
    SimpleTableCell* AddDefaultCell(std::uint32_t column);
    // A new cell over `span` columns; raises "horizontal span must be at least 1" for 0.
    SimpleTableCell* AddHMergedCell(std::uint32_t span, const WidthValue& width);
    // A new cell as the first and last position of a horizontal merge.
    SimpleTableCell* BeginHMergedCell(const WidthValue& width);
    // Extends the row's last cell one column to the right; nothing for a row without cells.
    void ContinueHMergedCell();
    // A new cell over x_span columns and y_span rows; raises "x and y spans must be at least 1".
    SimpleTableCell* AddVMergedCell(std::uint32_t x_span, std::uint32_t y_span,
                                    const WidthValue& width);
    // A new cell over x_span columns whose rows grow with the rows added next.
    SimpleTableCell* BeginVMergedCell(std::uint32_t x_span, const WidthValue& width);
    // Closes the open vertical merge at the column of the table's last grid row; gives its cell
    // or none.
    SimpleTableCell* FinalizeVMergedCell(std::uint32_t column);
    SimpleTableCell* GetOrCreateCell(std::uint32_t column);
    SimpleTableCell* GetCell(std::uint32_t column) const;
    // The default cell put at each free column up to count - 1.
    void EnsureCells(std::uint32_t count);
    // EnsureCells(other's NumCells()), then other's border.
    void CopyRowFrom(const SimpleTableRow& other);
    // The leading occupied entries of the grid row.
    std::uint32_t NumCells() const;
    // The table's height of the row in points; SetHeight adds missing entries first.
    double Height() const;
    void SetHeight(double points);
    void SetRowFlag(std::uint32_t n) { m_flags |= Bit(n); }
    bool HasRowFlag(std::uint32_t n) const { return (m_flags & Bit(n)) != 0; }
    std::uint32_t RowFlags() const { return m_flags; }
    void SetRowFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t Index() const { return m_index; }
    void SetIndex(std::uint32_t index) { m_index = index; }
    SimpleTable* Table() const { return m_table; }
    // The own style, made when missing; its parent is the table style.
    SimpleTableStyle& MutableStyle();
    // The own style, else the table's default row style.
    const iTableStyle& Style() const;
    // Called after the row moved under `parent` (none: detached): the row's grid row, height
    // and style move there from its old table.
    void AttachToTable(iContentNode* parent);
    // Gives each cell anchored in this row from `first_column` on one item of `row_data` (the
    // empty value past its end) through a template node at the end of the cell's content, after
    // the cell's text runs are removed. Raises Layout::TemplateException "Template error: Not
    // enough table columns ..." for more items than the table has columns.
    void AutoFillRow(SimpleTemplateNode& node, const WorkerVar& row_data,
                     std::uint32_t first_column, TemplateFillContext& context);
    // A cell that the grid row holds at its column leaves the grid first: in each of its rows the
    // entries right of it move left over it (its entries are cleared when none lie right of it)
    // and the cells there are renumbered. Then the child is removed, given back
    // (DestroyRowChild) and the row reports a change.
    void DeleteChild(iContentElement* element, iContentElement* previous) override;
    using iContentNodeBase::DeleteChild;

private:
    static std::uint32_t Bit(std::uint32_t n) { return n >= 1 && n <= 32 ? 1u << (n - 1) : 0; }
    // The first empty entry of the grid row, the column count when none is.
    std::uint32_t FirstFreeColumn() const;
    // Gives each cell anchored in grid row y from the column on that column as its X.
    void RenumberCellsFrom(std::uint32_t y, std::uint32_t column);
    // A new cell of this row, not yet a child: `place` puts it into the grid, then it is
    // appended; a failed placement destroys it.
    template <typename tPlace>
    SimpleTableCell* MakePlacedCell(tPlace place);

    // Gives a removed child back to the document: nothing for one the row does not own (flag
    // 0x0040); an element that is not a node is reported removed; it is destroyed and its
    // memory freed.
    void DestroyRowChild(iContentElement* element);

    SimpleTable* m_table;
    // The style of a row without a table.
    std::unique_ptr<SimpleTableStyle> m_detached_style;
    std::uint32_t m_index;
    std::uint32_t m_flags = 0;
};

}  // namespace Layout
}  // namespace qel
