/*
 * Keeps a table's row list, row heights, column widths and cell grid in step while rows and
 * columns are added, removed, renumbered, copied, read and written. The row list and the heights
 * are indexed by row and the widths by column, and the grid gets one row more than the row list so
 * that open vertical merges have a row to run into. Rows are also children of the node, so adding
 * or deleting one changes both the child list and the grid. Lengths enter and leave in points and
 * are mostly kept as whole layout units. Range checks raise a layout assertion before anything is
 * changed.
 */
#include "Layout/FlowDocument/Tables/SimpleTable.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalBoxBorder.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/Private/TableWidths.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {
namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleTable";

// Never returns, so the code after a failed check can rely on the index being in range.
[[noreturn]] void Fail(const char* condition, std::int32_t line, const char* function,
                       const std::string& message) {
    throw LayoutAssertException(condition, line, kFile, function, message.c_str());
}

// The cumulative position k + 1 of `total` points split into n equal parts, in layout units.
std::int64_t CumulativeUnits(double part, std::uint32_t k) {
    // Rounding the running end position, not each part, keeps rounding errors from adding up. Were
    // 10 units split in 3, ends at 3.33, 6.67 and 10 would round to 3, 7 and 10 and give sizes 3,
    // 4 and 3, where rounding each part alone would give only 9.
    return UnitsFromPoints(part * (static_cast<double>(k) + 1));
}

// True for an entry below the first row of a vertical merge: it is part of the merge but does not
// start it, so the cell it holds is anchored in a row above.
bool IsVerticalContinuation(std::uint32_t flags) {
    return (flags & eVMerged) != 0 && (flags & eVStart) == 0;
}

}  // namespace

// Each table starts with a border store of its own; CloneInto later replaces the store of a copy
// with that of its source, so the two then share one.
SimpleTable::SimpleTable(iContentNodeBase& parent)
    : iContentNode(parent),
      m_paragraph_style(GetStyleManager().CreateParagraphStyle()),
      m_table_id(GetResourceProvider().NextElementId()),
      m_border_manager(std::make_shared<FrugalBoxBorderManager>()) {
    m_row_default_style.SetParent(&m_table_style);
}

SimpleTable::~SimpleTable() {
    // Set before any cell is destroyed, so that cells can tell through IsTearingDown that they
    // need not leave the grid one by one.
    m_tearing_down = true;
    m_range_styles.clear();
    // The default row and cell are made as root elements by EnsureDefaultCell and are not children
    // of the table, so the walk over the children below would not reach them.
    if (m_default_row != nullptr) {
        DestroyDetached(m_default_row);
        m_default_row = nullptr;
    }
    if (m_default_cell != nullptr) {
        DestroyDetached(m_default_cell);
        m_default_cell = nullptr;
    }
    // The rows and cells go while the maps they leave are still there.
    iContentElement* child = FirstChild();
    // The first child is fetched before the list is cut here, and each next one before its
    // predecessor is destroyed, because the links cannot be followed afterwards.
    TruncateAfter(nullptr);
    while (child != nullptr) {
        iContentElement* next = child->Next();
        DestroyChild(child);
        child = next;
    }
}

void SimpleTable::DestroyDetached(iContentElement* element) {
    FreeElement(element, GetAllocator());
}

// Without a context there are no pools to make an element from, so the answer is none. A skipped
// table still yields a null element that knows the previous element and the next sibling, so the
// sequence of placed elements goes on past it.
iMutableElement* SimpleTable::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context != nullptr && IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    if (context == nullptr) {
        return nullptr;
    }
    MutableTable* table = context->GetPools().Make<MutableTable>(*context, *this, previous);
    table->SetSibling(Next());
    return table;
}

// Looks before calling MutableBoxBorder, which would make a missing border: asking for the borders
// must not create them.
iBoxBorder* SimpleTable::GetBorders() {
    if (m_table_style.GetBoxBorder() == nullptr) {
        return nullptr;
    }
    return &m_table_style.MutableBoxBorder();
}

