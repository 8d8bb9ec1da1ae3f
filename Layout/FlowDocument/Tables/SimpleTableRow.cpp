/*
 * Keeps a table row in step in two places: the content tree, where the row holds its cells as
 * children, and the table's grid, which holds the entries, height and style of the row. Cells are
 * added by creating them, placing them in the grid and then linking them as children, and deleting
 * one closes the gap in the grid before the child goes. Merges are either placed with their full
 * span or begun, continued and finalized step by step. Copying a row or moving it to another table
 * carries its entries, height and style along. Nearly all of this goes through m_index, which must
 * match the row's place in the grid.
 */
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"

#include <algorithm>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/SimpleTableStyle.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {
namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleTableRow";
// For the checks in FinalizeVMergedCell, which report the table's file instead of this one.
constexpr const char* kTableFile = "Layout/FlowDocument/impl/SimpleTable";

}  // namespace

// Stores the table and index but does not enter the row in the grid. That takes OpenGridRow and
// SetRowEntry, as in CloneInto and AttachToTable.
SimpleTableRow::SimpleTableRow(iContentNodeBase& parent, SimpleTable* table, std::uint32_t index)
    : iContentNode(parent), m_table(table), m_index(index) {}

SimpleTableRow::~SimpleTableRow() {
    // While the table itself is being torn down its grid needs no upkeep, so nothing is done then.
    if (m_table != nullptr && !m_table->IsTearingDown()) {
        // However the row goes, its table keeps no entry of it.
        if (m_table->GetRow(m_index) == this) {
            m_table->RemoveGridRow(m_index);
        }
        // Styles are kept by row pointer, so an entry left behind could be picked up by a later
        // row created at the same address.
        m_table->ForgetRowStyle(this);
    }
}

// A skipped row is replaced by a null element that links the previous element with the next one.
// Without a context or a table there is nothing to lay out and the result is null.
iMutableElement* SimpleTableRow::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context != nullptr && IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    if (context == nullptr || Table() == nullptr) {
        return nullptr;
    }
    MutableTableRow* row = context->GetPools().Make<MutableTableRow>(*context, *Table(), nullptr);
    // One MutableTableRow is made for the table, and this sets the row at which it starts.
    row->m_current_row = Index();
    return row;
}

const iBoxBorder* SimpleTableRow::GetBorders() const {
    return Style().GetBoxBorder();
}

iBoxBorder* SimpleTableRow::GetBorders() {
    return const_cast<iBoxBorder*>(Style().GetBoxBorder());
}

// Gives the row a style of its own first, so a change here does not reach rows that share the
// table's default style. A null source leaves the borders as they are, and copying them onto
// themselves is skipped.
iBoxBorder& SimpleTableRow::GetOrCreateBorders(const iBoxBorder* copy_from) {
    iBoxBorder& borders = MutableStyle().MutableBoxBorder();
    if (copy_from != nullptr && copy_from != &borders) {
        borders.CopyFrom(*copy_from);
    }
    return borders;
}

// Creates the style on first use: in the table's store for a row in a table, in the row itself
// otherwise.
SimpleTableStyle& SimpleTableRow::MutableStyle() {
    if (m_table != nullptr) {
        return m_table->RowStyleFor(this);
    }
    if (m_detached_style == nullptr) {
        m_detached_style = std::make_unique<SimpleTableStyle>();
    }
    return *m_detached_style;
}

// Looks for the row's own style, then the table's default for rows, or without a table for the
// detached style. Reading creates nothing for the row, and the static empty style keeps the
// returned reference valid when there is none.
const iTableStyle& SimpleTableRow::Style() const {
    if (m_table != nullptr) {
        if (const SimpleTableStyle* own = m_table->FindRowStyle(this)) {
            return *own;
        }
        return m_table->RowDefaultStyle();
    }
    if (m_detached_style != nullptr) {
        return *m_detached_style;
    }
    static const SimpleTableStyle kEmpty;
    return kEmpty;
}

