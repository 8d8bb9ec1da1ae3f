/*
 * Holds the state of the row that a table is placing: boxes and tops for each column, the position
 * in the table and the finished cells waiting to be used. The table keeps one such element as its
 * cursor and clones it before a risky step, so the copy has to be able to place the same content
 * again by itself. Finished cells are saved by index, read back and then cleared together before
 * the slots can be filled again. The queries on rows and cells check their ranges, so they can be
 * asked when the cursor is past the last row.
 */
#include "Layout/FlowDocument/Tables/MutableTableRow.h"

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleTableRow";

// The context's state words mark a placement inside a table cell.
constexpr std::uint32_t kInTableCell = 0x4;

MutableBox* MakeRowBox(PlacementContext& context) {
    MutableBox* box = context.GetPools().Make<MutableBox>(context);
    box->m_scalability[0] = 1;
    box->m_scalability[1] = 7;
    return box;
}

// A row that does not exist counts as one without the flag.
bool RowHasFlag(const SimpleTable& table, std::uint32_t row, std::uint32_t flag) {
    const SimpleTableRow* node = table.GetRow(row);
    return node != nullptr && node->HasRowFlag(flag);
}

}  // namespace

// Each column gets two boxes, one for the cell and one for the content that goes on in it. All
// per-column lists are made as long as the table has columns, so one index serves them all.
MutableTableRow::MutableTableRow(ObjectPool& pool, PlacementContext& context, SimpleTable& table,
                                 std::shared_ptr<SharedTableContext> shared)
    : iMutableElement(pool, context), m_table(&table), m_shared(std::move(shared)) {
    const std::uint32_t columns = table.NumColumns();
    for (std::uint32_t k = 0; k < columns; ++k) {
        MutableBox* box = MakeRowBox(context);
        box->AddFlags(0x20);
        m_continuation_boxes.PushBack(box);
    }
    for (std::uint32_t k = 0; k < columns; ++k) {
        m_cell_boxes.PushBack(MakeRowBox(context));
    }
    m_cell_tops.Resize(columns, 0);
    m_merge_heights.Resize(columns, 0);
    // Inside a table cell the leading header rows are not counted, so a nested table has none to
    // repeat.
    if (context.CheckEitherState(kInTableCell)) {
        return;
    }
    // Counting stops at the first row without the flag: with rows 0, 1 and 3 flagged the result is
    // 2, and row 3 is an ordinary row.
    while (m_header_row_count < table.NumRows() &&
           RowHasFlag(table, m_header_row_count, eRowIsRepeatedHeader)) {
        ++m_header_row_count;
    }
}

// Makes the copy that a placement can go back to. Plain state is copied, boxes are cloned and the
// shared context is the same object for both. The saved cells, the header cursor and the withdrawn
// mark are not taken over.
MutableTableRow::MutableTableRow(ObjectPool& pool, PlacementContext& context,
                                 const MutableTableRow& other)
    : iMutableElement(pool, context),
      m_table(other.m_table),
      m_shared(other.m_shared),
      m_continued_columns(other.m_continued_columns),
      m_merge_map(other.m_merge_map),
      m_pending_columns(other.m_pending_columns),
      m_current_row(other.m_current_row),
      m_row_limit(other.m_row_limit),
      m_row_offset(other.m_row_offset),
      m_pending_block_shift{other.m_pending_block_shift[0], other.m_pending_block_shift[1]},
      m_bottom_border_allowance(other.m_bottom_border_allowance),
      m_page_identity(other.m_page_identity),
      m_rows_placed_on_page(other.m_rows_placed_on_page),
      m_header_row_count(other.m_header_row_count),
      m_column_markers(other.m_column_markers),
      m_spanned_widths(other.m_spanned_widths),
      m_cell_tops(other.m_cell_tops),
      m_merge_heights(other.m_merge_heights),
      m_alignment_offset(other.m_alignment_offset),
      m_prepare_row(other.m_prepare_row),
      m_grouping_off(other.m_grouping_off),
      m_has_vstart(other.m_has_vstart),
      m_has_vmerged(other.m_has_vmerged),
      m_has_vend(other.m_has_vend),
      m_deferred_row_index(other.m_deferred_row_index),
      m_base_horizontal_shift(other.m_base_horizontal_shift),
      m_float_search(other.m_float_search),
      m_horizontal_cell_shift(other.m_horizontal_cell_shift),
      m_vertical_cell_shift(other.m_vertical_cell_shift),
      m_extra_horizontal_shift(other.m_extra_horizontal_shift) {
    const std::uint32_t count = other.m_continuation_boxes.GetCount();
    // Sized with nulls first, because the loop below fills the columns by index and tests for
    // those still empty.
    m_continuation_boxes.Resize(count, nullptr);
    for (std::uint32_t k = 0; k < other.m_cell_boxes.GetCount(); ++k) {
        MutableBox* copy = nullptr;
        if (MutableBox* source = other.m_cell_boxes[k]) {
            iMutableElement* made = source->Clone(context, nullptr);
            copy = made != nullptr ? made->As<MutableBox>() : nullptr;
        }
        // A missing box is added as null, so that later boxes keep the index of their column.
        m_cell_boxes.PushBack(copy);
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        // A cell box holds the box its content goes on in (its own inner box, or the box it
        // continues with after a split): the copy's column goes on in the copy of that box, which
        // the copied cell box holds, so that what the copy gives the column is what it places.
        if (k < m_cell_boxes.GetCount() && m_cell_boxes[k] != nullptr) {
            iMutableElement* held = MutableOf(m_cell_boxes[k]->FirstChild());
            m_continuation_boxes[k] = held != nullptr ? held->As<MutableBox>() : nullptr;
        }
        // Reached when the copied cell box is missing or holds no box: the column's continuation
        // is then cloned by itself.
        if (m_continuation_boxes[k] == nullptr && other.m_continuation_boxes[k] != nullptr) {
            iMutableElement* made = other.m_continuation_boxes[k]->Clone(context, nullptr);
            m_continuation_boxes[k] = made != nullptr ? made->As<MutableBox>() : nullptr;
        }
    }
}

