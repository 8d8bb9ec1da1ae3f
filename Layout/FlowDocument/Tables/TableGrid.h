// The grid of a table: the width requests of columns and cells, the flags of a grid entry, the
// entries by (column, row), and the one- and two-dimensional ranges of grid positions.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {

class KeyValueSerializerBase;

namespace Layout {

class SimpleTableCell;

// The kinds of a length request.
enum WidthKind : std::int32_t {
    kWidthAuto = 0,
    kWidthPercent = 1,
    kWidthPoints = 2,
};

// A length request: kind 0 "auto" (value 0), 1 a percentage of the available width, 2 an
// absolute width in points (WidthKind).
struct WidthValue {
    std::int32_t m_kind = 0;
    double m_value = 0;

    bool operator==(const WidthValue& other) const {
        return m_kind == other.m_kind && m_value == other.m_value;
    }
    bool operator!=(const WidthValue& other) const { return !(*this == other); }
};

// The flags of a grid entry; 0 is an empty entry.
enum CellFlags : std::uint32_t {
    eCellFlagsInvalid = 0,
    eValid = 0x1,
    eHMerged = 0x2,
    eVMerged = 0x4,
    eVStart = 0x8,
    eVEnd = 0x10,
    eVOngoing = 0x20,
    eHStart = 0x40,
    eHEnd = 0x80,
    eDefaultCell = 0x100,
};

// Whether an entry with these flags is the top-left position of its cell: false for a
// horizontal continuation, for a vertical merge true only in its first row.
inline bool IsCellAnchor(std::uint32_t flags) {
    if ((flags & eHMerged) != 0 && (flags & eHStart) == 0) {
        return false;
    }
    if ((flags & eVMerged) != 0) {
        return (flags & eVStart) != 0;
    }
    return true;
}

// One grid position: its flags and the cell that covers it.
struct CellArrayEntry {
    std::uint32_t m_status = 0;
    SimpleTableCell* m_cell = nullptr;
};

// Raises the containers' Common::BadAllocException "Bad Allocation" when `count` items of
// `item_bytes` bytes do not fit one heap block; the count is taken in 64 bits so that no product
// of grid sizes wraps.
void CheckContainerCapacity(std::uint64_t count, std::uint32_t item_bytes);

// The most columns that a column count read back from a serialised tree ("NumColumns" of a table
// or a row) asks for: a larger count is outside input no table needs, and
// CheckReadColumnCount refuses it as the containers refuse a size past their limit, before
// anything grows.
constexpr std::uint32_t kMaxReadColumns = 1u << 16;
void CheckReadColumnCount(std::uint32_t count);

// The entries of a grid, row after row: entry (x, y) at y x columns + x.
class CellArray {
public:
    std::uint32_t NumColumns() const { return m_columns; }
    std::uint32_t NumRows() const { return m_rows; }

    CellArrayEntry& At(std::uint32_t x, std::uint32_t y) { return m_entries[Offset(x, y)]; }
    const CellArrayEntry& At(std::uint32_t x, std::uint32_t y) const {
        return m_entries[Offset(x, y)];
    }
    // The first entry of row y.
    CellArrayEntry* Row(std::uint32_t y) { return m_entries.data() + Offset(0, y); }
    const CellArrayEntry* Row(std::uint32_t y) const { return m_entries.data() + Offset(0, y); }

    // Gives the grid `columns` x `rows` entries; every kept entry keeps its position, new ones
    // are empty. Raises the containers' error, changing nothing, when the grid would not fit.
    void Resize(std::uint32_t columns, std::uint32_t rows);
    // `count` rows of empty entries at `index` (at most NumRows()); the rows from there move
    // down.
    void InsertRows(std::uint32_t index, std::uint32_t count);
    // Drops `count` rows from `index` (index + count at most NumRows()); the rows after them
    // move up.
    void RemoveRows(std::uint32_t index, std::uint32_t count);
    // Every entry of the other grid, with its sizes.
    void CopyFrom(const CellArray& other) { *this = other; }

private:
    std::size_t Offset(std::uint32_t x, std::uint32_t y) const {
        return static_cast<std::size_t>(y) * m_columns + x;
    }

    std::uint32_t m_columns = 0;
    std::uint32_t m_rows = 0;
    std::vector<CellArrayEntry> m_entries;
};

// A run of grid positions along one axis: {index, size}.
class TableRange {
public:
    TableRange() = default;
    TableRange(std::uint32_t index, std::uint32_t size) : m_index(index), m_size(size) {}

    std::uint32_t Index() const { return m_index; }
    std::uint32_t Size() const { return m_size; }
    // Index + Size in 64 bits.
    std::uint64_t End() const { return std::uint64_t(m_index) + m_size; }
    bool operator==(const TableRange& other) const {
        return m_index == other.m_index && m_size == other.m_size;
    }

private:
    std::uint32_t m_index = 0;
    std::uint32_t m_size = 0;
};

// A rectangle of grid positions: columns X() by rows Y(); a new one is all zero.
class TableRange2D {
public:
    TableRange2D() = default;
    TableRange2D(TableRange x, TableRange y) : m_x(x), m_y(y) {}

    const TableRange& X() const { return m_x; }
    const TableRange& Y() const { return m_y; }
    void SetX(const TableRange& x) { m_x = x; }
    void SetY(const TableRange& y) { m_y = y; }
    void CopyFrom(const TableRange2D& other) {
        SetX(other.X());
        SetY(other.Y());
    }
    bool Equals(const TableRange2D& other) const { return *this == other; }
    // "Type" "TableRange2D", then "X" and "Y" as objects of "Type" "TableRange" with their
    // "Index" and "Size".
    void Serialize(KeyValueSerializerBase& serializer) const;
    // The range along an axis: the rows when bit 0 is set, else the columns.
    const TableRange& Along(std::uint32_t axis) const { return (axis & 1) != 0 ? m_y : m_x; }
    bool operator==(const TableRange2D& other) const {
        return m_x == other.m_x && m_y == other.m_y;
    }

private:
    TableRange m_x;
    TableRange m_y;
};

}  // namespace Layout
}  // namespace qel
