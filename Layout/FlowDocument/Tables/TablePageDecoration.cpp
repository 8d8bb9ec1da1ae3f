// Painting a table's cell backgrounds and collapsed or separated borders for one page.
#include "Layout/FlowDocument/Tables/Private/TablePageDecoration.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleTableStyle.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/Private/TableBorderRules.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::int32_t kMaxDashes = 6;
constexpr std::int32_t kButtCap = 2;

// Styles 10 and 13 read as their mirrors 11 and 14 when looks are compared.
std::int32_t LookStyle(std::int32_t style) {
    return style == 10 ? 11 : style == 13 ? 14 : style;
}

// Whether a style has a mirror image that a right-to-left table draws on vertical edges.
bool IsMirroredStyle(std::int32_t style) {
    return style == 10 || style == 11 || style == 13 || style == 14;
}

// Its own inverse: applying it twice gives the first style back.
std::int32_t MirrorStyle(std::int32_t style) {
    switch (style) {
        case 10:
            return 11;
        case 11:
            return 10;
        case 13:
            return 14;
        case 14:
            return 13;
        default:
            return style;
    }
}

// Colour is left out, and the two styles of a mirrored pair count as equal, so such edges can
// still join at a crossing.
bool SameBorderLook(const iBorder& a, const iBorder& b) {
    return a.GetThickness() == b.GetThickness() &&
           LookStyle(a.GetStyle()) == LookStyle(b.GetStyle());
}

// One cell-long piece of border. A vertical piece has a page row and a column line from 0 to the
// column count; a horizontal one has a row line and a column. The border is borrowed, not owned.
struct Segment {
    const iBorder* m_border = nullptr;
    std::int32_t m_row = 0;
    std::int32_t m_column = 0;
    bool m_vertical = false;
};

// A gradient or an image rules the cell out, since one filled rectangle of a single colour could
// not stand for it.
bool HasPlainBackground(const iBoxBorder& border, std::uint32_t color) {
    return border.GetBackground() == color && border.GetBackgroundGradient() == nullptr &&
           border.GetBackgroundImage() == nullptr;
}

// Paints one page's part of a table. Rows are counted by their record on the page, and Source
// turns such an index into the table's own row. The constructor fixes the geometry, then Draw
// sends the backgrounds first and the borders after them, group by group. The table, the shared
// context and both handlers are held by reference and must outlive the object.
class Decorator {
public:
    Decorator(SimpleTable& table, const SharedTableContext& shared, std::uint32_t first_body_row,
              bool layout_mode_1, iContentHandler& handler, iContentHandler& background)
        : m_table(table),
          m_shared(shared),
          m_first_body_row(first_body_row),
          m_layout_mode_1(layout_mode_1),
          m_handler(handler),
          m_background(background) {
        // The smaller count keeps both the column widths and the table's cells in range.
        m_columns = static_cast<std::int32_t>(
            std::min(table.NumColumns(), shared.m_column_widths.GetCount()));
        // Holds one position more than there are columns, the last being the right edge: widths
        // 100 and 150 give 0, 100, 250.
        m_column_x.assign(1, 0);
        for (std::int32_t c = 0; c < m_columns; ++c) {
            m_column_x.push_back(SaturateUnits(std::int64_t(m_column_x.back()) +
                                               shared.m_column_widths[std::uint32_t(c)]));
        }
        const std::size_t records = shared.m_row_records.GetCount();
        // A negative mark counts as no header rows, and a mark beyond the records is cut to their
        // number.
        m_header_count =
            std::min<std::size_t>(std::size_t(std::max(shared.m_record_mark, 0)), records);
        // Only records whose source rows exist take part.
        m_count = 0;
        // Stops at the first record without a source row. With one header, first body row 5 and 7
        // table rows, records 0, 1 and 2 map to rows 0, 5 and 6; record 3 would need row 7, so the
        // count is 3.
        while (m_count < records && SourceRow(m_count) < table.NumRows()) {
            ++m_count;
        }
        const double spacing = table.TableStyle().GetCellSpacing();
        m_separated = spacing > 0;
        m_spacing = m_separated ? UnitsFromPoints(spacing) : 0;
        m_right_to_left = table.IsRightToLeft();
    }