// Returns the first position with status 0, not the one after the last cell: with columns 0, 1 and
// 3 taken it is 2. Positions covered by a merge from above count as taken, so new cells go past
// them. In a full row the result is the column count.
std::uint32_t SimpleTableRow::FirstFreeColumn() const {
    if (m_table == nullptr || m_index >= m_table->GetCellArray().NumRows()) {
        return 0;
    }
    const CellArray& cells = m_table->GetCellArray();
    std::uint32_t x = 0;
    while (x < cells.NumColumns() && cells.At(x, m_index).m_status != 0) {
        ++x;
    }
    return x;
}

// Counts grid positions up to the first gap, default cells and merged positions included, so it
// can differ from the number of children.
std::uint32_t SimpleTableRow::NumCells() const {
    return FirstFreeColumn();
}

// Brings the cells' x back in line after entries were moved sideways. Only anchor entries are
// used, as the other positions of a merged cell would give it a wrong column, and the default cell
// has no column of its own.
void SimpleTableRow::RenumberCellsFrom(std::uint32_t y, std::uint32_t column) {
    CellArrayEntry* entries = m_table->GridRow(y);
    for (std::uint32_t c = column; c < m_table->NumColumns(); ++c) {
        if (entries[c].m_cell != nullptr && !m_table->IsDefaultCell(entries[c].m_cell) &&
            IsCellAnchor(entries[c].m_status)) {
            entries[c].m_cell->SetX(static_cast<std::int32_t>(c));
        }
    }
}

// Common path for adding cells: create, let the callable place the cell in the grid, then link it
// as the last child. Until it is linked nothing else owns the cell, so a failure releases it here.
// A row without a table gets null and the callable does not run.
template <typename tPlace>
SimpleTableCell* SimpleTableRow::MakePlacedCell(tPlace place) {
    if (m_table == nullptr) {
        return nullptr;
    }
    SimpleTableCell* cell = MakeRootElement<SimpleTableCell>(GetAllocator(), *this, m_table);
    try {
        place(cell);
        AppendChild(cell);
    } catch (...) {
        FreeElement(cell, GetAllocator());
        throw;
    }
    return cell;
}

SimpleTableCell* SimpleTableRow::AddCell(const WidthValue& width) {
    return MakePlacedCell([&](SimpleTableCell* cell) {
        m_table->PlaceHMergedCell(m_index, FirstFreeColumn(), cell, 0, width);
    });
}

// The mode tells how the place is given: 0 by index, 1 before a reference child, 2 after it. All
// three are turned into the child that will follow the new cell.
SimpleTableCell* SimpleTableRow::InsertCell(ChildPosition position, const WidthValue& width) {
    if (m_table == nullptr || position.m_mode < 0 || position.m_mode > 2) {
        return nullptr;
    }
    // The child the new cell will stand before, and the number of children before it.
    iContentElement* before = nullptr;
    // A negative index leaves before null, which means there is no child to stand in front of.
    if (position.m_mode == 0) {
        before = position.m_index >= 0 ? ChildAt(position) : nullptr;
    } else if (position.m_reference != nullptr && position.m_reference->GetParent() == this) {
        before = position.m_mode == 1 ? position.m_reference : position.m_reference->Next();
    }
    std::uint32_t column = 0;
    for (const iContentElement* c = FirstChild(); c != nullptr && c != before;
         c = c->NextElement()) {
        ++column;
    }
    const SimpleTableCell* before_cell =
        before != nullptr ? before->As<SimpleTableCell>() : nullptr;
    // The grid column comes from the cell that will follow, because merged and default positions
    // take up columns without being children. Counting children would then give a column too far
    // left.
    const bool shift = before_cell != nullptr && before_cell->GetX() >= 0;
    if (shift) {
        column = static_cast<std::uint32_t>(before_cell->GetX());
    }
    SimpleTableCell* cell = MakeRootElement<SimpleTableCell>(GetAllocator(), *this, m_table);
    try {
        if (shift && column < m_table->NumColumns() &&
            m_index < m_table->GetCellArray().NumRows()) {
            CellArrayEntry* entries = m_table->GridRow(m_index);
            const std::uint32_t count = m_table->NumColumns();
            // Runs from the right so that an entry is read before it is overwritten.
            for (std::uint32_t c = count - 1; c > column; --c) {
                entries[c] = entries[c - 1];
            }
            // PlaceHMergedCell keeps merge flags it finds, so the entry that was just moved right
            // must not leave its flags behind here.
            entries[column] = CellArrayEntry();
        }
        m_table->PlaceHMergedCell(m_index, column, cell, 0, width);
        InsertChild(cell, position);
    } catch (...) {
        FreeElement(cell, GetAllocator());
        throw;
    }
    // The moved cells still carry their old x. The new one got its column when it was placed, so
    // numbering starts after it.
    RenumberCellsFrom(m_index, column + 1);
    return cell;
}