// With a source given, its values are also copied over a border that already exists, not just onto
// a new one.
iBoxBorder& SimpleTable::GetOrCreateBorders(const iBoxBorder* copy_from) {
    iBoxBorder& borders = m_table_style.MutableBoxBorder();
    if (copy_from != nullptr) {
        borders.CopyFrom(*copy_from);
    }
    return borders;
}

// Rows and columns.

std::uint32_t SimpleTable::ChildPositionToIndex(ChildPosition position) const {
    // Signed 64-bit arithmetic lets a negative index go below zero and be clamped instead of
    // wrapping to a huge row number.
    const std::int64_t count = NumRows();
    std::int64_t index = count;
    if (position.m_mode == 0) {
        // Counts insertion points, of which there is one more than rows. With 3 rows, -1 gives 3
        // (after the last), -2 gives 2 (before the last) and -9 gives -5, which the clamp raises
        // to 0.
        index = position.m_index >= 0 ? position.m_index : count + 1 + position.m_index;
    } else if (position.m_reference != nullptr) {
        const SimpleTableRow* row = position.m_reference->As<SimpleTableRow>();
        // A reference row counts only if it belongs to this table and the row list names it at its
        // own index. Any other reference leaves the index at the row count, that is, at the end.
        if (row != nullptr && row->Table() == this && row->Index() < count &&
            m_rows[row->Index()] == row) {
            index = row->Index() + (position.m_mode == 2 ? 1 : 0);
        }
    }
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(index, 0, count));
}

iContentElement* SimpleTable::ChildAt(ChildPosition position) {
    if (position.m_mode != 0) {
        return iContentNode::ChildAt(position);
    }
    const std::int64_t count = NumRows();
    // Counts rows here, not insertion points as ChildPositionToIndex does: with 3 rows, -1 gives
    // 2, the last row, and -4 gives -1, which is outside and answers none.
    const std::int64_t index = position.m_index >= 0 ? position.m_index : count + position.m_index;
    return index >= 0 && index < count ? m_rows[static_cast<std::size_t>(index)] : nullptr;
}

void SimpleTable::DeleteChild(iContentElement* element, iContentElement* previous) {
    if (SimpleTableRow* row = element->As<SimpleTableRow>()) {
        // The grid row is dropped only when the row list names this very row at its index. A row
        // that has already left the list may carry an index that now belongs to another row, whose
        // grid row must stay.
        if (GetRow(row->Index()) == row) {
            RemoveGridRow(row->Index());
        }
        // Row styles are keyed by the row's address, so an entry left behind could be picked up by
        // a later row made at the same address.
        ForgetRowStyle(row);
    }
    iContentNode::DeleteChild(element, previous);
}

SimpleTableRow* SimpleTable::AddRow(ChildPosition position) {
    if (position.m_mode < 0 || position.m_mode > 2) {
        return nullptr;
    }
    // Index -1 in mode 0 is the plain append and skips the position lookup; other positions may
    // still resolve to the end and then take the same append path.
    const bool append = position.m_mode == 0 && position.m_index == -1;
    const std::uint32_t index = append ? NumRows() : ChildPositionToIndex(position);
    if (index != NumRows()) {
        // OpenGridRow moves the row that stood at this index to index + 1, so the new row is
        // created before that one in the child list. The list entry at the index stays null until
        // the new row is stored.
        OpenGridRow(index);
        SimpleTableRow* row =
            Create<SimpleTableRow>(ChildPosition::Before(m_rows[index + 1]), this, index);
        m_rows[index] = row;
        return row;
    }
    // Makes room for the new row and for one spare grid row after it: the first row, at index 0,
    // needs 2 grid rows. The sum is taken in 64 bits so that it cannot wrap.
    if (std::uint64_t(index) + 2 > m_cells.NumRows()) {
        m_cells.Resize(m_cells.NumColumns(), index + 2);
    }
    // Must run before the new row joins the list: it carries the open merges of the last listed
    // row into the grid row after it, which is the one the new row is about to take. With no rows
    // yet there is nothing to carry.
    if (!m_rows.empty()) {
        GrowVMergedColumns();
    }
    SimpleTableRow* row = Create<SimpleTableRow>(ChildPosition::AtEnd(), this, index);
    m_rows.push_back(row);
    // A negative height stands for the table's default height, which RowHeightUnits looks up at
    // each call, so a later change of the default still reaches this row.
    m_sizes_y.push_back(-1);
    return row;
}