    void Draw() {
        if (m_count == 0 || m_columns == 0) {
            return;
        }
        // Header and body are filled in separate passes because their source rows need not follow
        // each other; a rectangle therefore never crosses from one to the other.
        if (m_header_count > 0) {
            FillCellBackgrounds(0, 0, m_header_count);
        }
        FillCellBackgrounds(m_first_body_row, m_header_count, m_count);
        std::size_t first = 0;
        // Splits the rows into groups that touch and share one horizontal offset, since borders
        // are joined only within a group. The extra step at i == m_count closes the last group,
        // and testing it first keeps Row(i) in range.
        for (std::size_t i = 1; i <= m_count; ++i) {
            if (i == m_count || Row(i).m_top != Row(i - 1).m_bottom ||
                Row(i).m_offset != Row(first).m_offset) {
                DrawBorderGroup(static_cast<std::int32_t>(first), static_cast<std::int32_t>(i));
                first = i;
            }
        }
    }

private:
    const TableRowRecord& Row(std::size_t i) const {
        return m_shared.m_row_records[std::uint32_t(i)];
    }

    // The source row of a record: a header record is the table's row of its index.
    std::uint64_t SourceRow(std::size_t i) const {
        // With two headers and first body row 10, record 1 is source row 1, record 2 is row 10 and
        // record 3 is row 11.
        return i < m_header_count ? i : std::uint64_t(m_first_body_row) + i - m_header_count;
    }
    std::uint32_t Source(std::int32_t i) const {
        return static_cast<std::uint32_t>(SourceRow(std::size_t(i)));
    }

    std::int32_t RowTop(std::int32_t i) const {
        const std::int32_t top = Row(std::size_t(i)).m_top;
        // The first row keeps its top; later rows start half a spacing lower, where RowBottom ends
        // the row above. With spacing 10 and a shared edge at 100, both give 105.
        return m_separated && i > 0 ? SaturateUnits(std::int64_t(top) + m_spacing / 2) : top;
    }
    std::int32_t RowBottom(std::int32_t i) const {
        const std::int32_t bottom = Row(std::size_t(i)).m_bottom;
        if (!m_separated) {
            return bottom;
        }
        const bool last = std::size_t(i) + 1 == m_count;
        // The last row takes the whole spacing, as no following row supplies the other half.
        return SaturateUnits(std::int64_t(bottom) + (last ? m_spacing : m_spacing / 2));
    }
    // Accepts c == m_columns, which gives the right edge of the last column.
    std::int32_t ColumnX(std::int32_t c) const { return m_column_x[std::size_t(c)]; }
    std::int32_t Total() const { return m_shared.m_total_width; }

    // Backgrounds.

    void FillCellBackgrounds(std::uint32_t base, std::size_t first, std::size_t end) {
        m_background.SetStrokeColor(0);
        // Indexed by page record, so it spans all counted rows even though a pass fills only its
        // own part.
        m_visited.assign(std::size_t(m_columns) * m_count, false);
        for (std::size_t i = first; i < end;) {
            std::size_t next = i + 1;
            for (std::int32_t c = 0; c < m_columns;) {
                std::int32_t w = 0;
                std::size_t h = 0;
                std::uint32_t color = 0;
                if (!FindBackgroundRegion(base, first, end, c, i, w, h, color)) {
                    ++c;
                    continue;
                }
                std::int64_t x0 = ColumnX(c);
                std::int64_t x1 = ColumnX(c + w);
                // Mirroring swaps the two ends so that x0 stays on the left. With columns at 0,
                // 100, 250 and a total of 250, the first column runs from 150 to 250.
                if (m_right_to_left) {
                    x0 = std::int64_t(Total()) - ColumnX(c + w);
                    x1 = std::int64_t(Total()) - ColumnX(c);
                }
                // The row offset is added after mirroring, so it shifts the table the same way in
                // both directions.
                x0 += Row(i).m_offset;
                x1 += Row(i).m_offset;
                const std::int32_t top = RowTop(std::int32_t(i));
                const std::int32_t bottom = RowBottom(std::int32_t(i + h - 1));
                m_background.SetFillColor(color);
                m_background.RectRelative(SaturateUnits(x0), top,
                                          SaturateUnits(std::llabs(x1 - x0)),
                                          SaturateUnits(std::llabs(std::int64_t(bottom) - top)));
                // A region across all columns leaves nothing to find in its rows, so the scan
                // jumps below it. Narrower regions advance by one row, and the visited marks keep
                // their cells from being painted twice.
                if (c == 0 && w == m_columns) {
                    next = i + h;
                }
                c += w;
            }
            i = next;
        }
        m_background.SetFillColor(0);
    }