// Places the table's shared default cell, which is not created here and does not become a child of
// the row. GetOrCreateCell replaces it with a real cell when one is needed.
SimpleTableCell* SimpleTableRow::AddDefaultCell(std::uint32_t column) {
    if (m_table == nullptr) {
        return nullptr;
    }
    SimpleTableCell* cell = m_table->DefaultCell();
    m_table->PlaceHMergedCell(m_index, column, cell, 0, WidthValue());
    return cell;
}

// The span includes the first column, while PlaceHMergedCell wants the columns beyond it. A span
// of 1 therefore gives a plain cell without merge flags, unlike BeginHMergedCell.
SimpleTableCell* SimpleTableRow::AddHMergedCell(std::uint32_t span, const WidthValue& width) {
    if (!(span > 0)) {
        throw LayoutAssertException("num > 0", 94, kFile, "AddHMergedCell",
                                    "horizontal span must be at least 1");
    }
    return MakePlacedCell([&](SimpleTableCell* cell) {
        m_table->PlaceHMergedCell(m_index, FirstFreeColumn(), cell, span - 1, width);
    });
}

// Starts a merge whose width is not known yet. Its single column is both start and end, so
// HorizontalCellSpan finds a complete merge at any time, and ContinueHMergedCell moves the end
// along.
SimpleTableCell* SimpleTableRow::BeginHMergedCell(const WidthValue& width) {
    return MakePlacedCell([&](SimpleTableCell* cell) {
        std::uint32_t x = FirstFreeColumn();
        m_table->GrowColumnsTo(std::uint64_t(x) + 1);
        CellArrayEntry& entry = m_table->GridRow(m_index)[x];
        const bool is_default = m_table->IsDefaultCell(cell);
        entry = CellArrayEntry{
            eValid | eHMerged | eHStart | eHEnd | (is_default ? eDefaultCell : 0u), cell};
        if (!is_default) {
            cell->SetX(static_cast<std::int32_t>(x));
            cell->SetY(static_cast<std::int32_t>(m_index));
        }
        // The cell counts as spanning from the start, so its request is kept per cell and does not
        // touch the column's width.
        if (width.m_kind != 0) {
            m_table->SetSpanningWidth(cell, width);
        }
    });
}

// Extends the cell left of the first free column by one. After BeginHMergedCell at column 2, one
// call makes column 2 the start and column 3 the end, and a second call moves the end to column 4.
// With nothing on the left it does nothing.
void SimpleTableRow::ContinueHMergedCell() {
    if (m_table == nullptr || m_index >= m_table->GetCellArray().NumRows()) {
        return;
    }
    const std::uint32_t x = FirstFreeColumn();
    if (x == 0) {
        return;
    }
    // Grown before the row pointer and the reference to the last entry are taken, as both point
    // into the grid.
    m_table->GrowColumnsTo(std::uint64_t(x) + 1);
    CellArrayEntry* entries = m_table->GridRow(m_index);
    CellArrayEntry& last = entries[x - 1];
    if (last.m_cell == nullptr) {
        return;
    }
    if ((last.m_status & eHMerged) == 0) {
        // A single cell becomes a merge of one column first.
        last.m_status |= eHMerged | eHStart | eHEnd;
    }
    // The new entry copies the flags while the old one still has eHEnd, so it becomes the end.
    // Only then does the old entry lose it; in the other order the merge would have no end.
    entries[x] = CellArrayEntry{last.m_status & ~eHStart, last.m_cell};
    last.m_status &= ~eHEnd;
}

