// The backgrounds and borders of the rows of a table placed on one page: cell backgrounds merged
// into rectangles of equal colour, then the cell borders cut into one segment per cell edge,
// painted weakest first as runs of equal look, with their ends adjusted where lines cross.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iContentHandler;
class SimpleTable;
struct SharedTableContext;

// Paints the backgrounds of the rows that the shared context records for the page into
// `background` and their borders into `handler`; the current point of both is the table's origin
// and is there again afterwards. Backgrounds lie behind the cells' content when `background` is
// replayed before it.
// The records below the record mark are repeated header rows (the table's first rows); record i
// from there on is the source row first_body_row + i - mark. Only the columns that have a width
// and the leading records whose source rows exist are painted; nothing without records. Layout
// mode 1 draws horizontal lines below their row line and joins at the full drawn width.
void DrawTableDecoration(SimpleTable& table, const SharedTableContext& shared,
                         std::uint32_t first_body_row, bool layout_mode_1, iContentHandler& handler,
                         iContentHandler& background);

}  // namespace Layout
}  // namespace qel