SimpleTableRow* SimpleTable::GetRow(std::uint32_t index) const {
    return index < m_rows.size() ? m_rows[index] : nullptr;
}

void SimpleTable::SetNumColumns(std::uint32_t count) {
    const std::uint32_t old_count = m_cells.NumColumns();
    // Checked before the grid is resized, so a count that is too large leaves the table as it was.
    CheckContainerCapacity(count, sizeof(WidthValue));
    m_cells.Resize(count, m_cells.NumRows());
    if (count > old_count) {
        EnsureDefaultCell();
        // Runs over the grid's rows, not the listed rows, so the spare row at the end gets the
        // default cell in its new columns as well.
        for (std::uint32_t y = 0; y < m_cells.NumRows(); ++y) {
            for (std::uint32_t x = old_count; x < count; ++x) {
                m_cells.At(x, y) = CellArrayEntry{eValid | eDefaultCell, m_default_cell};
            }
        }
    }
    m_sizes_x.resize(count);
}

void SimpleTable::SetNumRows(std::uint32_t count) {
    if (NumRows() >= count) {
        return;
    }
    const std::uint32_t first_new = m_cells.NumRows();
    while (NumRows() < count) {
        AddRow(ChildPosition::AtEnd());
    }
    EnsureDefaultCell();
    for (std::uint32_t y = first_new; y < m_cells.NumRows(); ++y) {
        for (std::uint32_t x = 0; x < m_cells.NumColumns(); ++x) {
            m_cells.At(x, y) = CellArrayEntry{eValid | eDefaultCell, m_default_cell};
        }
    }
}

SimpleTableCell* SimpleTable::DefaultCell() {
    EnsureDefaultCell();
    return m_default_cell;
}

void SimpleTable::EnsureDefaultCell() {
    // The row and the cell are made together, so the row's presence answers for both.
    if (m_default_row != nullptr) {
        return;
    }
    // This row exists just to be the parent of the default cell. It is in neither the row list nor
    // the child list, and its index 0 is no position in the table.
    m_default_row = MakeRootElement<SimpleTableRow>(GetAllocator(), *this, this, 0u);
    m_default_cell = MakeRootElement<SimpleTableCell>(GetAllocator(), *m_default_row, this);
}

void SimpleTable::OpenGridRow(std::uint32_t index, std::uint32_t count) {
    const std::size_t at = std::min<std::size_t>(index, m_rows.size());
    m_cells.InsertRows(std::min(index, m_cells.NumRows()), count);
    // Restores the spare grid row after the last row: with 3 rows and 2 opened, the grid must have
    // at least 6.
    if (m_cells.NumRows() < m_rows.size() + count + 1) {
        m_cells.Resize(m_cells.NumColumns(), static_cast<std::uint32_t>(m_rows.size() + count + 1));
    }
    // The opened entries are null until the caller names their rows, as AddRow does directly or
    // others do through SetRowEntry.
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), count, nullptr);
    m_sizes_y.insert(m_sizes_y.begin() +
                         static_cast<std::ptrdiff_t>(std::min<std::size_t>(at, m_sizes_y.size())),
                     count, 0);
    // Numbering starts behind the opened rows, which have no row or cells yet. The rows that moved
    // down and their cells are renumbered once, however many rows were opened.
    RenumberRowsFrom(at + count);
}

void SimpleTable::RemoveGridRow(std::uint32_t index, std::uint32_t count) {
    if (index >= m_rows.size()) {
        return;
    }
    // Clips the run to the rows that exist: with 5 rows, index 3 and count 9, 2 rows go. The
    // subtraction cannot wrap, since the index was checked above.
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(m_rows.size() - index));
    m_cells.RemoveRows(index, count);
    if (index < m_sizes_y.size()) {
        const auto first = m_sizes_y.begin() + index;
        m_sizes_y.erase(first, first + std::min<std::size_t>(count, m_sizes_y.size() - index));
    }
    const auto first = m_rows.begin() + index;
    m_rows.erase(first, first + count);
    RenumberRowsFrom(index);
}