// Both spans include the cell's own position, hence the minus one when they are passed on as extra
// columns and rows.
SimpleTableCell* SimpleTableRow::AddVMergedCell(std::uint32_t x_span, std::uint32_t y_span,
                                                const WidthValue& width) {
    if (!(x_span > 0 && y_span > 0)) {
        throw LayoutAssertException("x_span > 0 && y_span > 0", 129, kFile, "AddVMergedCell",
                                    "x and y spans must be at least 1");
    }
    return MakePlacedCell([&](SimpleTableCell* cell) {
        m_table->PlaceVMergedCell(m_index, cell, x_span - 1, y_span - 1, width);
        // PlaceVMergedCell takes zero extra rows as a merge left open. If it stayed so,
        // GrowVMergedColumns would carry the cell into the next row.
        if (y_span == 1) {
            // A merge of one row ends in this row.
            CellArrayEntry* entries = m_table->GridRow(m_index);
            const std::uint32_t x = static_cast<std::uint32_t>(cell->GetX());
            for (std::uint32_t c = x; c < x + x_span; ++c) {
                entries[c].m_status = (entries[c].m_status & ~eVOngoing) | eVEnd;
            }
        }
    });
}

// Leaves the merge open by asking for no extra rows. GrowVMergedColumns continues it into new rows
// until FinalizeVMergedCell closes it.
SimpleTableCell* SimpleTableRow::BeginVMergedCell(std::uint32_t x_span, const WidthValue& width) {
    if (!(x_span > 0)) {
        throw LayoutAssertException("x_span > 0", 143, kFile, "BeginVMergedCell",
                                    "x and y spans must be at least 1");
    }
    return MakePlacedCell([&](SimpleTableCell* cell) {
        m_table->PlaceVMergedCell(m_index, cell, x_span - 1, 0, width);
    });
}

// Works on the last row of the table, whichever row it is called on, since open merges end there.
// A column outside the grid or without an open merge gives null.
SimpleTableCell* SimpleTableRow::FinalizeVMergedCell(std::uint32_t column) {
    if (m_table == nullptr || m_table->NumRows() == 0) {
        RaiseLayoutAssert("m_rows.size() >0", 1044, kTableFile, "FinalizeVMergedCell");
    }
    const std::uint32_t last = m_table->NumRows() - 1;
    if (column >= m_table->NumColumns()) {
        return nullptr;
    }
    const CellArrayEntry& entry = m_table->GetCellArray().At(column, last);
    if ((entry.m_status & eVOngoing) == 0) {
        return nullptr;
    }
    if (entry.m_cell == nullptr) {
        RaiseLayoutAssert("cell", 1053, kTableFile, "FinalizeVMergedCell");
    }
    SimpleTableCell* cell = entry.m_cell;
    m_table->FinalizeVMergedCell(cell);
    return cell;
}

SimpleTableCell* SimpleTableRow::GetOrCreateCell(std::uint32_t column) {
    return m_table != nullptr ? m_table->GetOrCreateCell(column, m_index) : nullptr;
}

SimpleTableCell* SimpleTableRow::GetCell(std::uint32_t column) const {
    return m_table != nullptr ? m_table->GetCell(column, m_index) : nullptr;
}

// Fills the row with default cells from its first free column up to count. With two columns taken
// and a count of 5, columns 2, 3 and 4 are filled. A row that already reaches count is left as it
// is.
void SimpleTableRow::EnsureCells(std::uint32_t count) {
    if (m_table == nullptr) {
        return;
    }
    // One growth of the grid, not one per column.
    m_table->GrowColumnsTo(count);
    for (std::uint32_t x = FirstFreeColumn(); x < count; ++x) {
        AddDefaultCell(x);
    }
}

