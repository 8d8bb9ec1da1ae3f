// The table cell: a box whose children are the cell's content, with its box settings, its top-left
// grid position, a compact border shared through its table's border store, its text direction,
// hidden sides and cell bits; its span, range and neighbours come from the table's grid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Styles/FrugalBoxBorder.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"

namespace qel {
namespace Layout {

class SimpleTable;
class SimpleTableRow;

// Four booleans by side (left, up, right, down): the sides whose border is hidden, read back
// under 11 to 14.
struct HiddenBorders : public iSettableProperties {
    bool m_sides[4] = {false, false, false, false};

    bool Any() const { return m_sides[0] || m_sides[1] || m_sides[2] || m_sides[3]; }
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
};

class SimpleTableCell final : public iBox {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleTableCell;
    // The cell bits.
    static constexpr std::uint8_t kExplicitBackground = 0x01;
    static constexpr std::uint8_t kExplicitEdges = 0x1E;
    static constexpr std::uint8_t kSpacer = 0x20;
    static constexpr std::uint8_t kClipping = 0x40;
    static constexpr std::uint8_t kNoWrap = 0x80;

    // A cell made in `row` (a row node) for `table`, the row's table: at (0, 0), vertical
    // scalability 9, its border in the table's store (a store of its own without a table).
    SimpleTableCell(iContentNodeBase& row, SimpleTable* table);
    // A cell made over `table` itself, not placed: at (-1, -1), no table link.
    explicit SimpleTableCell(SimpleTable& table);
    // Leaves its table's spanning widths and grid; the border detaches from its store.
    ~SimpleTableCell() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLeaf() const override { return false; }
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // Position, spans and cell settings, then the box settings and the node's properties.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // The structure-tree entry, whatever the content: "Type" "TableCell", "CellRange" (first
    // column, first row, columns, rows; one column and row for a cell not at its position) and
    // "Children", into which the content node writes the children.
    void SerializeTree(iTreeSerializer& serializer) const override;
    // A copy in the target row at the position (none when the target is not a row of a table).
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;
    // 148 "IsSpacer", 107 "Clipping", 149 "NoWrap", 150 "TextDirection"; 154 "HorizontalSpan"
    // and 155 "VerticalSpan" change the cell's range; 156 "Row" and 157 "Column" are kept by
    // the grid; others as the box.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 151 "BorderHidden", 35 "Size", 40 "InnerPadding", 81 "Borders"; 18 and 80 none.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    const iBoxBorder* GetBorders() const override { return &m_border; }
    iBoxBorder* GetBorders() override { return &m_border; }
    bool HasBorders() const override { return true; }
    iBoxBorder& GetOrCreateBorders(const iBoxBorder* copy_from) override;
    using iElementBorders::GetOrCreateBorders;
    FrugalBoxBorder& Border() { return m_border; }
    const FrugalBoxBorder& Border() const { return m_border; }