// Null entries are passed over, but the cells of their grid row are still renumbered.
void SimpleTable::RenumberRowsFrom(std::size_t first) {
    for (std::size_t r = first; r < m_rows.size(); ++r) {
        if (m_rows[r] != nullptr) {
            m_rows[r]->SetIndex(static_cast<std::uint32_t>(r));
        }
        RenumberRowCells(static_cast<std::uint32_t>(r));
    }
}

void SimpleTable::RenumberRowCells(std::uint32_t y) {
    if (y >= m_cells.NumRows()) {
        return;
    }
    CellArrayEntry* row = m_cells.Row(y);
    for (std::uint32_t x = 0; x < m_cells.NumColumns(); ++x) {
        // Only an anchor entry may set a cell's row. A continuation entry holds a cell that starts
        // higher up, and writing y there would move the cell down. The default cell is skipped
        // because many positions share it and it has no single row.
        if (row[x].m_cell != nullptr && !IsDefaultCell(row[x].m_cell) &&
            IsCellAnchor(row[x].m_status)) {
            row[x].m_cell->SetY(static_cast<std::int32_t>(y));
        }
    }
}

// Unlike SetNumColumns, this never shrinks and leaves the new positions empty instead of giving
// them the default cell, so that PlaceVMergedCell can find them as free columns.
void SimpleTable::GrowColumnsTo(std::uint64_t count) {
    if (count <= m_cells.NumColumns()) {
        return;
    }
    CheckContainerCapacity(count, sizeof(WidthValue));
    m_cells.Resize(static_cast<std::uint32_t>(count), m_cells.NumRows());
    m_sizes_x.resize(static_cast<std::size_t>(count));
}

// Sizes.

double SimpleTable::RowHeight(std::uint32_t row_index) const {
    return PointsFromUnits(RowHeightUnits(row_index));
}

std::int32_t SimpleTable::RowHeightUnits(std::uint32_t row_index) const {
    if (!(row_index < m_sizes_y.size())) {
        Fail("row_index < m_sizes_y.size()", 322, "RowHeight",
             "Cannot get row height. Outside of range");
    }
    const std::int32_t height = m_sizes_y[row_index];
    // An entry of 0 is a real height of 0; a negative one selects the default.
    return height < 0 ? m_default_row_height : height;
}

void SimpleTable::DistributeRows(double total, std::uint32_t first_row_index,
                                 std::uint32_t num_rows) {
    // The first index must name an existing row even when the count is 0.
    if (!(first_row_index < m_sizes_y.size())) {
        Fail("first_row_index < m_sizes_y.size()", 339, "DistributeRows", "row index out of range");
    }
    // In 64 bits: a wrapped sum would let the loop run past the entries.
    if (!(std::uint64_t(first_row_index) + num_rows <= m_sizes_y.size())) {
        Fail("first_row_index + num_rows <= m_sizes_y.size()", 340, "DistributeRows",
             "too many rows specified");
    }
    // Each height is the difference between two rounded end positions, so the heights add up to
    // the rounded total and the remainder is spread over the rows. The clamp keeps the conversion
    // to 32 bits within range.
    std::int64_t previous = 0;
    for (std::uint32_t k = 0; k < num_rows; ++k) {
        const std::int64_t current = CumulativeUnits(total / num_rows, k);
        m_sizes_y[first_row_index + k] = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(current - previous, INT32_MIN, INT32_MAX));
        previous = current;
    }
}

void SimpleTable::SetColumnWidth(std::uint32_t column_index, const WidthValue& width) {
    if (!(column_index < m_sizes_x.size())) {
        Fail("column_index < m_sizes_x.size()", 368, "SetColumnWidth",
             "Cannot set column width Outside of range");
    }
    m_sizes_x[column_index] = width;
}

WidthValue SimpleTable::ColumnWidth(std::uint32_t column_index) const {
    if (!(column_index < m_sizes_x.size())) {
        Fail("column_index < m_sizes_x.size()", 375, "ColumnWidth",
             "Cannot get column width. Outside of range");
    }
    return m_sizes_x[column_index];
}