    std::vector<bool>::reference Visited(std::int32_t c, std::size_t i) {
        return m_visited[i * std::size_t(m_columns) + std::size_t(c)];
    }

    // The rectangle of equal plain colour that starts at (c, i), false when there is none.
    bool FindBackgroundRegion(std::uint32_t base, std::size_t first, std::size_t end,
                              std::int32_t c, std::size_t i, std::int32_t& w, std::size_t& h,
                              std::uint32_t& color) {
        if (Visited(c, i)) {
            return false;
        }
        // Marked before the colour is tested, so a cell that starts no region is not examined
        // again.
        Visited(c, i) = true;
        const auto source = [&](std::size_t r) {
            return static_cast<std::uint32_t>(std::uint64_t(r) + base - first);
        };
        const iBoxBorder& start = m_table.EffectiveBoxBorder(std::uint32_t(c), source(i));
        color = start.GetBackground();
        // A colour whose top byte is 0 gives no region; w and h then keep the caller's zeros.
        if ((color >> 24) == 0 || !HasPlainBackground(start, color)) {
            return false;
        }
        w = 1;
        // The region first grows right along its top row, then down at that fixed width. If the
        // top row is red, red, blue and the next is all red, the result is two by two, and the
        // last red cell starts a region of its own.
        while (c + w < m_columns && !Visited(c + w, i) &&
               HasPlainBackground(m_table.EffectiveBoxBorder(std::uint32_t(c + w), source(i)),
                                  color)) {
            Visited(c + w, i) = true;
            ++w;
        }
        h = 1;
        for (std::size_t r = i + 1; r < end; ++r) {
            // Across a gap or a change of offset, one rectangle would paint outside the cells.
            if (Row(r).m_top != Row(r - 1).m_bottom || Row(r).m_offset != Row(r - 1).m_offset) {
                break;
            }
            bool equal = true;
            for (std::int32_t x = c; x < c + w && equal; ++x) {
                equal = !Visited(x, r) &&
                        HasPlainBackground(m_table.EffectiveBoxBorder(std::uint32_t(x), source(r)),
                                           color);
            }
            if (!equal) {
                break;
            }
            // Marks are set only once the whole row has matched, so the cells of a row that fails
            // remain free for other regions.
            for (std::int32_t x = c; x < c + w; ++x) {
                Visited(x, r) = true;
            }
            ++h;
        }
        return true;
    }

    // Borders.

    // The edge of a row's style on a side: its own or its parent's.
    const iBorder* RowStyleEdge(std::uint32_t row, std::uint8_t side) const {
        // Serves separated borders, where the outline comes from row styles and not from cells.
        const SimpleTableStyle* own = m_table.FindRowStyle(m_table.GetRow(row));
        return own != nullptr ? own->GetBorder(side) : m_table.RowDefaultStyle().GetBorder(side);
    }

    // Returns null outside the group as well as where no border was recorded, so callers can ask
    // for neighbours past the edges. The pointer refers into m_segments and holds until the next
    // group clears it.
    const Segment* Vertical(std::int32_t row, std::int32_t line) const {
        if (row < m_a || row >= m_b || line < 0 || line > m_columns) {
            return nullptr;
        }
        const std::int32_t index =
            m_vertical_grid[std::size_t(row - m_a) * std::size_t(m_columns + 1) +
                            std::size_t(line)];
        return index < 0 ? nullptr : &m_segments[std::size_t(index)];
    }
    // Row lines run from m_a to m_b inclusive, one more than the group has rows.
    const Segment* Horizontal(std::int32_t line, std::int32_t column) const {
        if (line < m_a || line > m_b || column < 0 || column >= m_columns) {
            return nullptr;
        }
        const std::int32_t index =
            m_horizontal_grid[std::size_t(line - m_a) * std::size_t(m_columns) +
                              std::size_t(column)];
        return index < 0 ? nullptr : &m_segments[std::size_t(index)];
    }