MutableTableRow::~MutableTableRow() {
    // Cells that were saved but never completed are discarded with the row.
    for (std::unique_ptr<SavedRowCell>& saved : m_saved_elements) {
        saved->m_box.DiscardIfIncomplete();
    }
}

iMutableElement* MutableTableRow::Clone(PlacementContext& context, iMutableElement*) {
    return context.GetPools().Make<MutableTableRow>(context, *this);
}

// Clones can have null boxes in either list, so each entry is tested.
void MutableTableRow::KeepChildrenAlive() {
    for (MutableBox* box : m_continuation_boxes) {
        if (box != nullptr) {
            KeepSingleAlive(box);
        }
    }
    for (MutableBox* box : m_cell_boxes) {
        if (box != nullptr) {
            KeepSingleAlive(box);
        }
    }
    if (m_header_cursor != nullptr) {
        KeepSingleAlive(m_header_cursor);
    }
}

// Stores a finished cell in the slot of its index and returns the block of the saved entry, not
// that of the box passed in. A slot must be cleared before it is used again.
ContentBlock& MutableTableRow::SaveChildBox(ResultBox& box, std::uint32_t index) {
    ++m_saved_count;
    // Slots skipped on the way stay empty: saving index 2 first makes three slots but a saved
    // count of 1. The entries are allocated one by one, so growing the list does not move those
    // already saved.
    while (m_saved_elements.size() <= index) {
        m_saved_elements.push_back(std::make_unique<SavedRowCell>());
    }
    SavedRowCell& entry = *m_saved_elements[index];
    if (entry.m_box.IsValid()) {
        RaiseLayoutAssert("!m_saved_elements[index].m_box.IsValid()", 2050, kFile, "SaveChildBox");
    }
    entry.m_box.CopyFrom(box);
    if (!entry.m_box.IsValid()) {
        RaiseLayoutAssert("m_saved_elements[index].m_box.IsValid()", 2052, kFile, "SaveChildBox");
    }
    return entry.m_box.Block();
}

ResultBox& MutableTableRow::GetSavedChild(std::uint32_t index) {
    if (index >= m_saved_elements.size()) {
        RaiseLayoutAssert("index < m_saved_elements.size()", 2062, kFile, "GetSavedChild");
    }
    // A slot can exist without a box, as saving a higher index creates the ones before it.
    if (!m_saved_elements[index]->m_box.IsValid()) {
        RaiseLayoutAssert("m_saved_elements[index].m_box.IsValid()", 2063, kFile, "GetSavedChild");
    }
    return m_saved_elements[index]->m_box;
}

