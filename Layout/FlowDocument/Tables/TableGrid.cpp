/*
 * Resizes and edits the row-major entries of a table grid, checks sizes before they are used, and
 * writes two-dimensional ranges to a serializer. Growing operations check the capacity first, so a
 * refused size leaves the grid as it was.
 */
#include "Layout/FlowDocument/Tables/TableGrid.h"

#include <algorithm>

#include "Common/KeyValueSerializerBase.h"
#include "Common/StackBackedStorage.h"

namespace qel {
namespace Layout {

void CheckContainerCapacity(std::uint64_t count, std::uint32_t item_bytes) {
    // Dividing the limit avoids a product that could overflow; the count is then capped at 32 bits
    // for the error call.
    if (count > kMaxBlockBytes / item_bytes) {
        const std::uint32_t saturated =
            count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(count);
        StackBackedStorageDetail::ThrowOverMaximum(saturated, item_bytes);
    }
}

void CheckReadColumnCount(std::uint32_t count) {
    // A count equal to kMaxReadColumns still passes.
    if (count > kMaxReadColumns) {
        StackBackedStorageDetail::ThrowOverMaximum(count, sizeof(CellArrayEntry));
    }
}

void CellArray::Resize(std::uint32_t columns, std::uint32_t rows) {
    CheckContainerCapacity(std::uint64_t(columns) * rows, sizeof(CellArrayEntry));
    // With the column count unchanged, y x columns + x stays the same for kept entries, so the
    // vector can grow or shrink at its end.
    if (columns == m_columns) {
        m_entries.resize(static_cast<std::size_t>(columns) * rows);
        m_rows = rows;
        return;
    }
    // A new column count moves entries: going from 2 to 3 columns takes (1, 1) from index 3 to 4.
    // Copying row by row into a second vector keeps old values from being overwritten.
    std::vector<CellArrayEntry> resized(static_cast<std::size_t>(columns) * rows);
    const std::uint32_t kept_columns = std::min(columns, m_columns);
    const std::uint32_t kept_rows = std::min(rows, m_rows);
    for (std::uint32_t y = 0; y < kept_rows; ++y) {
        std::copy_n(Row(y), kept_columns, resized.data() + static_cast<std::size_t>(y) * columns);
    }
    m_entries.swap(resized);
    m_columns = columns;
    m_rows = rows;
}

void CellArray::InsertRows(std::uint32_t index, std::uint32_t count) {
    CheckContainerCapacity(std::uint64_t(m_columns) * (std::uint64_t(m_rows) + count),
                           sizeof(CellArrayEntry));
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(Offset(0, index)),
                     std::size_t(m_columns) * count, CellArrayEntry());
    m_rows += count;
}

void CellArray::RemoveRows(std::uint32_t index, std::uint32_t count) {
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(Offset(0, index));
    m_entries.erase(first, first + static_cast<std::ptrdiff_t>(std::size_t(m_columns) * count));
    m_rows -= count;
}

void TableRange2D::Serialize(KeyValueSerializerBase& serializer) const {
    // Writes into the object the caller has open; only the two axis objects are opened and closed
    // here.
    serializer.PutCString("Type", "TableRange2D");
    const struct {
        const char* m_key;
        const TableRange& m_range;
    } axes[] = {{"X", m_x}, {"Y", m_y}};
    for (const auto& axis : axes) {
        serializer.BeginObject(axis.m_key);
        serializer.PutCString("Type", "TableRange");
        serializer.PutUInt32("Index", axis.m_range.Index());
        serializer.PutUInt32("Size", axis.m_range.Size());
        serializer.EndObject();
    }
}

}  // namespace Layout
}  // namespace qel