    void Record(const iBorder* border, std::int32_t row, std::int32_t column, bool vertical) {
        // A missing or zero-width border leaves -1 in the grid, which lookups report as no
        // segment.
        if (border == nullptr || border->GetThickness() <= 0) {
            return;
        }
        const std::int32_t index = static_cast<std::int32_t>(m_segments.size());
        m_segments.push_back({border, row, column, vertical});
        if (vertical) {
            m_vertical_grid[std::size_t(row - m_a) * std::size_t(m_columns + 1) +
                            std::size_t(column)] = index;
        } else {
            m_horizontal_grid[std::size_t(row - m_a) * std::size_t(m_columns) +
                              std::size_t(column)] = index;
        }
    }

    void CollectVerticalSegments() {
        for (std::int32_t v = 0; v <= m_columns; ++v) {
            // With separated cells, only the outer left and right lines are collected here.
            if (m_separated && v != 0 && v != m_columns) {
                continue;
            }
            for (std::int32_t j = m_a; j < m_b; ++j) {
                const std::uint32_t g = Source(j);
                const iBorder* border = nullptr;
                if (m_separated) {
                    border = RowStyleEdge(g, v == 0 ? eLeftDir : eRightDir);
                } else if (v < m_columns) {
                    // An inner line is read as the left edge of the cell after it. The last line
                    // has no such cell, so the right edge of the last column is used.
                    border = &m_table.CellBorder(std::uint32_t(v), g, eLeftDir, true);
                } else {
                    border = &m_table.CellBorder(std::uint32_t(v - 1), g, eRightDir, true);
                }
                Record(border, j, v, true);
            }
        }
    }

    void CollectHorizontalSegments() {
        const std::int32_t n = static_cast<std::int32_t>(m_count);
        const std::int32_t header = static_cast<std::int32_t>(m_header_count);
        for (std::int32_t y = m_a; y <= m_b; ++y) {
            // Separated borders are taken only at the top and bottom of the page's rows, not where
            // a group ends between them.
            if (m_separated && y != 0 && y != n) {
                continue;
            }
            // The source row below line y (one past the last row for the last line).
            const std::uint64_t m = y < header || header == n
                                        ? std::uint64_t(y)
                                        : std::uint64_t(m_first_body_row) + y - header;
            const std::uint32_t below = static_cast<std::uint32_t>(m);
            for (std::int32_t x = 0; x < m_columns; ++x) {
                const std::uint32_t column = std::uint32_t(x);
                const iBorder* border = nullptr;
                if (m_separated) {
                    // The bottom line may lie one past the table's last row, so the row is limited
                    // to an existing one.
                    const std::uint64_t row = std::min<std::uint64_t>(m, m_table.NumRows() - 1);
                    border = RowStyleEdge(std::uint32_t(row), y == 0 ? eUpDir : eDownDir);
                } else if (y == m_a && m_a > 0) {
                    // The top line of a later group takes the upper edge of the row below it, not
                    // an edge of the group above.
                    border = &m_table.CellBorder(column, below, eUpDir, false);
                } else if (y == m_b && m_b < n) {
                    // Row 0 has no row above it, and below - 1 would wrap.
                    if (below > 0) {
                        border = &m_table.CellBorder(column, below - 1, eDownDir, false);
                    }
                } else if (y > 0 && y < n && y == header) {
                    // Where header meets body inside a group, the two rows may be far apart in the
                    // table, so the header's lower edge and the body's upper edge are compared
                    // here. The header's edge stays unless CompareBorders returns 1. A header
                    // record's index is its source row, hence y - 1.
                    const iBorder& p =
                        m_table.CellBorder(column, std::uint32_t(y - 1), eDownDir, true);
                    const iBorder& q = m_table.CellBorder(column, below, eUpDir, true);
                    border = CompareBorders(p, q) == 1 ? &q : &p;
                } else if (y < m_b) {
                    // Reached by lines inside the group and by the page's first line; the page's
                    // last line goes to the next branch and uses the row above.
                    border = &m_table.CellBorder(column, below, eUpDir, true, y == 0);
                } else if (below > 0) {
                    border = &m_table.CellBorder(column, below - 1, eDownDir, true, true);
                }
                Record(border, y, x, false);
            }
        }
    }

    // The larger drawn width of two segments' borders, 0 for none.
    static std::int32_t MaxDrawnWidth(const Segment* a, const Segment* b) {
        std::int32_t width = 0;
        for (const Segment* s : {a, b}) {
            if (s != nullptr) {
                width = std::max(width, BorderEdgeDrawnWidth(*s->m_border));
            }
        }
        return width;
    }