void SimpleTable::DistributeColumns(double total, std::uint32_t first_column_index,
                                    std::uint32_t num_columns) {
    if (!(first_column_index < m_sizes_x.size())) {
        Fail("first_column_index < m_sizes_x.size()", 352, "DistributeColumns",
             "column index out of range");
    }
    if (!(std::uint64_t(first_column_index) + num_columns <= m_sizes_x.size())) {
        Fail("first_column_index + num_columns <= m_sizes_x.size()", 353, "DistributeColumns",
             "too many columns specified");
    }
    // The guard avoids dividing by zero for an empty run, which then changes nothing.
    const double part = num_columns != 0 ? total / num_columns : 0;
    std::int64_t previous = 0;
    for (std::uint32_t k = 0; k < num_columns; ++k) {
        const std::int64_t current = CumulativeUnits(part, k);
        const std::int32_t units = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(current - previous, INT32_MIN, INT32_MAX));
        // Kind 2 is an absolute width in points. Going through whole units first means that these
        // widths, too, add up to the rounded total without drift.
        m_sizes_x[first_column_index + k] = WidthValue{2, PointsFromUnits(units)};
        previous = current;
    }
}

void SimpleTable::SetDefaultRowHeight(double points) {
    // Rounded to a whole unit on entry, so DefaultRowHeight may return a slightly different value;
    // the other lengths kept in units behave the same way.
    m_default_row_height = UnitsFromPoints(points);
}

double SimpleTable::DefaultRowHeight() const {
    return PointsFromUnits(m_default_row_height);
}

void SimpleTable::SetDefaultColumnWidth(double points) {
    m_default_column_width = UnitsFromPoints(points);
}

double SimpleTable::DefaultColumnWidth() const {
    return PointsFromUnits(m_default_column_width);
}

void SimpleTable::SetSpaceBefore(double points) {
    m_space_before = UnitsFromPoints(points);
}

double SimpleTable::SpaceBefore() const {
    return PointsFromUnits(m_space_before);
}

void SimpleTable::SetSpaceAfter(double points) {
    m_space_after = UnitsFromPoints(points);
}

double SimpleTable::SpaceAfter() const {
    return PointsFromUnits(m_space_after);
}

// Styles and flags.

void SimpleTable::SetParagraphStyle(const iParagraphStyle* style) {
    // The values are copied and no link to the given style is kept, so later changes to it do not
    // reach the table. Nothing happens for a null style, for the table's own style, or when the
    // handle gives no style.
    iParagraphStyle* own = m_paragraph_style.Resolve();
    if (own != nullptr && style != nullptr && own != style) {
        own->CopyParagraphFrom(*style);
    }
}

SimpleTableStyle* SimpleTable::FindRowStyle(const SimpleTableRow* row) const {
    // Uses find because the index operator would leave an empty entry behind for every row merely
    // asked about.
    const auto found = m_row_styles.find(row);
    return found != m_row_styles.end() ? found->second.get() : nullptr;
}

SimpleTableStyle& SimpleTable::RowStyleFor(const SimpleTableRow* row) {
    // The index operator adds a null entry for a row without a style, which is filled at once. The
    // returned reference stays good while other rows gain styles, until ForgetRowStyle or
    // DeleteChild drops this one.
    std::unique_ptr<SimpleTableStyle>& style = m_row_styles[row];
    if (style == nullptr) {
        style = std::make_unique<SimpleTableStyle>();
    }
    style->SetParent(&m_table_style);
    return *style;
}

void SimpleTable::SetPadding(const PaddingX4& padding) {
    m_padding.m_left = padding.m_left;
    m_padding.m_top = padding.m_top;
    m_padding.m_right = padding.m_right;
    m_padding.m_bottom = padding.m_bottom;
}

std::string SimpleTable::StructTagText() const {
    return "<<Table::" + std::to_string(m_table_id) + ">>";
}

// All three outputs are written even when the answer is false.
bool SimpleTable::CellBackground(std::uint32_t x, std::uint32_t y, std::uint32_t& color,
                                 const GradientFill*& gradient, const ImageFill*& image) const {
    const iBoxBorder& border = EffectiveBoxBorder(x, y);
    color = border.GetBackground();
    gradient = border.GetBackgroundGradient();
    image = border.GetBackgroundImage();
    return border.HasBackground();
}

