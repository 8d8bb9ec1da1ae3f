// The backgrounds and borders of the rows of a table placed on one page: cell backgrounds merged
// into rectangles of equal colour, then the cell borders cut into one segment per cell edge,
// painted weakest first as runs of equal look, with their ends adjusted where lines cross.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

class iContentHandler;
class SimpleTable;

// A row record of the page: its top and bottom and its horizontal offset, in layout units.
struct PlacedTableRow {
    std::int32_t m_top = 0;
    std::int32_t m_bottom = 0;
    std::int32_t m_x_offset = 0;
};

// What the placement of a table knows of its rows on the page. Records below the header count
// are repeated header rows (the table's first rows); record i from there on is the source row
// first_body_row + i - header_count.
struct TablePageRows {
    const std::vector<std::int32_t>& m_column_widths;
    std::int32_t m_total_width = 0;
    const std::vector<PlacedTableRow>& m_rows;
    std::uint32_t m_header_count = 0;
    std::uint32_t m_first_body_row = 0;
    // Layout mode 1 draws horizontal lines below their row line and joins at full drawn width.
    bool m_layout_mode_1 = false;
};

// Paints the backgrounds, then the borders of the page's rows into `handler`, whose current point
// is the table's origin and is there again afterwards. Only the columns that have a width and
// the leading records whose source rows exist are painted; nothing without records.
void DrawTableDecoration(SimpleTable& table, const TablePageRows& page, iContentHandler& handler);

}  // namespace Layout
}  // namespace qel