    // The border a segment draws: a vertical one of a right-to-left table with the mirror style.
    const iBorder& Drawn(const Segment& segment, SimpleBorder& copy) const {
        // The result may refer to `copy`, so the caller has to keep that object alive while using
        // it. Horizontal segments and left-to-right tables use the stored border directly.
        if (!segment.m_vertical || !m_right_to_left ||
            !IsMirroredStyle(segment.m_border->GetStyle())) {
            return *segment.m_border;
        }
        copy.CopyFrom(*segment.m_border);
        copy.SetStyle(MirrorStyle(copy.GetStyle()));
        return copy;
    }

    // Moves one end of line k of a multi-line border onto the matching line of a crossing
    // segment of the same look: past that line's near half at a run's start, short of its far
    // half at a run's end. False when there is nothing to join.
    bool JoinLine(std::int32_t& position, const iBorder& border, const Segment* pa,
                  const Segment* pb, std::int32_t k, bool first_half, bool mode_1,
                  bool at_start) const {
        const std::int32_t lines = border.GetLineCount();
        // On false the position is untouched, and DrawRun applies its own correction from the
        // drawn widths.
        if (lines == 1 || (pa == nullptr && pb == nullptr)) {
            return false;
        }
        const bool da = pa != nullptr && SameBorderLook(*pa->m_border, border);
        const bool db = pb != nullptr && SameBorderLook(*pb->m_border, border);
        const Segment* joining = nullptr;
        std::int32_t line = k;
        if (da && (pb == nullptr || !db || first_half)) {
            joining = pa;
        } else if (db) {
            joining = pb;
            line = lines - k - 1;
        } else {
            return false;
        }
        SimpleBorder copy;
        const iBorder& j = Drawn(*joining, copy);
        std::int64_t moved = position;
        // Vertical runs pass the mode because DrawRun lowers horizontal borders by half their
        // drawn width in mode 1, and the joined end has to follow. Horizontal runs pass false, as
        // vertical borders get no such shift.
        if (mode_1) {
            moved += BorderEdgeDrawnWidth(j) / 2;
        }
        moved += j.GetLineOffset(line);
        // From position 100, a line at offset -20 with width 10 gives 85 at a start and 75 at an
        // end.
        moved += at_start ? j.GetLineWidth(line) / 2 : -(j.GetLineWidth(line) / 2);
        position = SaturateUnits(moved);
        return true;
    }
    bool JoinLineAtStart(std::int32_t& position, const iBorder& border, const Segment* pa,
                         const Segment* pb, std::int32_t k, bool first_half, bool mode_1) const {
        return JoinLine(position, border, pa, pb, k, first_half, mode_1, true);
    }
    bool JoinLineAtEnd(std::int32_t& position, const iBorder& border, const Segment* pa,
                       const Segment* pb, std::int32_t k, bool first_half, bool mode_1) const {
        return JoinLine(position, border, pa, pb, k, first_half, mode_1, false);
    }