// Copying.

void SimpleTable::CopyTablePropertiesFrom(const SimpleTable& other) {
    AssignFlags(other.GetFlags());
    SetParagraphStyle(other.ParagraphStyle());
    m_space_before = other.m_space_before;
    m_space_after = other.m_space_after;
    // Takes the other table's column count in either direction, so surplus columns here are cut
    // off.
    SetNumColumns(other.NumColumns());
    m_table_style.CopyFrom(other.m_table_style);
    m_right_to_left = other.m_right_to_left;
    m_default_column_width = other.m_default_column_width;
    m_default_row_height = other.m_default_row_height;
    m_preferred_width = other.m_preferred_width;
    m_auto_fit = other.m_auto_fit;
    // The ranges are added to those this table already has, in the same order. The order matters,
    // because RangeStylesAt puts the latest matching range first.
    for (const RangeBorderStyle& entry : other.m_range_styles) {
        AddRangeBorderStyle(entry.m_range).CopyBordersFrom(*entry.m_style);
    }
}

// Takes over settings and size but no cell content. Surplus rows stay, since SetNumRows never
// removes any.
void SimpleTable::CopyFrom(const SimpleTable& other) {
    CopyTablePropertiesFrom(other);
    SetNumRows(other.NumRows());
}

iContentElement* SimpleTable::CloneInto(iContentNode& target, std::uint32_t options,
                                        ChildPosition position) const {
    SimpleTable* copy = target.Create<SimpleTable>(position);
    if (copy == nullptr) {
        return nullptr;
    }
    // The border store and the prototypes are shared with the source, not duplicated.
    copy->m_border_manager = m_border_manager;
    copy->m_prototypes = m_prototypes;
    copy->CopyTablePropertiesFrom(*this);
    copy->SetPadding(m_padding);
    copy->m_sizes_x = m_sizes_x;
    // With this option the copy ends here, with its columns and widths but without rows.
    if ((options & 2) != 0) {
        return copy;
    }
    FinishCopy(*copy, options);

    // The copies of the rows and of their cells, found by walking both child lists in step.
    std::unordered_map<const SimpleTableRow*, SimpleTableRow*> row_copies;
    std::unordered_map<const SimpleTableCell*, SimpleTableCell*> cell_copies;
    iContentElement* copied = copy->FirstChild();
    // Pairs the children by position and stops at the end of the shorter list. A pair that is not
    // two rows is passed over, and the same goes for the cells inside each row.
    for (const iContentElement* c = FirstChild(); c != nullptr && copied != nullptr;
         c = c->NextElement(), copied = copied->Next()) {
        const SimpleTableRow* row = c->AsConst<SimpleTableRow>();
        SimpleTableRow* row_copy = copied->As<SimpleTableRow>();
        if (row == nullptr || row_copy == nullptr) {
            continue;
        }
        row_copies[row] = row_copy;
        iContentElement* copied_cell = row_copy->FirstChild();
        for (const iContentElement* e = row->FirstChild(); e != nullptr && copied_cell != nullptr;
             e = e->NextElement(), copied_cell = copied_cell->Next()) {
            const SimpleTableCell* cell = e->AsConst<SimpleTableCell>();
            SimpleTableCell* cell_copy = copied_cell->As<SimpleTableCell>();
            if (cell != nullptr && cell_copy != nullptr) {
                cell_copies[cell] = cell_copy;
            }
        }
    }

    // The rows of the copy in this table's order; a row whose copy is missing is dropped with
    // its grid row, so that the copy holds no row entry of none.
    copy->m_cells = m_cells;
    copy->m_sizes_y = m_sizes_y;
    copy->m_rows.clear();
    for (std::uint32_t u = 0; u < NumRows(); ++u) {
        // Looks rows up through the map, so the copy's list follows this table's row order and not
        // the order of the children. A missing copy leaves a null entry for now, which keeps the
        // list in line with the copied grid until both are trimmed below.
        const auto found = row_copies.find(m_rows[u]);
        copy->m_rows.push_back(found != row_copies.end() ? found->second : nullptr);
    }
    // Until this loop has passed, the copied grid still points at this table's cells. Going from
    // top to bottom matters: a vertical continuation reads the anchor's entry, which must already
    // point at the copy.
    for (std::uint32_t u = 0; u < copy->m_cells.NumRows(); ++u) {
        for (std::uint32_t i = 0; i < copy->m_cells.NumColumns(); ++i) {
            CellArrayEntry& entry = copy->m_cells.At(i, u);
            SimpleTableCell* source = entry.m_cell;
            if (source == nullptr) {
                continue;
            }
            // Asks this table, not the copy, because the entry still holds the source's cell.
            if (IsDefaultCell(source)) {
                // The copy fills these positions with a default cell of its own.
                entry.m_cell = copy->DefaultCell();
                continue;
            }
            // For a cell anchored in row 1 and covering rows 1 to 3, the entries in rows 2 and 3
            // take the cell already set in row 1 of the same column and keep their own flags.
            if (IsVerticalContinuation(entry.m_status) && source->GetY() >= 0 &&
                std::uint32_t(source->GetY()) < u) {
                entry.m_cell =
                    copy->m_cells.At(i, static_cast<std::uint32_t>(source->GetY())).m_cell;
                continue;
            }
            // A cell with no copy leaves an entirely empty entry, flags included, so no pointer
            // into the source's cells remains.
            const auto found = cell_copies.find(source);
            entry = found != cell_copies.end() ? CellArrayEntry{entry.m_status, found->second}
                                               : CellArrayEntry();
        }
    }
    // Goes from the last row up, since each removal shifts just the rows behind it and leaves the
    // indices still to be visited unchanged.
    for (std::uint32_t u = copy->NumRows(); u-- > 0;) {
        if (copy->m_rows[u] == nullptr) {
            copy->m_rows.erase(copy->m_rows.begin() + u);
            copy->m_cells.RemoveRows(u, 1);
            copy->m_sizes_y.erase(copy->m_sizes_y.begin() + u);
        }
    }
    // Runs after the trimming, when every entry has a row and its place in the list is final.
    for (std::uint32_t u = 0; u < copy->NumRows(); ++u) {
        copy->m_rows[u]->SetIndex(u);
    }
    return copy;
}