// Takes over the number of positions and the borders, not the cells' content or the height. The
// row gets borders of its own even if the other has none.
void SimpleTableRow::CopyRowFrom(const SimpleTableRow& other) {
    EnsureCells(other.NumCells());
    GetOrCreateBorders(other.GetBorders());
}

// Gives 0 for a row without a table or without an entry in the height list.
double SimpleTableRow::Height() const {
    return m_table != nullptr && m_index < m_table->HeightEntries().size()
               ? m_table->RowHeight(m_index)
               : 0;
}

void SimpleTableRow::SetHeight(double points) {
    if (m_table == nullptr || m_index >= m_table->NumRows()) {
        return;
    }
    std::vector<std::int32_t>& heights = m_table->HeightEntries();
    if (m_index >= heights.size()) {
        // Rows skipped over by the growth get -1, which the table reads as its default row height.
        heights.resize(std::size_t(m_index) + 1, -1);
    }
    heights[m_index] = UnitsFromPoints(points);
}

bool SimpleTableRow::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropStyle:
            // Only makes sure that the row has a style of its own. Its values are set through the
            // object that GetSubProperties returns.
            MutableStyle();
            return true;
        case kPropHeight:
            // The property holds layout units while SetHeight takes points and converts them back.
            SetHeight(PointsFromUnits(value.Int32OrZero()));
            return true;
        case kPropNumColumns:
            // The count is checked before EnsureCells makes the grid that wide.
            CheckReadColumnCount(value.UInt32OrZero());
            EnsureCells(value.UInt32OrZero());
            return true;
        case kPropRowFlags:
            SetRowFlags(value.UInt32OrZero());
            return true;
        default:
            return iContentElement::SetProperty(id, value);
    }
}

// Hands out objects that will be written to, so both cases create the row's own style or borders
// first and never return the shared default.
iSettableProperties* SimpleTableRow::GetSubProperties(std::uint16_t id, std::int32_t index) {
    switch (id) {
        case kPropStyle:
            return &MutableStyle();
        case kPropBorders:
            return &GetOrCreateBorders(nullptr);
        default:
            return iContentNode::GetSubProperties(id, index);
    }
}

void SimpleTableRow::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    // With the lowest flag bit set everything is written. Otherwise values that match the table's
    // defaults are left out, and a row without a table has no defaults to compare with.
    const bool all = (flags & 1) != 0;
    const std::uint32_t cells = NumCells();
    if (all || m_table == nullptr || cells != m_table->NumColumns()) {
        serializer.PutUInt32At(kPropNumColumns, cells);
    }
    const std::int32_t height = UnitsFromPoints(Height());
    if (all || m_table == nullptr || height != m_table->DefaultRowHeightUnits()) {
        serializer.PutInt32At(kPropHeight, height);
    }
    if (all || m_flags != 0) {
        serializer.PutUInt32At(kPropRowFlags, m_flags);
    }
    const iTableStyle& style = Style();
    if (style.HasAnyProperty()) {
        serializer.BeginObjectAt(kPropStyle);
        style.SerializeProperties(serializer, flags);
        serializer.EndObject();
    } else if (all) {
        // An explicit null stands for a style without properties, and is written only when
        // everything is asked for.
        serializer.PutNullAt(kPropStyle);
    }
    iContentNode::SerializeProperties(serializer, flags);
}