    // The box interface.
    // The absolute width request, else the table's default column width.
    double GetWidth() const override;
    // The table's height of the cell's rows.
    double GetHeight() const override;
    // The column becomes absolute (the default cell: the size record's right value).
    void SetWidth(double points) override;
    void SetHeight(double points) override;
    iBox& ContinueContentIn(iContentNode& node) override;
    // The size, alignment settings, inner padding and background of `box`.
    void CopyFrom(const iBox& box) override;
    double GetSize(std::uint8_t direction) const override;
    void SetSize(std::uint8_t direction, double points) override;
    std::uint8_t GetHorizontalJustification() const override { return m_align[0]; }
    void SetHorizontalJustification(std::uint8_t v) override { m_align[0] = v; }
    std::uint8_t GetVerticalJustification() const override { return m_align[1]; }
    void SetVerticalJustification(std::uint8_t v) override { m_align[1] = v; }
    std::uint8_t GetHorizontalScalability() const override { return m_align[2]; }
    void SetHorizontalScalability(std::uint8_t v) override { m_align[2] = v; }
    std::uint8_t GetVerticalScalability() const override { return m_align[3]; }
    void SetVerticalScalability(std::uint8_t v) override { m_align[3] = v; }
    std::uint8_t GetHorizontalGravity() const override { return m_align[4]; }
    void SetHorizontalGravity(std::uint8_t v) override { m_align[4] = v; }
    std::uint8_t GetVerticalGravity() const override { return m_align[5]; }
    void SetVerticalGravity(std::uint8_t v) override { m_align[5] = v; }
    double GetInnerPadding(std::uint8_t direction) const override;
    void SetInnerPadding(std::uint8_t direction, double points) override;
    std::uint32_t GetBackgroundColor() const override { return m_border.GetBackground(); }
    void SetBackgroundColor(std::uint32_t color) override { m_border.SetBackground(color); }
    const GradientFill* GetBackgroundGradient() const override {
        return m_border.GetBackgroundGradient();
    }
    void SetBackgroundGradient(const GradientFill* gradient) override {
        m_border.SetBackgroundGradient(gradient);
    }
    const ImageFill* GetBackgroundImage() const override { return m_border.GetBackgroundImage(); }
    void SetBackgroundImage(const ImageFill* image) override { m_border.SetBackgroundImage(image); }
    // A cell has no transformation: raises Layout::LayoutAssertException.
    iTransformation& GetOrCreateTransformation() override;
    void RemoveTransformation() override {}
    iTransformation* GetTransformation() override { return nullptr; }
    const iTransformation* GetTransformation() const override { return nullptr; }
    void SetBoxFlags(std::uint16_t bits) override { m_box_flags |= bits; }
    void ClearBoxFlags(std::uint16_t bits) override {
        m_box_flags = static_cast<std::uint16_t>(m_box_flags & ~bits);
    }
    bool HasBoxFlags(std::uint16_t bits) const override { return (m_box_flags & bits) == bits; }
    const PaddingX4& GetSizeRecord() const override { return m_size; }
    const PaddingX4& GetInnerPaddingRecord() const override { return m_inner_padding; }

    // The grid. A positional prototype answers (0, 0) and keeps no position.
    std::int32_t GetX() const { return m_prototype ? 0 : m_x; }
    std::int32_t GetY() const { return m_prototype ? 0 : m_y; }
    void SetX(std::int32_t x) {
        if (!m_prototype) {
            m_x = x;
        }
    }
    void SetY(std::int32_t y) {
        if (!m_prototype) {
            m_y = y;
        }
    }
    // Makes the cell (one the table made in no grid position) a positional prototype of its
    // table: it stands for a position class, not for cells of the grid, so it spans nothing,
    // covers the empty range at (0, 0), has no neighbours, merges with nothing, writes no
    // properties and has a paragraph style of its own.
    void MakePositionalPrototype() { m_prototype = true; }
    bool IsPositionalPrototype() const { return m_prototype; }
    SimpleTable* Table() const { return m_parent; }
    void SetTable(SimpleTable* table) { m_parent = table; }
    // 1 for the default cell and a cell not at its position in the grid, 0 for a positional
    // prototype, else the length of the cell's run along the axis.
    std::uint32_t VerticalSpan() const;
    std::uint32_t HorizontalSpan() const;
    // The positions the cell covers; raises "!m_parent->IsDefaultCell(this)" for the default
    // cell.
    TableRange2D GetRange2D() const;
    // The rows when bit 0 of the axis is set, else the columns.
    TableRange RangeAlong(std::uint32_t axis) const;
    TableRange HorizontalRange() const;
    TableRange VerticalRange() const;
    // The cell next to this one in the direction (0 left, 1 up, 2 right, 3 down; left and right
    // swapped in a right-to-left table), when it covers this cell's whole side; else none.
    SimpleTableCell* Neighbour(std::uint8_t direction) const;
    // Every cell along the whole side, each once, in order.
    std::vector<SimpleTableCell*> Neighbours(std::uint8_t direction) const;
    // Merges over the smallest range that holds both cells (or the cell and the range) when the
    // table's checks allow it; gives this cell.
    SimpleTableCell& MergeWithCell(const SimpleTableCell& other, const WidthValue& width);
    SimpleTableCell& MergeWithRange(const TableRange2D& range, const WidthValue& width);
    // Never merges: raises the reason (outside the table, a different size, not supported).
    [[noreturn]] void MergeWithNeighbour(std::uint8_t direction);
    // The box settings, the four edges, the paragraph style, IsSpacer, Clipping and the text
    // direction of `other`.
    void CopyCellPropertiesFrom(const SimpleTableCell& other);
    // The table's paragraph style, which all its cells share (a positional prototype: its own,
    // which it keeps); none without a table.
    iParagraphStyle* ParagraphStyle() const;
    void SetParagraphStyle(const iParagraphStyle* style);
    // The table's SplitOrMergeCells and FinalizeVMergedCell of this cell.
    void SplitOrMerge(const TableRange2D& range);
    void FinalizeVMergedCell();
    // The table's row at Y, none outside.
    SimpleTableRow* RowNode() const;
    // The cell's structure tag: "<<" prefix type "::[" x "," y "]>>", type "TH" in a row of row
    // flag 6 or in the first column of a table whose first column is a header, else "TD";
    // "{cs:" w ",rs:" h "}" follows for a cell that spans.
    std::string StructTagText(const std::string& prefix) const;