// Properties.

bool SimpleTable::SetProperty(std::uint16_t id, const PropertyValue& value) {
    return SetPropertyAt(id, value, -1);
}

bool SimpleTable::SetPropertyAt(std::uint16_t id, const PropertyValue& value, std::int32_t index) {
    switch (id) {
        case kPropRightToLeft:
            SetRightToLeft(value.BoolOrFalse());
            return true;
        case kPropSpaceBefore:
            // The value arrives in layout units and is turned into points because the setter takes
            // points and converts back.
            SetSpaceBefore(PointsFromUnits(value.Int32OrZero()));
            return true;
        case kPropSpaceAfter:
            SetSpaceAfter(PointsFromUnits(value.Int32OrZero()));
            return true;
        // Accepted without effect: reading the count adds no rows.
        case kPropNumRows:
            return true;
        case kPropNumColumns:
            // The count comes from input, so it is checked before the grid is sized by it.
            CheckReadColumnCount(value.UInt32OrZero());
            SetNumColumns(value.UInt32OrZero());
            return true;
        case kPropPreferredWidth:
            SetPreferredWidth(ParseWidthValue(value));
            return true;
        // Needs the index of an existing column, so the column count must have been set before.
        // The -1 passed by SetProperty becomes the largest 32-bit number in the cast and raises as
        // well.
        case kPropColumnWidths:
            // An entry past the column count raises as SetColumnWidth does.
            SetColumnWidth(static_cast<std::uint32_t>(index), ParseWidthValue(value));
            return true;
        case kPropRowHeights:
            // A height for a row that does not exist is dropped silently, unlike a width for a
            // missing column.
            if (SimpleTableRow* row =
                    index >= 0 ? GetRow(static_cast<std::uint32_t>(index)) : nullptr) {
                row->SetHeight(PointsFromUnits(value.Int32OrZero()));
            }
            return true;
        default:
            return iContentElement::SetProperty(id, value);
    }
}