iContentElement* SimpleTableRow::CloneInto(iContentNode& target, std::uint32_t options,
                                           ChildPosition position) const {
    SimpleTable* table = target.As<SimpleTable>();
    if (table == nullptr || position.m_mode < 0 || position.m_mode > 2) {
        return nullptr;
    }
    // With this option the copy keeps the source row's index and is returned before the grid part,
    // so entries, height and style are not set up for it here.
    const bool as_part = (options & 4) != 0;
    const std::uint32_t index = as_part ? m_index : table->ChildPositionToIndex(position);
    SimpleTableRow* copy = MakeRootElement<SimpleTableRow>(GetAllocator(), *table, table, index);
    copy->AssignFlags(GetFlags());
    copy->m_flags = m_flags;
    try {
        FinishCopy(*copy, options);
        table->InsertChild(copy, position);
    } catch (...) {
        FreeElement(copy, GetAllocator());
        throw;
    }
    if (as_part) {
        return copy;
    }
    // Taken before the new grid row is opened. In the same table a copy at or above the source
    // pushes the source down by one: for source row 2, a copy at 2 leaves the source's entries in
    // row 3, while a copy at 3 leaves them in row 2.
    std::uint32_t source_index = m_index;
    table->OpenGridRow(index);
    table->SetRowEntry(index, copy);
    if (table == m_table && index <= source_index) {
        ++source_index;
    }
    if (m_table != nullptr) {
        // Only a style of the row's own is copied. A row that uses the default keeps doing so and
        // follows the target table's default.
        if (const SimpleTableStyle* own = m_table->FindRowStyle(this)) {
            table->RowStyleFor(copy).CopyFrom(*own);
        }
        if (source_index < m_table->HeightEntries().size()) {
            table->HeightEntries()[index] = m_table->HeightEntries()[source_index];
        }
        // The grid row takes the source row's entries, each pointing at the copy of its cell;
        // a vertical continuation from above keeps its merge's cell where it lies in the same
        // table and is left empty elsewhere.
        if (source_index < m_table->GetCellArray().NumRows()) {
            const std::uint32_t columns = m_table->NumColumns();
            // The target must be at least as wide as the source, since the loop below writes all
            // of the source's columns. Growing comes before the row pointers are taken.
            table->GrowColumnsTo(columns);
            std::vector<std::pair<const SimpleTableCell*, SimpleTableCell*>> copies;
            iContentElement* copied = copy->FirstChild();
            // Pairs each cell with its copy by walking both child lists in step, which relies on
            // the copy having its children in the same order.
            for (const iContentElement* c = FirstChild(); c != nullptr && copied != nullptr;
                 c = c->NextElement(), copied = copied->Next()) {
                const SimpleTableCell* cell = c->AsConst<SimpleTableCell>();
                SimpleTableCell* cell_copy = copied->As<SimpleTableCell>();
                if (cell != nullptr && cell_copy != nullptr) {
                    copies.emplace_back(cell, cell_copy);
                }
            }
            // Next to the source row the copy lies within the vertical merges that run through
            // it: a merge from above continues into a copy above the source row, and one that
            // reaches the source row (or starts there and goes on below) into a copy below it.
            const bool above = table == m_table && index + 1 == source_index;
            // For source row 2, a copy put before it gets index 2 and the source moves to 3, so
            // above holds. A copy put after it gets index 3 and below holds.
            const bool below = table == m_table && index == source_index + 1;
            const CellArrayEntry* next_row = below && index + 1 < table->GetCellArray().NumRows()
                                                 ? table->GridRow(index + 1)
                                                 : nullptr;
            CellArrayEntry* source = m_table->GridRow(source_index);
            CellArrayEntry* entries = table->GridRow(index);
            // Cells copied for positions that the merges running through now cover.
            std::vector<SimpleTableCell*> redundant;
            for (std::uint32_t x = 0; x < columns; ++x) {
                // Held by reference because the last case changes the source row's entry too.
                CellArrayEntry& entry = source[x];
                if (entry.m_cell == nullptr) {
                    entries[x] = CellArrayEntry();
                    continue;
                }
                if (m_table->IsDefaultCell(entry.m_cell)) {
                    // Each table has its own default cell, so the entry must point to the target's
                    // and not to the source's.
                    entries[x] = CellArrayEntry{entry.m_status, table->DefaultCell()};
                    continue;
                }
                // Finds a copy for cells that are children of the source row. A continuation from
                // a row above has none, as its cell is a child of that other row.
                const auto found = std::find_if(copies.begin(), copies.end(), [&](const auto& p) {
                    return p.first == entry.m_cell;
                });
                // The row under the copy holds the same cell as a continuation, so the merge has
                // to pass through the copy without a break.
                const bool continued_below =
                    next_row != nullptr && next_row[x].m_cell == entry.m_cell &&
                    (next_row[x].m_status & eVMerged) != 0 && (next_row[x].m_status & eVStart) == 0;
                if (found != copies.end() && !continued_below) {
                    // A copied cell covers this row only.
                    entries[x] = CellArrayEntry{
                        entry.m_status & ~(eVMerged | eVStart | eVEnd | eVOngoing), found->second};
                    if (IsCellAnchor(entries[x].m_status)) {
                        found->second->SetY(static_cast<std::int32_t>(index));
                    }
                } else if (continued_below) {
                    // A merge that goes on below the copy runs through it.
                    entries[x] =
                        CellArrayEntry{next_row[x].m_status & ~(eVEnd | eVOngoing), entry.m_cell};
                    if (found != copies.end()) {
                        redundant.push_back(found->second);
                    }
                } else if (above) {
                    // The merge goes on in the source row below the copy.
                    entries[x] =
                        CellArrayEntry{entry.m_status & ~(eVEnd | eVOngoing), entry.m_cell};
                } else if (below) {
                    // The merge now ends in the copy, no longer in the source row.
                    entries[x] = entry;
                    // For a merge over rows 1 and 2 and a copy of row 2 at row 3, the copy takes
                    // over eVEnd and the source loses it, so the merge covers rows 1 to 3 with a
                    // single end.
                    entry.m_status &= ~(eVEnd | eVOngoing);
                } else {
                    entries[x] = CellArrayEntry();
                }
            }
            for (SimpleTableCell* cell : redundant) {
                if (cell->GetParent() == copy &&
                    std::none_of(entries, entries + columns,
                                 [&](const CellArrayEntry& e) { return e.m_cell == cell; })) {
                    copy->DeleteChild(cell);
                }
            }
        }
    }
    return copy;
}