    // Cell settings.
    void SetBorderHidden(std::uint8_t side, bool hidden) { m_hidden.m_sides[side & 3] = hidden; }
    bool IsBorderHidden(std::uint8_t side) const { return m_hidden.m_sides[side & 3]; }
    HiddenBorders& BorderHiddenRecord() { return m_hidden; }
    bool IsSpacer() const { return (m_bits & kSpacer) != 0; }
    void SetSpacer(bool on) { SetBit(kSpacer, on); }
    bool Clipping() const { return (m_bits & kClipping) != 0; }
    void SetClipping(bool on) { SetBit(kClipping, on); }
    bool NoWrap() const { return (m_bits & kNoWrap) != 0; }
    void SetNoWrap(bool on) { SetBit(kNoWrap, on); }
    std::uint8_t TextDirection() const { return m_text_direction; }
    void SetTextDirection(std::uint8_t direction) { m_text_direction = direction; }
    bool HasExplicit(std::uint8_t mask) const { return (m_bits & mask) == mask; }
    void MarkExplicit(std::uint8_t mask) { m_bits |= mask; }
    void ClearExplicit() { m_bits = static_cast<std::uint8_t>(m_bits & ~0x1F); }
    std::uint8_t CellBits() const { return m_bits; }
    // The table's ApplyCellWidth, spanning when the cell covers more than one column.
    void SetWidthRequest(const WidthValue& width);
    // The spanning request, else the column's width for a cell of one column, else auto.
    WidthValue WidthRequest() const;

private:
    void SetBit(std::uint8_t bit, bool on) {
        m_bits = static_cast<std::uint8_t>(on ? (m_bits | bit) : (m_bits & ~bit));
    }
    // The neighbour position in the direction, false when a coordinate is negative.
    bool NeighbourPosition(std::uint8_t direction, std::int64_t& x, std::int64_t& y) const;
    // Whether the grid entry at the cell's position holds the cell.
    bool IsAtItsPosition() const;

    PaddingX4 m_size;
    PaddingX4 m_inner_padding;
    // Horizontal and vertical justification, scalability, gravity.
    std::uint8_t m_align[6] = {1, 1, 1, 1, 3, 1};
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::shared_ptr<FrugalBoxBorderManager> m_border_store;
    FrugalBoxBorder m_border;
    SimpleTable* m_parent = nullptr;
    std::uint8_t m_text_direction = 2;
    HiddenBorders m_hidden;
    std::uint8_t m_bits = kClipping;
    std::uint16_t m_box_flags = 0;
    bool m_prototype = false;
};

}  // namespace Layout
}  // namespace qel