iSettableProperties* SimpleTable::GetSubProperties(std::uint16_t id, std::int32_t index) {
    switch (id) {
        case kPropStyle:
            return &m_table_style;
        case kPropParagraphStyle:
            return ParagraphStyle();
        case kPropBorders:
            return &GetOrCreateBorders(nullptr);
        default:
            return iContentNode::GetSubProperties(id, index);
    }
}

// Bit 1 writes settings that still have their default value; bit 0x10 leaves out the counts and
// the row heights but keeps the column widths.
void SimpleTable::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    const bool with_counts = (flags & 0x10) == 0;
    if (with_counts) {
        // The column count goes before the widths, because reading a width for a column that does
        // not exist yet raises.
        serializer.PutUInt32At(kPropNumColumns, NumColumns());
        serializer.PutUInt32At(kPropNumRows, NumRows());
    }
    if (m_preferred_width.m_kind != 0 || all) {
        SerializeWidthValue(m_preferred_width, serializer, kPropPreferredWidth);
    }
    serializer.BeginArrayAt(kPropColumnWidths);
    for (std::uint32_t i = 0; i < NumColumns(); ++i) {
        SerializeWidthValue(ColumnWidth(i), serializer, 0);
    }
    serializer.EndArray();
    if (with_counts) {
        serializer.BeginArrayAt(kPropRowHeights);
        for (std::uint32_t j = 0; j < NumRows(); ++j) {
            // RowHeight has already replaced a negative entry by the default height, so such a row
            // is written with a definite height and the link to the default is not recorded.
            serializer.PutInt32("", UnitsFromPoints(RowHeight(j)));
        }
        serializer.EndArray();
    }
    if (m_space_before != 0 || all) {
        serializer.PutInt32At(kPropSpaceBefore, UnitsFromPoints(SpaceBefore()));
    }
    if (m_space_after != 0 || all) {
        serializer.PutInt32At(kPropSpaceAfter, UnitsFromPoints(SpaceAfter()));
    }
    if (m_right_to_left || all) {
        serializer.PutBoolAt(kPropRightToLeft, m_right_to_left);
    }
    serializer.BeginPropertyNode("TableStyle", kPropStyle);
    m_table_style.SerializeProperties(serializer, flags);
    serializer.EndNode();
    serializer.BeginPropertyNode("PStyle", kPropParagraphStyle);
    // The node is written even when there is no paragraph style, and is then empty.
    if (const iParagraphStyle* style = ParagraphStyle()) {
        style->SerializeProperties(serializer, flags);
    }
    serializer.EndNode();
    if (!m_range_styles.empty()) {
        serializer.BeginArray("DefaultRangeStyles");
        // Written in list order, which carries the precedence among overlapping ranges.
        for (const RangeBorderStyle& entry : m_range_styles) {
            serializer.BeginObject("RangeStyle");
            serializer.BeginArray("Range");
            serializer.PutInt32("Left", static_cast<std::int32_t>(entry.m_range.X().Index()));
            serializer.PutInt32("Top", static_cast<std::int32_t>(entry.m_range.Y().Index()));
            serializer.PutInt32("Width", static_cast<std::int32_t>(entry.m_range.X().Size()));
            serializer.PutInt32("Height", static_cast<std::int32_t>(entry.m_range.Y().Size()));
            serializer.EndArray();
            serializer.BeginNode("Border", "Style");
            entry.m_style->SerializeProperties(serializer, flags);
            serializer.EndNode();
            serializer.EndObject();
        }
        serializer.EndArray();
    }
    iContentNode::SerializeProperties(serializer, flags | 2);
}

// Appends to the current section. The document's default style is copied into the table's own, so
// changing the default later leaves this table as it is.
SimpleTable* SimpleFlowDocument::AddTable() {
    SimpleTable* table = m_current_section->Create<SimpleTable>(ChildPosition::AtEnd());
    if (table != nullptr) {
        table->SetParagraphStyle(&GetDefaultStyle());
    }
    return table;
}

}  // namespace Layout
}  // namespace qel