// The cell boxes are released from their bonds before the saved boxes go. Afterwards the list is
// empty, so saving can start again from index 0.
void MutableTableRow::ClearSavedChildren() {
    for (MutableBox* box : m_cell_boxes) {
        if (box != nullptr) {
            box->BreakBonds();
        }
    }
    m_first_cell = nullptr;
    while (!m_saved_elements.empty()) {
        m_saved_elements.back()->m_box.DiscardIfIncomplete();
        m_saved_elements.pop_back();
    }
    m_saved_count = 0;
}

// Tells whether the column's cell is finished in the current row. A status with eVMerged but
// without eVEnd gives false, as the cell goes on below; any other status, or a position outside
// the table, gives true.
bool MutableTableRow::CellEndsInRow(std::uint32_t column) const {
    if (m_current_row >= m_table->NumRows() || column >= m_table->NumColumns()) {
        return true;
    }
    const std::uint32_t status = m_table->GetCellArray().Row(m_current_row)[column].m_status;
    return (status & eVMerged) == 0 || (status & eVEnd) != 0;
}

// Columns whose cell goes on into the next row are skipped, since their top belongs to a cell that
// has to keep its place across rows.
void MutableTableRow::SetCellTops(std::int32_t top) {
    for (std::uint32_t k = 0; k < m_cell_tops.GetCount(); ++k) {
        if (CellEndsInRow(k)) {
            m_cell_tops[k] = top;
        }
    }
}

// Unlike SetCellTops, this sets every column, merged or not.
void MutableTableRow::ResetCellTops(std::int32_t top) {
    for (std::int32_t& value : m_cell_tops) {
        value = top;
    }
}

// The index counts pending columns, not table columns: with columns 0 and 2 pending, index 1 gives
// the top of column 2. An index out of range gives 0.
std::int32_t MutableTableRow::CellTopOf(std::int32_t index) const {
    if (index < 0 || std::uint32_t(index) >= m_pending_columns.GetCount()) {
        return 0;
    }
    // A negative column becomes a huge unsigned number and fails the range test below.
    const std::uint32_t column = std::uint32_t(m_pending_columns[std::uint32_t(index)].m_column);
    return column < m_cell_tops.GetCount() ? m_cell_tops[column] : 0;
}

// The search starts from 0, so the result is never negative. Tops of -20 and 40 for ending cells
// and 90 for one that goes on give 40.
std::int32_t MutableTableRow::MaxEndingCellTop() const {
    std::int32_t top = 0;
    for (std::uint32_t k = 0; k < m_cell_tops.GetCount(); ++k) {
        if (CellEndsInRow(k) && m_cell_tops[k] > top) {
            top = m_cell_tops[k];
        }
    }
    return top;
}

bool MutableTableRow::CurrentRowAttachedToNext() const {
    // The last row has no row to be attached to, whatever its flag says.
    if (m_current_row + 1 >= m_table->NumRows() || m_grouping_off) {
        return false;
    }
    return RowHasFlag(*m_table, m_current_row, eRowAttachedToNext);
}

bool MutableTableRow::PreviousRowAttachedToCurrent() const {
    // Row 0 is ruled out before 1 is subtracted, as the unsigned index would wrap. The attachment
    // is a flag of the upper row, so the previous row is asked.
    if (m_current_row == 0 || m_current_row >= m_table->NumRows() || m_grouping_off) {
        return false;
    }
    return RowHasFlag(*m_table, m_current_row - 1, eRowAttachedToNext);
}

// Turning grouping off has no effect here, unlike in the two queries above.
bool MutableTableRow::CurrentRowCantSplit() const {
    return m_current_row < m_table->NumRows() && RowHasFlag(*m_table, m_current_row, eRowCantSplit);
}

// Row 2 with spacers in columns 0 and 3 gives <<TR::2>>{spacer_cols:[0;3;]}, and a row without
// spacers gives just the first part. A column without a cell is listed as a spacer.
std::string MutableTableRow::MakeRowTag() const {
    std::string tag = "<<TR::" + std::to_string(m_current_row) + ">>";
    // Past the last row there are no cells to read, so the tag ends here.
    if (m_current_row >= m_table->NumRows()) {
        return tag;
    }
    const CellArrayEntry* cells = m_table->GetCellArray().Row(m_current_row);
    bool any = false;
    for (std::uint32_t c = 0; c < m_table->NumColumns(); ++c) {
        if (cells[c].m_cell != nullptr && !cells[c].m_cell->IsSpacer()) {
            continue;
        }
        tag += any ? "" : "{spacer_cols:[";
        tag += std::to_string(c) + ";";
        any = true;
    }
    if (any) {
        tag += "]}";
    }
    return tag;
}

}  // namespace Layout
}  // namespace qel