void SimpleTableRow::DeleteChild(iContentElement* element, iContentElement* previous) {
    SimpleTableCell* cell = element->As<SimpleTableCell>();
    // The grid is touched only if it still holds this cell at its own position. After
    // SimpleTable::DeleteCell the entries are already empty, so just the child is removed. The
    // range tests come first because At needs a valid position.
    if (cell != nullptr && m_table != nullptr && m_index < m_table->GetCellArray().NumRows() &&
        cell->GetX() >= 0 && std::uint32_t(cell->GetX()) < m_table->NumColumns() &&
        m_table->GetCellArray().At(static_cast<std::uint32_t>(cell->GetX()), m_index).m_cell ==
            cell) {
        const std::uint32_t x = static_cast<std::uint32_t>(cell->GetX());
        // The spans are read while the grid still has the cell's flags, as the loop below moves or
        // clears them.
        const std::uint32_t h = cell->HorizontalSpan();
        const std::uint32_t v = cell->VerticalSpan();
        const std::uint32_t columns = m_table->NumColumns();
        const std::uint32_t last_row =
            std::min<std::uint32_t>(m_table->GetCellArray().NumRows(), m_index + v);
        for (std::uint32_t y = m_index; y < last_row; ++y) {
            CellArrayEntry* entries = m_table->GridRow(y);
            const std::uint32_t width = std::min(h, columns - x);
            // The entries right of the cell move left over it. With 5 columns and a cell over
            // columns 1 and 2, entries 3 and 4 go to 1 and 2, columns 3 and 4 become empty, and
            // the moved cells get their new x. A cell that reaches the right edge is simply
            // cleared.
            if (columns - x > width) {
                std::copy(entries + x + width, entries + columns, entries + x);
                std::fill(entries + columns - width, entries + columns, CellArrayEntry());
                RenumberCellsFrom(y, x);
            } else {
                std::fill(entries + x, entries + columns, CellArrayEntry());
            }
        }
    }
    // Unlinked before it is destroyed, so the row's child list does not point at a dead element.
    RemoveChild(element, previous);
    DestroyRowChild(element);
    Changed();
}