    // The pen moves relative to where it is; it is kept in group coordinates.
    void DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        m_handler.MoveRelative(SaturateUnits(std::int64_t(x0) - m_pen_x),
                               SaturateUnits(std::int64_t(y0) - m_pen_y));
        m_handler.LineRelative(SaturateUnits(std::int64_t(x1) - x0),
                               SaturateUnits(std::int64_t(y1) - y0));
        // A line leaves the pen at its far end, so the next relative move is measured from there.
        m_pen_x = x1;
        m_pen_y = y1;
    }

    void SetLineState(const iBorder& border, std::int32_t k) {
        const std::int32_t width = border.GetLineWidth(k);
        // Width and dashes are sent only when they differ from the values sent last. This relies
        // on DrawBorderGroup resetting the handler and these fields together.
        if (width != m_line_width) {
            m_line_width = width;
            m_handler.SetLineWidth(width);
        }
        std::int32_t dashes[kMaxDashes] = {};
        // The returned count is limited to the array's size before it is used to build the
        // pattern.
        const std::int32_t count =
            std::clamp(border.GetDashPattern(dashes, kMaxDashes, k), 0, kMaxDashes);
        const std::vector<std::int32_t> pattern(dashes, dashes + count);
        if (pattern != m_dashes) {
            m_dashes = pattern;
            m_handler.SetDashArray(Int32Span(m_dashes.data(), std::uint32_t(m_dashes.size())));
        }
    }

    // The segments that continue the run from list entry `first`; the index of its last one.
    std::size_t TakeRun(std::size_t first) const {
        // Works on the sorted list. Segments were collected along their lines and the sort is
        // stable, so neighbours of equal rank still follow each other and can be drawn as one
        // stroke.
        const Segment& s = m_segments[m_list[first]];
        std::size_t last = first;
        for (std::size_t next = first + 1; next < m_list.size(); ++next) {
            const Segment& q = m_segments[m_list[next]];
            const std::int32_t taken = static_cast<std::int32_t>(next - first);
            if (q.m_vertical != s.m_vertical) {
                break;
            }
            // The n-th segment after the first must lie exactly n cells further along the same
            // line: a run starting at row 2 needs row 4 as its second follower.
            if (s.m_vertical ? (q.m_column != s.m_column || q.m_row != s.m_row + taken)
                             : (q.m_row != s.m_row || q.m_column != s.m_column + taken)) {
                break;
            }
            // Here style and colour must match exactly; the looser SameBorderLook would merge a
            // style with its mirror.
            if (q.m_border->GetThickness() != s.m_border->GetThickness() ||
                q.m_border->GetColor() != s.m_border->GetColor() ||
                q.m_border->GetStyle() != s.m_border->GetStyle()) {
                break;
            }
            // A vertical run breaks where a horizontal border of several lines meets it, so that
            // its ends can be fitted to those lines.
            if (s.m_vertical) {
                const Segment* left = Horizontal(q.m_row, q.m_column - 1);
                const Segment* right = Horizontal(q.m_row, q.m_column);
                if ((left != nullptr && left->m_border->GetLineCount() > 1) ||
                    (right != nullptr && right->m_border->GetLineCount() > 1)) {
                    break;
                }
            } else if (s.m_border->GetLineCount() > 1) {
                const Segment* above = Vertical(q.m_row - 1, q.m_column);
                const Segment* below = Vertical(q.m_row, q.m_column);
                if ((above != nullptr && SameBorderLook(*above->m_border, *s.m_border)) ||
                    (below != nullptr && SameBorderLook(*below->m_border, *s.m_border))) {
                    break;
                }
            }
            last = next;
        }
        return last;
    }

    // Draws the run from segment `s` to segment `e`, one stroke for each line of the border. Look,
    // colour and line position come from `s`, while `e` supplies only the far end; TakeRun has
    // made sure that the two agree.
    void DrawRun(const Segment& s, const Segment& e) {
        const std::int32_t side = s.m_vertical ? (s.m_column == 0 ? 2 : 0) : (s.m_row == 0 ? 3 : 1);
        const std::uint32_t color = s.m_border->GetEffectiveColor(side);
        // The colour is taken from the stored border, before any mirroring, and sent only when it
        // changes.
        if (color != m_stroke_color) {
            m_stroke_color = color;
            m_handler.SetStrokeColor(color);
        }
        SimpleBorder copy;
        const iBorder& border = Drawn(s, copy);
        const bool mode_1 = m_layout_mode_1;
        const std::int32_t lines = border.GetLineCount();
        const std::int32_t half = (lines - 1) / 2;
        for (std::int32_t k = 0; k < lines; ++k) {
            const bool first_half = k < half;
            SetLineState(border, k);
            if (s.m_vertical) {
                const bool outer = s.m_column == 0 || s.m_column == m_columns;
                std::int32_t start = RowTop(s.m_row);
                const Segment* p1 = Horizontal(s.m_row, s.m_column - 1);
                const Segment* p2 = Horizontal(s.m_row, s.m_column);
                // The right-hand segment is passed first here and the left-hand one first at the
                // run's end. The order matters, since JoinLine prefers its first segment for the
                // first half of the lines.
                if (!JoinLineAtStart(start, border, p2, p1, k, first_half, mode_1) &&
                    (mode_1 || !outer)) {
                    const std::int32_t width = MaxDrawnWidth(p1, p2);
                    // Without a join, a crossing border of width 10 moves the start down by 10 in
                    // mode 1 and by 5 otherwise. Outside mode 1 the table's outer lines are not
                    // moved and start at the row's top.
                    start = SaturateUnits(std::int64_t(start) + (mode_1 ? width : width / 2));
                }
                std::int32_t end = RowBottom(e.m_row);
                p1 = Horizontal(e.m_row + 1, e.m_column - 1);
                p2 = Horizontal(e.m_row + 1, e.m_column);
                if (!JoinLineAtEnd(end, border, p1, p2, k, first_half, mode_1)) {
                    const std::int32_t width = MaxDrawnWidth(p1, p2);
                    // In mode 1 an outer line runs on through the crossing border unless it ends
                    // at the group's last row. In the other mode an inner line stops half a width
                    // early. Remaining cases end at the row's bottom.
                    if (mode_1 && outer && e.m_row != m_b - 1) {
                        end = SaturateUnits(std::int64_t(end) + width);
                    } else if (!mode_1 && !outer) {
                        end = SaturateUnits(std::int64_t(end) - width / 2);
                    }
                }
                const std::int64_t offset = border.GetLineOffset(k);
                // Mirroring turns the line offset around too. With a total of 250, a column line
                // at 100 and offset 5, x is 145 instead of 105.
                const std::int32_t x = SaturateUnits(
                    m_right_to_left ? std::int64_t(Total()) - ColumnX(s.m_column) - offset
                                    : ColumnX(s.m_column) + offset);
                DrawLine(x, start, x, end);
            } else {
                const bool edge = s.m_row == m_a || s.m_row == m_b;
                std::int32_t start = ColumnX(s.m_column);
                const Segment* v1 = Vertical(s.m_row - 1, s.m_column);
                const Segment* v2 = Vertical(s.m_row, s.m_column);
                // The start of a horizontal run uses the end variant, and its end uses the start
                // variant: the stroke reaches outwards over the matching line's half width, where
                // a vertical run stops inside it.
                if (!JoinLineAtEnd(start, border, v2, v1, k, first_half, false)) {
                    std::int32_t h = MaxDrawnWidth(v1, v2) / 2;
                    // Strokes normally reach half the crossing width past the column line to fill
                    // the corner. On a line inside the group the outer border passes through, so
                    // the stroke stops short: at x 0 and width 10 it starts at 5, not -5.
                    if (s.m_column == 0 && !edge) {
                        h = -h;
                    }
                    start = SaturateUnits(std::int64_t(start) - h);
                }
                std::int32_t end = ColumnX(e.m_column + 1);
                v1 = Vertical(e.m_row - 1, e.m_column + 1);
                v2 = Vertical(e.m_row, e.m_column + 1);
                if (!JoinLineAtStart(end, border, v1, v2, k, first_half, false)) {
                    const std::int32_t h = MaxDrawnWidth(v1, v2) / 2;
                    const bool last_column = e.m_column == m_columns - 1;
                    end = SaturateUnits(std::int64_t(end) + (last_column && !edge ? -h : h));
                }
                // Mirrored after the joins, which are worked out in left-to-right coordinates. The
                // stroke then runs from right to left.
                if (m_right_to_left) {
                    start = SaturateUnits(std::int64_t(Total()) - start);
                    end = SaturateUnits(std::int64_t(Total()) - end);
                }
                // The group's last line has no row below it, so its position comes from the bottom
                // of the row above.
                std::int64_t y = s.m_row < m_b ? RowTop(s.m_row) : RowBottom(s.m_row - 1);
                y += border.GetLineOffset(k);
                if (mode_1) {
                    y += BorderEdgeDrawnWidth(border) / 2;
                }
                DrawLine(start, SaturateUnits(y), end, SaturateUnits(y));
            }
        }
    }

    // Draws the borders of page rows [a, b). Segments and both lookup grids have to be complete
    // before the first run is drawn, because TakeRun and DrawRun look at crossing segments in
    // every direction.
    void DrawBorderGroup(std::int32_t a, std::int32_t b) {
        m_a = a;
        m_b = b;
        const std::size_t rows = std::size_t(b - a);
        const std::size_t columns = std::size_t(m_columns);
        m_segments.clear();
        // Reserved once, so that no segment moves while the grids name it.
        m_segments.reserve((columns + 1) * rows + columns * (rows + 1));
        // -1 stands for no segment. Two rows of three columns need 4 x 2 vertical and 3 x 3
        // horizontal places, 17 in all.
        m_vertical_grid.assign((columns + 1) * rows, -1);
        m_horizontal_grid.assign(columns * (rows + 1), -1);
        CollectVerticalSegments();
        // Vertical segments are collected first, so their indices form the front of the list. This
        // count is where the two directions are split for sorting, and it puts all vertical
        // strokes before the horizontal ones.
        const std::size_t vertical_count = m_segments.size();
        CollectHorizontalSegments();
        m_list.resize(m_segments.size());
        for (std::size_t i = 0; i < m_list.size(); ++i) {
            m_list[i] = i;
        }
        // Weaker edges first, so that stronger ones are painted over them.
        const auto weaker = [this](std::size_t x, std::size_t y) {
            return BorderLess(*m_segments[x].m_border, *m_segments[y].m_border);
        };
        const auto split = m_list.begin() + std::ptrdiff_t(vertical_count);
        // Stability keeps equal borders in collection order, which TakeRun needs to find long
        // runs.
        std::stable_sort(m_list.begin(), split, weaker);
        std::stable_sort(split, m_list.end(), weaker);

        // All rows of a group share this offset, so its first row can supply it.
        const std::int32_t x_offset = Row(std::size_t(a)).m_offset;
        m_handler.SetFillColor(0);
        m_handler.SetStrokeColor(0);
        m_handler.SetLineWidth(0);
        m_handler.SetDashArray(Int32Span());
        m_handler.SetLineStartCap(kButtCap);
        m_handler.SetLineEndCap(kButtCap);
        m_handler.MoveRelative(x_offset, 0);
        // These fields must mirror the state just sent; a stale value would make a later change
        // look unnecessary and leave it unsent. The pen starts at 0 after the offset move, so
        // strokes need not include the offset.
        m_stroke_color = 0;
        m_line_width = 0;
        m_dashes.clear();
        m_pen_x = 0;
        m_pen_y = 0;
        for (std::size_t first = 0; first < m_list.size();) {
            const std::size_t last = TakeRun(first);
            DrawRun(m_segments[m_list[first]], m_segments[m_list[last]]);
            // Resumes after the run's last segment, so no segment is drawn twice.
            first = last + 1;
        }
        // The two moves undo the offset and the pen's travel, leaving the pen where the group
        // began, which is the origin the next group counts from.
        m_handler.MoveRelative(-x_offset, 0);
        m_handler.MoveRelative(-m_pen_x, -m_pen_y);
        m_handler.SetStrokeColor(0);
        m_handler.SetLineWidth(0);
        m_handler.SetDashArray(Int32Span());
    }

    SimpleTable& m_table;
    const SharedTableContext& m_shared;
    std::uint32_t m_first_body_row;
    bool m_layout_mode_1;
    iContentHandler& m_handler;
    iContentHandler& m_background;
    std::int32_t m_columns = 0;
    // The left edge of each column followed by the right edge of the last, in left-to-right order
    // even for a right-to-left table.
    std::vector<std::int32_t> m_column_x;
    std::size_t m_header_count = 0;
    std::size_t m_count = 0;
    bool m_separated = false;
    std::int32_t m_spacing = 0;
    bool m_right_to_left = false;
    // One mark for each page row and column, row after row, renewed by each background pass.
    std::vector<bool> m_visited;
    // The group being drawn: its page rows [m_a, m_b), segments, grids and sorted list.
    std::int32_t m_a = 0;
    std::int32_t m_b = 0;
    std::vector<Segment> m_segments;
    // Indices into m_segments by row from m_a, with m_columns + 1 places to a row.
    std::vector<std::int32_t> m_vertical_grid;
    // Indices into m_segments by row line from m_a, with m_columns places to a line.
    std::vector<std::int32_t> m_horizontal_grid;
    // Indices into m_segments in painting order; sorting these leaves the segments in place, so
    // the grids stay valid.
    std::vector<std::size_t> m_list;
    // The graphics state sent last, and the pen's position in the group.
    std::uint32_t m_stroke_color = 0;
    std::int32_t m_line_width = 0;
    std::vector<std::int32_t> m_dashes;
    // Excludes the group's horizontal offset, which is applied by a separate move.
    std::int32_t m_pen_x = 0;
    std::int32_t m_pen_y = 0;
};

}  // namespace

// Builds a new Decorator for the call, so no drawing state is carried from one page to the next.
// Fills go to `background` and border strokes to `handler`, with all fills sent before the first
// stroke.
void DrawTableDecoration(SimpleTable& table, const SharedTableContext& shared,
                         std::uint32_t first_body_row, bool layout_mode_1, iContentHandler& handler,
                         iContentHandler& background) {
    Decorator(table, shared, first_body_row, layout_mode_1, handler, background).Draw();
}

}  // namespace Layout
}  // namespace qel
