// The grid operations of the table: finding, placing, replacing, deleting, merging and splitting
// cells, the spans and heights of positions and the width requests of cells.
#include <algorithm>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"

namespace qel {
namespace Layout {
namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleTable";

// The caller passes the line number as a literal, so the number reported stays the same when the
// code around the call moves.
[[noreturn]] void Fail(const char* condition, std::int32_t line, const char* function,
                       const std::string& message) {
    throw LayoutAssertException(condition, line, kFile, function, message.c_str());
}

// True for the rows of a vertical merge below its first one. The first row carries eVStart, and an
// unmerged entry lacks eVMerged, so both give false.
bool IsVerticalContinuation(std::uint32_t flags) {
    return (flags & eVMerged) != 0 && (flags & eVStart) == 0;
}

// The run of `count` entries (stride apart) that hold the cell, scanned from before the hint.
std::pair<std::uint32_t, std::uint32_t> FindRun(const CellArrayEntry* first, std::size_t stride,
                                                std::uint32_t count, const SimpleTableCell* cell,
                                                std::uint32_t hint, const char* function) {
    // The entries lie row after row in one array, so a stride of 1 walks along a row and a stride
    // of the column count walks down a column.
    const auto holds = [&](std::uint32_t i) { return first[i * stride].m_cell == cell; };
    std::uint32_t scan = 0;
    // The hint is used only if it lands inside the cell's run. The walk back then finds the run's
    // start, and the scan begins one entry before it. For a run at 3 to 5 and a hint of 4, h stops
    // at 3, scan is 2, and the result is {3, 6}, with the end exclusive. Any other hint means a
    // scan from entry 0.
    if (hint < count && holds(hint)) {
        std::uint32_t h = hint;
        while (h > 0 && holds(h - 1)) {
            --h;
        }
        scan = h > 0 ? h - 1 : 0;
    }
    std::uint32_t start = scan;
    while (start < count && !holds(start)) {
        ++start;
    }
    // The cell is not in this row or column at all. Callers rely on a non-empty run, so this
    // raises instead of returning an empty one.
    if (start >= count) {
        Fail("(row_start > 0)", 871, function, "row_start > 0");
    }
    std::uint32_t end = start;
    while (end < count && holds(end)) {
        ++end;
    }
    return {start, end};
}

}  // namespace

// The position is checked against both the row objects and the grid, because PlaceVMergedCell can
// give the grid rows that have no row object yet. A position with status 0 is empty and gives
// null, while one that holds the shared default cell returns that cell.
SimpleTableCell* SimpleTable::GetCell(std::uint32_t x, std::uint32_t y) const {
    if (x >= m_cells.NumColumns() || y >= m_rows.size() || y >= m_cells.NumRows()) {
        return nullptr;
    }
    const CellArrayEntry& entry = m_cells.At(x, y);
    return entry.m_status != 0 ? entry.m_cell : nullptr;
}

// For callers that want a cell of the position's own: the default cell stands in many positions at
// once and counts as none here.
SimpleTableCell* SimpleTable::FilterDefaultCell(SimpleTableCell* cell) const {
    return IsDefaultCell(cell) ? nullptr : cell;
}

// Only a position that holds the default cell gets a new cell. An empty position or one outside
// the grid still gives null, and a real cell is returned as it is.
SimpleTableCell* SimpleTable::GetOrCreateCell(std::uint32_t x, std::uint32_t y) {
    SimpleTableCell* held = GetCell(x, y);
    if (held == nullptr || (m_cells.At(x, y).m_status & eDefaultCell) == 0) {
        return held;
    }
    SimpleTableRow* row = m_rows[y];
    SimpleTableCell* cell = MakeRootElement<SimpleTableCell>(GetAllocator(), *row, this);
    try {
        // ReplaceCell puts the new cell in the whole span of the position, so a merged default
        // area becomes one merged cell. Until the row takes the cell as a child nothing else owns
        // it, hence the release when this throws.
        ReplaceCell(cell, x, y);
    } catch (...) {
        FreeElement(cell, GetAllocator());
        throw;
    }
    row->AppendChild(cell);
    return cell;
}

std::pair<std::uint32_t, std::uint32_t> SimpleTable::FindCellHorzRange(std::uint32_t y,
                                                                       const SimpleTableCell* cell,
                                                                       std::uint32_t hint) const {
    // Without a hint the search starts at the cell's own column. A negative column turns into a
    // huge number here, which FindRun rejects as a hint and answers with a full scan.
    if (hint == kNoHint) {
        hint = static_cast<std::uint32_t>(cell->GetX());
    }
    if (y >= m_cells.NumRows()) {
        Fail("(row_start > 0)", 871, "FindCellHorzRange", "row_start > 0");
    }
    return FindRun(m_cells.Row(y), 1, m_cells.NumColumns(), cell, hint, "FindCellHorzRange");
}

std::pair<std::uint32_t, std::uint32_t> SimpleTable::FindCellVertRange(std::uint32_t x,
                                                                       const SimpleTableCell* cell,
                                                                       std::uint32_t hint) const {
    // Same search as along a row, but with the cell's own row as the default hint and a stride of
    // one grid row.
    if (hint == kNoHint) {
        hint = static_cast<std::uint32_t>(cell->GetY());
    }
    if (x >= m_cells.NumColumns()) {
        Fail("(row_start > 0)", 871, "FindCellVertRange", "row_start > 0");
    }
    return FindRun(&m_cells.At(x, 0), m_cells.NumColumns(), m_cells.NumRows(), cell, hint,
                   "FindCellVertRange");
}

// The span is read from the merge flags and not from the cell pointers, since neighbouring
// positions can hold the same default cell without being merged. Outside the grid, or without
// eHMerged, the span is the one column x.
TableRange SimpleTable::HorizontalCellSpan(std::uint32_t x, std::uint32_t y) const {
    const std::uint32_t columns = m_cells.NumColumns();
    if (x >= columns || y >= m_cells.NumRows()) {
        return TableRange(x, 1);
    }
    const CellArrayEntry* row = m_cells.Row(y);
    if ((row[x].m_status & eHMerged) == 0) {
        return TableRange(x, 1);
    }
    // With a merge over columns 2 to 4 and x at 3, start walks left to the eHStart at 2 and end
    // walks right to the eHEnd at 4, which gives index 2 and size 3.
    std::uint32_t start = x;
    while (start > 0 && (row[start].m_status & eHStart) == 0) {
        --start;
    }
    std::uint32_t end = x;
    while (end < columns && (row[end].m_status & eHEnd) == 0) {
        ++end;
    }
    // A merge without its eHEnd has no known size, so this raises. Code that writes merge flags
    // has to keep a start and an end for each merge.
    if (end >= columns) {
        Fail("(col_end > col_start)", 912, "HorizontalCellSpan", "col_end > col_start");
    }
    return TableRange(start, end - start + 1);
}

// Works down the column as HorizontalCellSpan works along the row. A merge that is still open
// carries eVOngoing and no eVEnd, so asking for its span raises until FinalizeVMergedCell has
// closed it.
TableRange SimpleTable::VerticalCellSpan(std::uint32_t x, std::uint32_t y) const {
    const std::uint32_t rows = m_cells.NumRows();
    if (x >= m_cells.NumColumns() || y >= rows) {
        return TableRange(y, 1);
    }
    if ((m_cells.At(x, y).m_status & eVMerged) == 0) {
        return TableRange(y, 1);
    }
    std::uint32_t start = y;
    while (start > 0 && (m_cells.At(x, start).m_status & eVStart) == 0) {
        --start;
    }
    std::uint32_t end = y;
    while (end < rows && (m_cells.At(x, end).m_status & eVEnd) == 0) {
        ++end;
    }
    if (end >= rows) {
        Fail("(row_end > row_start)", 934, "VerticalCellSpan", "row_end > row_start");
    }
    return TableRange(start, end - start + 1);
}

// A vertical merge reports its whole height in its first row and 0 in the rows below, so adding up
// a column counts it once. With row heights 200 and -1, a default of 300 and a merge over both
// rows, the upper position gives 500 and the lower one 0.
std::int32_t SimpleTable::CellHeight(std::uint32_t x, std::uint32_t y) const {
    const auto height_of = [this](std::uint32_t r) -> std::int64_t {
        // A row past the end of the height list counts like one with a negative entry: both take
        // the default row height.
        const std::int32_t h = r < m_sizes_y.size() ? m_sizes_y[r] : -1;
        return h < 0 ? m_default_row_height : h;
    };
    const std::uint32_t flags =
        x < m_cells.NumColumns() && y < m_cells.NumRows() ? m_cells.At(x, y).m_status : 0;
    if ((flags & eVMerged) == 0) {
        return static_cast<std::int32_t>(height_of(y));
    }
    if ((flags & eVStart) == 0) {
        return 0;
    }
    std::int64_t sum = 0;
    // The sum runs over rows that have row objects, so a merge that reaches further down in the
    // grid counts just the rows present so far. It is kept in 64 bits and clamped at the end, as
    // many tall rows could overflow 32 bits.
    for (std::uint32_t r = y; r < m_rows.size(); ++r) {
        sum += height_of(r);
        if ((m_cells.At(x, r).m_status & eVEnd) != 0) {
            break;
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Takes the row before the column, unlike GetCell and ReplaceCell, which take x first.
std::uint32_t SimpleTable::PlaceCell(std::uint32_t y, std::uint32_t x, SimpleTableCell* cell,
                                     const WidthValue& width) {
    return PlaceHMergedCell(y, x, cell, 0, width);
}

// Puts the cell in columns x to x + extra of row y, so extra counts the columns beyond the first.
// With x = 2 and extra = 2, columns 2, 3 and 4 get eHMerged, column 2 also eHStart and column 4
// also eHEnd. With extra = 0 no horizontal merge flag is set.
std::uint32_t SimpleTable::PlaceHMergedCell(std::uint32_t y, std::uint32_t x, SimpleTableCell* cell,
                                            std::uint32_t extra, const WidthValue& width) {
    if (!(y < m_cells.NumRows())) {
        RaiseLayoutAssert("y < m_cell_array.NumRows()", 1003, kFile, "PlaceHMergedCell");
    }
    const bool is_default = IsDefaultCell(cell);
    // The count is formed in 64 bits so that it cannot wrap to a small number. Growth comes before
    // the row pointer is taken below, since a pointer into the grid need not survive it.
    GrowColumnsTo(std::uint64_t(x) + extra + 1);
    // The default cell is shared by many positions, so it is given no coordinates and, further
    // down, no width request.
    if (!is_default) {
        cell->SetX(static_cast<std::int32_t>(x));
        cell->SetY(static_cast<std::int32_t>(y));
    }
    CellArrayEntry* row = m_cells.Row(y);
    for (std::uint32_t c = x; c <= x + extra; ++c) {
        std::uint32_t& status = row[c].m_status;
        // Just these two flags are cleared. Merge flags already on the entry stay, so a caller
        // that reuses a position has to empty it first if they no longer apply.
        status &= ~(eValid | eDefaultCell);
        if (extra > 0 && c == x) {
            status |= eHStart;
        }
        status |= eValid | (extra > 0 ? eHMerged : 0u) | (is_default ? eDefaultCell : 0u);
        row[c].m_cell = cell;
    }
    if (extra > 0) {
        row[x + extra].m_status |= eHEnd;
    }
    if (!is_default) {
        ApplyCellWidth(cell, extra > 0, width);
    }
    return x;
}

// Puts the cell in the first free column of row y and carries it down extra_rows more rows. With
// extra_rows = 0 the merge is left open: it is marked eVOngoing and gets no eVEnd, so that rows
// added later can continue it.
void SimpleTable::PlaceVMergedCell(std::uint32_t y, SimpleTableCell* cell,
                                   std::uint32_t extra_columns, std::uint32_t extra_rows,
                                   const WidthValue& width) {
    if (!(y < m_cells.NumRows())) {
        RaiseLayoutAssert("y < m_cell_array.NumRows()", 1021, kFile, "PlaceVMergedCell");
    }
    std::uint32_t x = 0;
    while (x < m_cells.NumColumns() && m_cells.At(x, y).m_status != 0) {
        ++x;
    }
    // The last row is computed in 64 bits. A row count that does not fit in 32 bits goes to
    // CheckContainerCapacity before the cast for Resize would cut it short.
    const std::uint64_t last_row = std::uint64_t(y) + extra_rows;
    if (last_row + 1 > 0xFFFFFFFFu) {
        CheckContainerCapacity(last_row + 1, sizeof(CellArrayEntry));
    }
    // The grid is grown before anything is placed, so that a refusal changes nothing.
    GrowColumnsTo(std::uint64_t(x) + extra_columns + 1);
    if (last_row + 1 > m_cells.NumRows()) {
        m_cells.Resize(m_cells.NumColumns(), static_cast<std::uint32_t>(last_row + 1));
    }
    // This sets the cell's coordinates and its width request. The loop below then writes the flags
    // of all rows, going over the first row again to add the vertical ones.
    PlaceHMergedCell(y, x, cell, extra_columns, width);
    const bool wide = extra_columns > 0;
    const std::uint32_t column_start = wide ? std::uint32_t{eHStart} : 0;
    const std::uint32_t column_all = wide ? (eValid | eHMerged) : eValid;
    const std::uint32_t column_end = wide ? std::uint32_t{eHEnd} : 0;
    const std::uint32_t row_all = extra_rows > 0 ? eVMerged : (eVMerged | eVOngoing);
    const std::uint32_t row_last = extra_rows > 0 ? std::uint32_t{eVEnd} : 0;
    // For a cell at column 1 and row 0 with one extra column and two extra rows, the loop fills
    // columns 1 and 2 of rows 0 to 2. Row 0 gets eVStart and row 2 eVEnd, while in each row column
    // 1 gets eHStart and column 2 eHEnd.
    for (std::uint64_t r = y; r <= last_row; ++r) {
        CellArrayEntry* row = m_cells.Row(static_cast<std::uint32_t>(r));
        row[x].m_status |= column_start;
        for (std::uint32_t c = x; c <= x + extra_columns; ++c) {
            // A row below may hold the default cell here: the merged cell takes its place.
            row[c].m_status = (row[c].m_status & ~eDefaultCell) | column_all | row_all;
            // The first row is tested before the last one. In an open merge they are the same row,
            // which then gets eVStart alone.
            if (r == y) {
                row[c].m_status |= eVStart;
            } else if (r == last_row) {
                row[c].m_status |= row_last;
            }
            row[c].m_cell = cell;
        }
        row[x + extra_columns].m_status |= column_end;
    }
}

// Carries open vertical merges into the next grid row. It has to run when the grid already has
// that row but m_rows does not, which the assertion checks, because the size of m_rows tells which
// row is the last complete one.
void SimpleTable::GrowVMergedColumns() {
    if (!(m_cells.NumRows() > m_rows.size())) {
        RaiseLayoutAssert("m_cell_array.NumRows() > m_rows.size()", 1031, kFile,
                          "GrowVMergedColumns");
    }
    if (m_rows.empty()) {
        return;
    }
    const std::uint32_t last = static_cast<std::uint32_t>(m_rows.size() - 1);
    for (std::uint32_t x = 0; x < m_cells.NumColumns(); ++x) {
        const CellArrayEntry& above = m_cells.At(x, last);
        if ((above.m_status & eVOngoing) != 0) {
            // The horizontal flags and eVOngoing are copied along, so the new row repeats the
            // merge's columns and can itself be continued. eVStart is dropped because it marks the
            // first row alone.
            m_cells.At(x, last + 1) = CellArrayEntry{above.m_status & ~eVStart, above.m_cell};
        }
    }
}

// Closes an open merge at the last row that has a row object. The cell has to stand in that row,
// otherwise FindCellHorzRange raises.
void SimpleTable::FinalizeVMergedCell(const SimpleTableCell* cell) {
    if (!(m_rows.size() > 0)) {
        RaiseLayoutAssert("m_rows.size() >0", 1044, kFile, "FinalizeVMergedCell");
    }
    const std::uint32_t last = static_cast<std::uint32_t>(m_rows.size() - 1);
    const auto run = FindCellHorzRange(last, cell, kNoHint);
    // Goes upward until the row with eVStart is done. For a merge begun in row 1 with row 3 as the
    // last, rows 3, 2 and 1 lose eVOngoing and row 3 gets eVEnd. The decrement inside the
    // condition lets the unsigned counter reach row 0 without wrapping.
    for (std::uint32_t r = last + 1; r-- > 0;) {
        for (std::uint32_t c = run.first; c < run.second; ++c) {
            std::uint32_t& status = m_cells.At(c, r).m_status;
            status &= ~eVOngoing;
            if (r == last) {
                status |= eVEnd;
            }
        }
        if ((m_cells.At(run.first, r).m_status & eVStart) != 0) {
            break;
        }
    }
}

void SimpleTable::ApplyCellWidth(const SimpleTableCell* cell, bool spanning,
                                 const WidthValue& width) {
    // A request by a cell over several columns belongs to no single column, so it is kept per
    // cell. Kind 0 carries no request and leaves an earlier one in place.
    if (spanning) {
        if (width.m_kind != 0) {
            m_spanning_widths[cell] = width;
        }
        return;
    }
    const std::uint32_t x = static_cast<std::uint32_t>(cell->GetX());
    const WidthValue current = ColumnWidth(x);
    // A column of kind 0 takes whatever comes. Kind 1 wins over kind 2 whatever the values, and
    // within one kind the larger value stays. A column at kind 2 with value 30 becomes kind 1 with
    // value 20 on such a request, and a later kind 2 request no longer changes it. Columns of
    // other kinds stay as they are.
    switch (current.m_kind) {
        case 0:
            m_sizes_x[x] = width;
            break;
        case 1:
            if (width.m_kind == 1) {
                m_sizes_x[x] = WidthValue{1, std::max(current.m_value, width.m_value)};
            }
            break;
        case 2:
            if (width.m_kind == 1) {
                m_sizes_x[x] = width;
            } else if (width.m_kind == 2) {
                m_sizes_x[x] = WidthValue{2, std::max(current.m_value, width.m_value)};
            }
            break;
        default:
            break;
    }
}

// Null means that the cell has no request of its own. The pointer leads into the table's map, so
// it must be used before the entry is removed.
const WidthValue* SimpleTable::SpanningWidth(const SimpleTableCell* cell) const {
    const auto found = m_spanning_widths.find(cell);
    return found != m_spanning_widths.end() ? &found->second : nullptr;
}

void SimpleTable::ReplaceCell(SimpleTableCell* cell, std::uint32_t x, std::uint32_t y) {
    // Both spans are read before anything is deleted, because DeleteCell resets the very flags
    // they are worked out from.
    const TableRange h = HorizontalCellSpan(x, y);
    const TableRange v = VerticalCellSpan(x, y);
    const bool is_default = IsDefaultCell(cell);
    if (!is_default) {
        // The cell is anchored at the start of the span, not at the position asked for: replacing
        // at column 3 of a merge over columns 2 to 4 sets x to 2.
        cell->SetX(static_cast<std::int32_t>(h.Index()));
        cell->SetY(static_cast<std::int32_t>(v.Index()));
    }
    SimpleTableCell* held = m_cells.At(h.Index(), v.Index()).m_cell;
    if (held != nullptr && held != cell) {
        DeleteCell(held);
    }
    for (std::uint32_t r = v.Index(); r < v.End(); ++r) {
        for (std::uint32_t c = h.Index(); c < h.End(); ++c) {
            CellArrayEntry& entry = m_cells.At(c, r);
            entry.m_cell = cell;
            entry.m_status =
                is_default ? (entry.m_status | eDefaultCell) : (entry.m_status & ~eDefaultCell);
        }
    }
}

// The default cell is skipped because it belongs to no single position and has to outlive them
// all.
void SimpleTable::DeleteCell(SimpleTableCell* cell) {
    if (IsDefaultCell(cell)) {
        return;
    }
    if (cell == nullptr) {
        RaiseLayoutAssert("cell", 1112, kFile, "DeleteCell");
    }
    const TableRange2D range = cell->GetRange2D();
    for (std::uint32_t r = range.Y().Index(); r < range.Y().End(); ++r) {
        for (std::uint32_t c = range.X().Index(); c < range.X().End(); ++c) {
            CellArrayEntry& entry = m_cells.At(c, r);
            // The cell's range must be its own throughout. An entry with another cell means that
            // the flags and pointers disagree, and this raises before that entry is overwritten.
            if (entry.m_cell != cell) {
                RaiseLayoutAssert("entry.m_cell == ptr", 1119, kFile, "DeleteCell");
            }
            // Emptying the entries first also decides what the row does next:
            // SimpleTableRow::DeleteChild no longer finds the cell in the grid, so it does not
            // close the gap, and the cells to the right keep their columns.
            entry = CellArrayEntry();
        }
    }
    // The cell leaves the row that holds it, which destroys it.
    if (iContentNodeBase* parent = cell->GetParent()) {
        parent->DeleteChild(cell);
    }
}

// Compares pointers over the whole grid and uses neither the cell's coordinates nor its flags, so
// it also works while a row is being moved. The cell itself is left alone.
void SimpleTable::ForgetCellEntries(const SimpleTableCell* cell) {
    for (std::uint32_t y = 0; y < m_cells.NumRows(); ++y) {
        CellArrayEntry* row = m_cells.Row(y);
        for (std::uint32_t x = 0; x < m_cells.NumColumns(); ++x) {
            if (row[x].m_cell == cell) {
                row[x] = CellArrayEntry();
            }
        }
    }
}

// A range that starts outside comes back with size 0, which callers test for. Otherwise the size
// is cut to what is left: with 10 columns, index 8 and size 5 become size 2. Subtracting the index
// from the limit avoids the overflow that index plus size could have.
TableRange2D SimpleTable::ClipToGrid(const TableRange2D& range) const {
    const auto clip = [](const TableRange& r, std::uint32_t limit) {
        if (r.Index() >= limit) {
            return TableRange(r.Index(), 0);
        }
        return TableRange(r.Index(), std::min(r.Size(), limit - r.Index()));
    };
    return TableRange2D(clip(range.X(), NumColumns()), clip(range.Y(), NumRows()));
}

// Raises for ranges that make no sense and reports through the result whether the edges cut
// through merged cells. The first check can already change the table, since a default cell in the
// top left position is replaced by a real one even if a later check raises.
PreMergeResult SimpleTable::DoPreMergeChecks(SimpleTableCell* cell, const TableRange2D& range) {
    const std::uint32_t x0 = range.X().Index();
    const std::uint32_t y0 = range.Y().Index();
    if (GetOrCreateCell(x0, y0) == nullptr) {
        Fail("top_cell != 0", 1160, "DoPreMergeChecks",
             "Cannot find cell (" + std::to_string(x0) + ", " + std::to_string(y0) + ")");
    }
    const TableRange2D clipped = ClipToGrid(range);
    if (clipped.X().Size() == 0 || clipped.Y().Size() == 0) {
        Fail("range.X().Size() > 0 && range.Y().Size() >0", 1168, "DoPreMergeChecks",
             "Merge range must be greater than 0");
    }
    const TableRange2D current = cell->GetRange2D();
    if (!(current.X().Index() >= x0 && current.X().End() <= clipped.X().End() &&
          current.Y().Index() >= y0 && current.Y().End() <= clipped.Y().End())) {
        Fail("Contains(range, current_range)", 1173, "DoPreMergeChecks",
             "Merge range must fully contain the source cell");
    }
    const std::uint32_t far_x = static_cast<std::uint32_t>(clipped.X().End() - 1);
    const std::uint32_t far_y = static_cast<std::uint32_t>(clipped.Y().End() - 1);
    // An empty or default far corner counts as a single position. A real cell there must end
    // exactly where the range ends: if it covers columns 3 and 4, a range whose last column is 3
    // is refused.
    SimpleTableCell* far = GetCell(far_x, far_y);
    const TableRange2D far_range = far != nullptr && !IsDefaultCell(far)
                                       ? far->GetRange2D()
                                       : TableRange2D(TableRange(far_x, 1), TableRange(far_y, 1));
    if (!(clipped.X().End() == far_range.X().End() && clipped.Y().End() == far_range.Y().End())) {
        Fail(
            "range.X().Index() + range.X().Size() == far_range.X().Index() + "
            "far_range.X().Size() && range.Y().Index() + range.Y().Size() == "
            "far_range.Y().Index() + far_range.Y().Size()",
            1181, "DoPreMergeChecks", "Merge range must end at the far limit of an existing cell");
    }
    return PreMergeResult{clipped, CheckRangeEdges(clipped)};
}

// Walks the four edges of the range and returns false as soon as a merged cell crosses the one
// being walked. The coordinates are signed 64-bit because the two backward walks end one before
// the start, which is -1 for a range at 0.
bool SimpleTable::CheckRangeEdges(const TableRange2D& range) const {
    const std::int64_t x0 = range.X().Index();
    const std::int64_t x1 = x0 + range.X().Size();
    const std::int64_t y0 = range.Y().Index();
    const std::int64_t y1 = y0 + range.Y().Size();
    const auto h = [this](std::int64_t x, std::int64_t y) {
        return HorizontalCellSpan(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    const auto v = [this](std::int64_t x, std::int64_t y) {
        return VerticalCellSpan(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    bool result = true;
    std::int64_t x = x0;
    while (result && x < x1) {
        result = v(x, y0).Index() == y0;
        // Steps from cell to cell by their spans. With x0 = 1, x1 = 4 and spans of 1 and 2, x goes
        // 1, 2, 4 and lands on the edge. A walk that passed its checks but ends elsewhere raises
        // below.
        x += h(x, y0).Size();
    }
    if (!(!result || x == x1)) {
        RaiseLayoutAssert("!result || x == range.X().Index() + range.X().Size()", 1203, kFile,
                          "CheckRangeEdges");
    }
    std::int64_t y = y0;
    while (result && y < y1) {
        result = h(x1 - 1, y).End() == std::uint64_t(x1);
        y += v(x1 - 1, y).Size();
    }
    if (!(!result || y == y1)) {
        RaiseLayoutAssert("!result || y == range.Y().Index() + range.Y().Size()", 1211, kFile,
                          "CheckRangeEdges");
    }
    x = x1 - 1;
    while (result && x >= x0) {
        result = v(x, y1 - 1).End() == std::uint64_t(y1);
        // Jumps to the column before this cell's first one, so a finished walk stands at x0 - 1.
        x = std::int64_t(h(x, y1 - 1).Index()) - 1;
    }
    if (!(!result || x == x0 - 1)) {
        RaiseLayoutAssert("!result || x == range.X().Index()", 1219, kFile, "CheckRangeEdges");
    }
    y = y1 - 1;
    while (result && y >= y0) {
        result = h(x0, y).Index() == x0;
        y = std::int64_t(v(x0, y).Index()) - 1;
    }
    if (!(!result || y == y0 - 1)) {
        RaiseLayoutAssert("!result || y == range.Y().Index()", 1227, kFile, "CheckRangeEdges");
    }
    return result;
}

namespace {

// Raises Layout::LayoutAssertException unless the range lies inside the grid.
void CheckInsideGrid(const TableRange2D& range, const CellArray& cells, const char* function) {
    if (!(range.X().End() <= cells.NumColumns() && range.Y().End() <= cells.NumRows())) {
        RaiseLayoutAssert(
            "range.X().Index() + range.X().Size() <= m_cell_array.NumColumns() && "
            "range.Y().Index() + range.Y().Size() <= m_cell_array.NumRows()",
            1240, kFile, function);
    }
}

}  // namespace

// Makes the range one cell without looking at the edges, so the caller must know that no other
// cell sticks out of it. The content of the other cells goes with them and is not moved here.
void SimpleTable::MergeCellsSkipChecks(SimpleTableCell* cell, const TableRange2D& range,
                                       const WidthValue& width) {
    if (cell == nullptr) {
        RaiseLayoutAssert("simple_cell", 1251, kFile, "MergeCellsSkipChecks");
    }
    CheckInsideGrid(range, m_cells, "MergeCellsSkipChecks");
    const TableRange& xs = range.X();
    const TableRange& ys = range.Y();
    // The other cells go first, each while its positions are still all its own.
    std::vector<SimpleTableCell*> others;
    for (std::uint32_t r = ys.Index(); r < ys.End(); ++r) {
        for (std::uint32_t c = xs.Index(); c < xs.End(); ++c) {
            // A merged cell shows up at several positions but is listed once, as a second
            // DeleteCell would work on a destroyed cell.
            SimpleTableCell* held = m_cells.At(c, r).m_cell;
            if (held != nullptr && held != cell && !IsDefaultCell(held) &&
                std::find(others.begin(), others.end(), held) == others.end()) {
                others.push_back(held);
            }
        }
    }
    for (SimpleTableCell* other : others) {
        DeleteCell(other);
    }
    cell->SetX(static_cast<std::int32_t>(xs.Index()));
    cell->SetY(static_cast<std::int32_t>(ys.Index()));
    for (std::uint32_t r = ys.Index(); r < ys.End(); ++r) {
        std::uint32_t row_flags = eValid;
        // A direction gets merge flags only if it has two or more positions, so start and end
        // always fall on different entries and a range of 1 by 1 leaves a plain cell.
        if (ys.Size() >= 2) {
            row_flags |= eVMerged;
            if (r == ys.Index()) {
                row_flags |= eVStart;
            } else if (r + 1 == ys.End()) {
                row_flags |= eVEnd;
            }
        }
        for (std::uint32_t c = xs.Index(); c < xs.End(); ++c) {
            std::uint32_t flags = row_flags;
            if (xs.Size() >= 2) {
                flags |= eHMerged;
                if (c == xs.Index()) {
                    flags |= eHStart;
                } else if (c + 1 == xs.End()) {
                    flags |= eHEnd;
                }
            }
            // The whole status is replaced, so no default, open or older merge flag remains in the
            // range.
            m_cells.At(c, r) = CellArrayEntry{flags, cell};
        }
    }
    ApplyCellWidth(cell, xs.Size() > 1, width);
}

// Turns each position of the range into a single cell. The source cell stays at the top left, so
// the range has to start at its anchor, and the others get copies of it.
void SimpleTable::SplitCellsSkipChecks(SimpleTableCell* cell, const TableRange2D& range) {
    if (cell == nullptr) {
        RaiseLayoutAssert("simple_cell", 1296, kFile, "SplitCellsSkipChecks");
    }
    CheckInsideGrid(range, m_cells, "SplitCellsSkipChecks");
    const std::uint32_t x0 = range.X().Index();
    const std::uint32_t y0 = range.Y().Index();
    for (std::uint32_t r = y0; r < range.Y().End(); ++r) {
        SimpleTableRow* row = GetRow(r);
        CellArrayEntry* entries = m_cells.Row(r);
        for (std::uint32_t c = x0; c < range.X().End(); ++c) {
            if (row == nullptr) {
                // A grid row without its row object holds no cell of its own.
                entries[c] = CellArrayEntry();
                continue;
            }
            // Dropping all merge flags also makes positions already handled visible as plain cells
            // to the search for a left neighbour below.
            entries[c].m_status = eValid;
            if (c == x0 && r == y0) {
                continue;
            }
            // After the nearest cell of this row on the left, else first.
            ChildPosition position = ChildPosition::AtIndex(0);
            for (std::uint32_t k = c; k-- > 0;) {
                const CellArrayEntry& left = entries[k];
                // A continuation from above belongs to another row and the default cell is no
                // child of this one, so neither can serve as a sibling to insert after. Skipping
                // them keeps the row's children in column order.
                if (left.m_cell != nullptr && !IsVerticalContinuation(left.m_status) &&
                    left.m_cell->GetParent() == row) {
                    position = ChildPosition::After(left.m_cell);
                    break;
                }
            }
            iContentElement* made = cell->CloneInto(*row, 0x2, position);
            SimpleTableCell* copy = made != nullptr ? made->As<SimpleTableCell>() : nullptr;
            if (copy == nullptr) {
                // Without a copy the position is emptied, since it would otherwise still point at
                // the source cell.
                entries[c] = CellArrayEntry();
                continue;
            }
            copy->AddGroup(ChildPosition::AtEnd());
            copy->SetX(static_cast<std::int32_t>(c));
            copy->SetY(static_cast<std::int32_t>(r));
            entries[c].m_cell = copy;
        }
    }
}

void SimpleTable::SplitCell(SimpleTableCell* cell, const TableRange2D& current) {
    if (current.X().Size() > 1 || current.Y().Size() > 1) {
        SplitCellsSkipChecks(cell, current);
    }
}

void SimpleTable::SplitOrMergeCells(SimpleTableCell* cell, const TableRange2D& range) {
    // The range must start at the cell's anchor, so only the extent to the right and downward can
    // change here.
    if (!(std::int64_t(range.X().Index()) == cell->GetX() &&
          std::int64_t(range.Y().Index()) == cell->GetY())) {
        Fail(
            "merge_range.X().Index() == source_cell.GetX() && merge_range.Y().Index() == "
            "source_cell.GetY()",
            1341, "SplitOrMergeCells", "cell/range mismatch");
    }
    const TableRange2D current = cell->GetRange2D();
    if (!(std::int64_t(current.X().Index()) == cell->GetX() &&
          std::int64_t(current.Y().Index()) == cell->GetY())) {
        Fail(
            "cell_range.X().Index() == source_cell.GetX() && cell_range.Y().Index() == "
            "source_cell.GetY()",
            1345, "SplitOrMergeCells", "cell/range mismatch");
    }
    const TableRange2D m = ClipToGrid(range);
    // Past this test the common start row lies below NumRows(), so the subtraction that follows
    // cannot wrap.
    if (m.X().Size() == 0 || m.Y().Size() == 0) {
        return;
    }
    // The part of the cell's range inside the rows, which is what a split can give cells.
    const TableRange2D inside = TableRange2D(
        current.X(),
        TableRange(current.Y().Index(),
                   std::min<std::uint32_t>(current.Y().Size(), NumRows() - current.Y().Index())));
    const bool same_x = m.X().Size() == current.X().Size();
    const bool same_y = m.Y().Size() == current.Y().Size();
    // Asking for the extent the cell already has splits it, and so does keeping one direction
    // while reducing the other to 1. A cell of 2 columns by 3 rows asked for 2 by 1 ends up as six
    // single cells.
    if ((same_x && same_y) || (same_x && m.Y().Size() == 1) || (same_y && m.X().Size() == 1)) {
        SplitCell(cell, inside);
        return;
    }
    // A range that leaves out part of the cell first gives those positions cells of their own,
    // so that no position outside the new range keeps the cell.
    if (m.X().Size() < current.X().Size() || m.Y().Size() < current.Y().Size()) {
        SplitCell(cell, inside);
    }
    // Shrinking a cell of three columns to two first makes three single cells. This merge then
    // deletes the copy in the second column, and the third keeps its own. The empty width leaves
    // existing width requests as they are.
    MergeCellsSkipChecks(cell, m, WidthValue());
}

}  // namespace Layout
}  // namespace qel