void SimpleTableRow::DestroyRowChild(iContentElement* element) {
    // A child flagged as not owned is only unlinked, since something else is responsible for
    // destroying it.
    if ((element->GetFlags() & kNotOwned) == 0) {
        DestroyChild(element);
    }
}

// Moves the row out of its old table and into the new parent. Null, or a parent that is no table,
// just detaches it. The row's data is collected first, then the old table is cleaned, and m_index
// changes only once the old index is no longer needed.
void SimpleTableRow::AttachToTable(iContentNode* parent) {
    SimpleTable* old_table = m_table;
    SimpleTable* table = parent != nullptr ? parent->As<SimpleTable>() : nullptr;
    // What the row takes along: its grid entries that hold its own cells, its height and style.
    std::vector<CellArrayEntry> entries;
    std::int32_t height = -1;
    std::unique_ptr<SimpleTableStyle> style;
    if (old_table != nullptr) {
        if (m_index < old_table->GetCellArray().NumRows()) {
            const CellArrayEntry* row = old_table->GetCellArray().Row(m_index);
            for (std::uint32_t x = 0; x < old_table->NumColumns(); ++x) {
                // An entry of a merge from another row stays with that row's table. An empty entry
                // takes its place, so the row's own cells keep their columns.
                const bool own = row[x].m_cell != nullptr && row[x].m_cell->GetParent() == this;
                entries.push_back(own ? row[x] : CellArrayEntry());
            }
        }
        if (m_index < old_table->HeightEntries().size()) {
            height = old_table->HeightEntries()[m_index];
        }
        if (const SimpleTableStyle* own = old_table->FindRowStyle(this)) {
            style = std::make_unique<SimpleTableStyle>();
            style->CopyFrom(*own);
        }
        for (iContentElement* c = FirstChild(); c != nullptr; c = c->Next()) {
            if (SimpleTableCell* cell = c->As<SimpleTableCell>()) {
                // Clears the cell from the whole grid, as a vertical merge also has entries in
                // rows below that would keep pointing to a cell that has left.
                old_table->ForgetCellEntries(cell);
            }
        }
        if (m_index < old_table->NumRows() && old_table->GetRow(m_index) == this) {
            old_table->RemoveGridRow(m_index);
        }
        old_table->ForgetRowStyle(this);
    }
    m_table = table;
    std::uint32_t index = 0;
    if (table != nullptr) {
        // The index from the child list is capped at the number of rows, so the new grid row opens
        // at most directly after the last one.
        index = static_cast<std::uint32_t>(
            std::min<std::int64_t>(table->IndexOfChild(this, true, nullptr), table->NumRows()));
        table->OpenGridRow(index);
        table->SetRowEntry(index, this);
        // Makes room for the entries carried over before they are copied in. A row that had no
        // table brings none.
        table->GrowColumnsTo(entries.size());
        std::copy(entries.begin(), entries.end(), table->GridRow(index));
        table->HeightEntries()[index] = height;
        if (style != nullptr) {
            table->RowStyleFor(this).CopyFrom(*style);
        }
    }
    m_index = index;
    for (iContentElement* c = FirstChild(); c != nullptr; c = c->Next()) {
        SimpleTableCell* cell = c->As<SimpleTableCell>();
        if (cell == nullptr) {
            continue;
        }
        // Only y changes, because the entries were moved with their columns kept.
        cell->SetY(static_cast<std::int32_t>(index));
        if (old_table != nullptr) {
            // Width requests of merged cells are stored in the table by cell, so they have to be
            // handed over before the old table drops them.
            if (const WidthValue* width = old_table->SpanningWidth(cell)) {
                if (table != nullptr) {
                    table->SetSpanningWidth(cell, *width);
                }
                old_table->ForgetSpanningWidth(cell);
            }
        }
        cell->SetTable(table);
    }
}

}  // namespace Layout
}  // namespace qel
