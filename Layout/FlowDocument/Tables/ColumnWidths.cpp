/*
 * Computes a table's column widths in layout units from width requests and, for automatic layout,
 * from measured cells. FixedColumnWidths resolves the column requests, lets spanning requests
 * widen their last column, and scales to the table width. AutoColumnWidths starts from the same
 * requests without that scaling, raises the widths to what single cells and then spanning cells
 * need, and finally grows or shrinks them. FitWidthsToRoom scales widths that are already
 * computed. The steps change one widths array in place, indexed by grid column, so their order
 * matters; cell measuring goes through the host.
 */
#include "Layout/FlowDocument/Tables/ColumnWidths.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Tables/Private/ColumnDistribution.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"

namespace qel {
namespace Layout {

namespace {

// State-word flags: the context of a table cell, the shrinking that keeps columns at their
// minimum widths, and a percentage table width taking the whole available width.
constexpr std::uint32_t kInTableCell = 0x4;
constexpr std::uint32_t kShrinkToMinimum = 0x100;
constexpr std::uint32_t kPercentIsWholeWidth = 0x800000;

// A width value of an unknown kind counts as automatic.
std::int32_t KindOf(const WidthValue& width) {
    return width.m_kind == 1 || width.m_kind == 2 ? width.m_kind : 0;
}

WidthValue ColumnRequest(const SimpleTable& table, std::uint32_t column) {
    const std::vector<WidthValue>& requests = table.ColumnWidths();
    return column < requests.size() ? requests[column] : WidthValue{};
}

// The request in units against a reference width in units.
std::int32_t RequestUnits(const WidthValue& width, std::int32_t reference) {
    // The reference matters only to percentages: 25 percent of a reference worth 480 points is 120
    // points. An automatic request gives 0.
    return UnitsFromPoints(WidthValueToPoints(width, PointsFromUnits(reference)));
}

std::int64_t Sum(const ColumnLengths& widths, std::uint32_t first, std::uint32_t count) {
    std::int64_t sum = 0;
    for (std::uint32_t i = first; i < first + count; ++i) {
        sum += widths[i];
    }
    return sum;
}

// The cell that a grid position starts (a vertical merge in its first row only), none for an
// empty position or a continuation.
SimpleTableCell* CellStartingAt(const SimpleTable& table, std::uint32_t x, std::uint32_t y) {
    SimpleTableCell* cell = table.GetCell(x, y);
    if (cell == nullptr || !IsCellAnchor(table.GetCellArray().At(x, y).m_status)) {
        return nullptr;
    }
    return cell;
}

// The columns a cell starting at `column` spans, clipped to the table.
std::uint32_t ClippedSpan(const SimpleTableCell& cell, std::uint32_t column, std::uint32_t count) {
    // The column must be below count, or the unsigned subtraction wraps. A span of 0 counts as 1,
    // so loops that step by the span always advance.
    return std::max<std::uint32_t>(1, std::min(cell.HorizontalSpan(), count - column));
}

// A spanning cell's width request, at the cell's own grid position.
struct SpanningRequest {
    std::uint32_t m_row;
    std::uint32_t m_column;
    std::uint32_t m_span;
    WidthValue m_width;
};

std::vector<SpanningRequest> SpanningRequests(const SimpleTable& table) {
    std::vector<SpanningRequest> requests;
    const std::uint32_t count = table.NumColumns();
    for (const auto& [cell, width] : table.SpanningWidths()) {
        if (cell->GetX() < 0 || cell->GetY() < 0) {
            continue;
        }
        const std::uint32_t x = static_cast<std::uint32_t>(cell->GetX());
        const std::uint32_t y = static_cast<std::uint32_t>(cell->GetY());
        // A request counts only if the grid still holds its cell at the position the cell reports;
        // otherwise its span would be applied to the wrong columns.
        if (x >= count || table.GetCell(x, y) != cell) {
            continue;
        }
        requests.push_back(SpanningRequest{y, x, ClippedSpan(*cell, x, count), width});
    }
    // By the column after the span, then by row; the column breaks the ties that remain so that
    // the order does not depend on the map's.
    std::sort(requests.begin(), requests.end(),
              [](const SpanningRequest& a, const SpanningRequest& b) {
                  // ApplySpanningRequests widens only the last column of a span. Sorting by where
                  // spans end means that the columns before a request's last one have their final
                  // value by the time they are subtracted from it.
                  return std::make_tuple(a.m_column + a.m_span, a.m_row, a.m_column) <
                         std::make_tuple(b.m_column + b.m_span, b.m_row, b.m_column);
              });
    return requests;
}

void ApplySpanningRequests(const SimpleTable& table, std::int32_t table_width, bool spans_only,
                           ColumnLengths& widths) {
    for (const SpanningRequest& request : SpanningRequests(table)) {
        std::int64_t want =
            KindOf(request.m_width) == 0 ? 0 : RequestUnits(request.m_width, table_width);
        const std::uint32_t last = request.m_column + request.m_span - 1;
        bool dropped = false;
        for (std::uint32_t j = request.m_column; j <= last; ++j) {
            // With spans_only, an automatic column that is still 0 wide has not been measured yet.
            // Without this test the last column would receive the width that belongs to it, so the
            // whole request is dropped.
            if (spans_only && j != last && widths[j] == 0 && KindOf(ColumnRequest(table, j)) == 0) {
                dropped = true;
                break;
            }
            want -= widths[j];
        }
        if (!dropped && want > 0) {
            // A request of 300 over widths 100 and 80 leaves 120 wanting, so the last column
            // becomes 200. Columns that already cover the request stay as they are.
            widths[last] = SaturateUnits(widths[last] + want);
        }
    }
}

// Scales the widths to sum to exactly `table_width`, the rounding remainders carried; equal
// shares when they are all 0.
void ScaleToTableWidth(std::int32_t table_width, ColumnLengths& widths) {
    const std::uint32_t count = widths.GetCount();
    const std::int64_t sum = Sum(widths, 0, count);
    if (sum != 0) {
        const double scale = StoredDouble(double(table_width) / double(sum));
        double carry = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Scaling three widths of 1 to 100 gives 33.33, 33.67 and 33.0 before rounding, which
            // rounds to 33, 34 and 33.
            const double scaled = StoredDouble(carry + scale * widths[i]);
            widths[i] = RoundUnits(scaled);
            carry = StoredDouble(scaled - widths[i]);
        }
        return;
    }
    std::int64_t before = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each width is the distance between two rounded column edges, so errors cannot build up.
        // A width of 100 over three columns has edges 33, 67 and 100, giving 33, 34 and 33.
        const std::int64_t upto = RoundUnits(StoredDouble(double(i + 1) * table_width / count));
        widths[i] = SaturateUnits(upto - before);
        before = upto;
    }
}

// The minimum and preferred widths of the single cells, by their columns' kinds.
void MeasureSingleCells(iColumnWidthTable& host, PlacementContext& context, ResultBox& box,
                        bool has_width, ColumnLengths& minimums, ColumnLengths& widths) {
    const SimpleTable& table = host.SourceTable();
    const std::uint32_t count = table.NumColumns();
    for (std::uint32_t r = 0; r < table.NumRows(); ++r) {
        for (std::uint32_t i = 0; i < count;) {
            SimpleTableCell* cell = CellStartingAt(table, i, r);
            if (cell == nullptr) {
                ++i;
                continue;
            }
            const std::uint32_t span = ClippedSpan(*cell, i, count);
            if (span > 1) {
                i += span;
                continue;
            }
            const WidthValue request = ColumnRequest(table, i);
            const std::int32_t kind = KindOf(request);
            const bool first = i == 0;
            const bool last = i == count - 1;
            std::int32_t preferred = 0;
            // A percentage column has a usable width only when the table has one. Without it the
            // percentage was resolved against 0, so the content is measured as for an automatic
            // column. Absolute columns keep their request here.
            if (kind == 0 || (kind == 1 && !has_width)) {
                preferred = host.MeasureCellPreferredWidth(*cell, first, last, context, box);
                widths[i] = std::max(widths[i], preferred);
            }
            std::int32_t minimum;
            if (kind == 2) {
                minimum = host.MeasureCellMinWidth(*cell, first, last, context, box);
                // A cell that must not wrap keeps an absolute column at its requested width or
                // more during shrinking, even if its content could be narrower.
                if (cell->NoWrap()) {
                    minimum = std::max(minimum, UnitsFromPoints(request.m_value));
                }
            } else if (kind == 1 && cell->NoWrap()) {
                minimum = host.MeasureCellPreferredWidth(*cell, first, last, context, box);
            } else if (kind == 0 && cell->NoWrap()) {
                // The branch above has measured the preferred width for kind 0, so it is reused
                // instead of placing the content a second time.
                minimum = preferred;
            } else {
                minimum = host.MeasureCellMinWidth(*cell, first, last, context, box);
            }
            minimums[i] = std::max(minimums[i], minimum);
            // Keeping the width at or above the minimum means the column starts the later
            // shrinking without negative slack of its own.
            widths[i] = std::max(widths[i], minimum);
            ++i;
        }
    }
}

// The spanning cells: each one's minimum recorded for the shrinking, and what it needs spread
// over its columns where they are narrower.
void MeasureSpanningCells(iColumnWidthTable& host, PlacementContext& context, ResultBox& box,
                          std::int32_t table_width, SpanningMinimums& records,
                          ColumnLengths& widths) {
    const SimpleTable& table = host.SourceTable();
    const std::uint32_t count = table.NumColumns();
    const bool has_width = table_width > 0;
    for (std::uint32_t r = 0; r < table.NumRows(); ++r) {
        for (std::uint32_t c = 0; c < count;) {
            SimpleTableCell* cell = CellStartingAt(table, c, r);
            const std::uint32_t span = cell != nullptr ? ClippedSpan(*cell, c, count) : 1;
            if (span == 1) {
                ++c;
                continue;
            }
            const WidthValue* request = table.SpanningWidth(cell);
            const std::int32_t kind = request != nullptr ? KindOf(*request) : 0;
            // A missing request gives kind 0, so an explicit width implies a request that can be
            // dereferenced. A percentage without a table width is treated like no request, and the
            // content decides.
            const bool explicit_width = kind == 2 || (kind == 1 && has_width);
            const std::int32_t want = explicit_width ? RequestUnits(*request, table_width) : 0;
            const bool first = c == 0;
            const bool last = c == count - 1;
            const std::int32_t minimum = host.MeasureCellMinWidth(*cell, first, last, context, box);
            // The record is added even when the columns are wide enough now, because shrinking
            // could later bring them below what this cell needs.
            records.PushBack(SpanningMinimum{static_cast<std::int32_t>(c),
                                             static_cast<std::int32_t>(span), minimum});
            const std::int32_t need =
                explicit_width ? std::max(minimum, want)
                               : host.MeasureCellPreferredWidth(*cell, first, last, context, box);
            const std::int64_t current = Sum(widths, c, span);
            if (current < need) {
                // The columns grow in proportion to their present widths: 30 and 90 with a need of
                // 240 become 60 and 180. If they are all 0, they get equal shares.
                DistributeProportionally(c, span, need, current, nullptr, widths.GetData());
            }
            c += span;
        }
    }
}

}  // namespace

double WidthValueToPoints(const WidthValue& width, double reference_points) {
    if (width.m_kind == 1) {
        return StoredDouble(reference_points * width.m_value / 100);
    }
    return width.m_kind == 2 ? width.m_value : 0;
}

std::int32_t AvailableTableWidth(iColumnWidthTable& host, const PlacementContext& context) {
    // The two bounds are added, not subtracted, and the absolute value makes the sign of the sum
    // irrelevant. Widening first avoids 32-bit overflow.
    const std::int64_t area =
        std::llabs(std::int64_t(context.m_bounds.m_left) + context.m_bounds.m_right);
    std::int64_t result =
        area + host.LegacyLastCellInset(context) + host.LegacyFirstCellInset(context);
    const bool layout_mode_1 = context.GetPaginationContext().GetDocument().GetLayoutMode() == 1;
    if (layout_mode_1 && (context.CheckEitherState(kInTableCell) ||
                          context.GetPaginationOptions().GetCompatibilityLevel() >= 15.0f)) {
        SimpleTable& table = host.SourceTable();
        // A table without columns is treated as having one, so that the subtraction does not wrap.
        const std::uint32_t last = std::max<std::uint32_t>(table.NumColumns(), 1) - 1;
        const std::int64_t right = BorderEdgeDrawnWidth(table.CellBorder(last, 0, eRightDir, true));
        const std::int64_t left = BorderEdgeDrawnWidth(table.CellBorder(0, 0, eLeftDir, true));
        const std::int64_t half = (right + left) / 2;
        // Half of the outer borders, taken from the first row, comes off only if something
        // remains. Drawn widths 15 and 10 reduce the result by 12, as the division truncates.
        if (half < result) {
            result -= half;
        }
    }
    return SaturateUnits(result);
}

// A result of 0 also stands for a table that requests no width, which is why the automatic path
// tests for a value above 0. Under the whole-width flag a percentage of any size yields the full
// available width.
std::int32_t TableWidth(iColumnWidthTable& host, const PlacementContext& context) {
    const WidthValue width = host.SourceTable().PreferredWidth();
    switch (KindOf(width)) {
        case 1: {
            const std::int32_t available = AvailableTableWidth(host, context);
            if (context.CheckEitherState(kPercentIsWholeWidth)) {
                return available;
            }
            return RequestUnits(WidthValue{1, width.m_value}, available);
        }
        case 2:
            return UnitsFromPoints(width.m_value);
        default:
            return 0;
    }
}

void FixedColumnWidths(iColumnWidthTable& host, const PlacementContext& context, bool spans_only,
                       ColumnLengths& widths) {
    const SimpleTable& table = host.SourceTable();
    const std::int32_t table_width = TableWidth(host, context);
    const std::uint32_t count = table.NumColumns();
    widths.Resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const WidthValue request = ColumnRequest(table, i);
        // Percentage columns of a table without a width resolve against 0 here and stay 0 unless a
        // spanning request or a later measurement widens them.
        widths[i] = KindOf(request) == 0 ? UnitsFromPoints(table.DefaultColumnWidth())
                                         : RequestUnits(request, table_width);
    }
    ApplySpanningRequests(table, table_width, spans_only, widths);
    // An automatic table keeps the sum of its columns. With spans_only the scaling is left out
    // too, since the widths are only a starting point for measuring.
    if (spans_only || KindOf(table.PreferredWidth()) == 0) {
        return;
    }
    ScaleToTableWidth(TableWidth(host, context), widths);
}

void AutoColumnWidths(iColumnWidthTable& host, PlacementContext& context, ResultBox& box,
                      ColumnLengths& widths) {
    // This has to come first: it sizes the array and sets the requested widths, which the
    // measurements below only ever raise.
    FixedColumnWidths(host, context, true, widths);
    const SimpleTable& table = host.SourceTable();
    const std::int32_t available = AvailableTableWidth(host, context);
    const std::int32_t table_width = TableWidth(host, context);
    const bool has_width = table_width > 0;
    const std::uint32_t count = table.NumColumns();
    widths.Resize(count);
    ColumnLengths minimums(count);
    MeasureSingleCells(host, context, box, has_width, minimums, widths);
    ColumnKinds kinds(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        kinds[i] = KindOf(ColumnRequest(table, i));
    }
    SpanningMinimums records;
    MeasureSpanningCells(host, context, box, table_width, records, widths);

    const std::int32_t room =
        SaturateUnits(std::int64_t(available) - UnitsFromPoints(table.TableStyle().GetIndent()));
    if (has_width) {
        // At most one of the two calls has real work, apart from rounding: growing acts on a sum
        // below the table width and shrinking on a sum above it.
        GrowColumnsToWidth(0, count, table_width, kinds, widths);
        // A table that asks for more than is available passes limit 0, which turns off the final
        // scaling, so it may stay wider than the room.
        ShrinkColumnWidths(table_width, available < table_width ? 0 : room, minimums, kinds,
                           records, widths);
        return;
    }
    NormalisePercentColumns(table.ColumnWidths(), widths);
    // On this path the table width is not positive, so the return is taken only for a negative
    // available width.
    if (available < table_width) {
        return;
    }
    if (context.CheckState(context.m_primary_direction, kShrinkToMinimum)) {
        // With the room as target and no limit, shrinking stops once the slack is used up, and the
        // table may stay wider than the room.
        ShrinkColumnWidths(room, 0, minimums, kinds, records, widths);
    } else {
        // With a table width of 0 the room becomes both target and limit. If the slack is not
        // enough, every column is scaled down to the room, even below its minimum.
        ShrinkColumnWidths(table_width, room, minimums, kinds, records, widths);
    }
}

bool FitWidthsToRoom(iColumnWidthTable& host, const PlacementContext& context,
                     ColumnLengths& widths) {
    const std::int32_t room =
        SaturateUnits(std::int64_t(AvailableTableWidth(host, context)) -
                      UnitsFromPoints(host.SourceTable().TableStyle().GetIndent()));
    // Widths that fit are left alone, as are all widths when the indent uses up the available
    // width. The result tells the caller whether the widths were changed.
    if (room <= 0 || Sum(widths, 0, widths.GetCount()) <= room) {
        return false;
    }
    ScaleToTableWidth(room, widths);
    return true;
}

void GrowColumnsToWidth(std::uint32_t first, std::uint32_t count, std::int32_t target,
                        const ColumnKinds& kinds, ColumnLengths& widths) {
    std::int64_t sum = 0;
    std::int64_t free = 0;
    bool any_free = false;
    for (std::uint32_t i = first; i < first + count; ++i) {
        sum += widths[i];
        if (kinds[i] == 0) {
            free += widths[i];
            any_free = true;
        }
    }
    if (sum >= target) {
        return;
    }
    if (any_free) {
        // The automatic columns must total the target less the other columns. With one absolute
        // column of 100, automatic ones of 50 and 150 and target 500, they total 400 and become
        // 100 and 300. The kinds serve as the skip list, since any kind but 0 is nonzero.
        DistributeProportionally(first, count, target + free - sum, free, kinds.GetData(),
                                 widths.GetData());
    } else {
        DistributeProportionally(first, count, target, sum, nullptr, widths.GetData());
    }
}

void NormalisePercentColumns(const std::vector<WidthValue>& requests, ColumnLengths& widths) {
    const std::uint32_t count =
        std::min(widths.GetCount(), static_cast<std::uint32_t>(requests.size()));
    double scale = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (requests[i].m_kind == 1 && requests[i].m_value > 0) {
            // The scale is the largest number of points per percent that a column needs. 100
            // points at 20 percent need 5 and 90 points at 30 percent need 3, so scale 5 gives 100
            // and 150: the ratios hold and neither column loses measured width.
            scale = std::max(scale, StoredDouble(PointsFromUnits(widths[i]) / requests[i].m_value));
        }
    }
    // Without a positive percentage, or with such columns all 0 wide, there is no ratio to apply
    // and the widths stay as they are.
    if (scale == 0) {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (requests[i].m_kind == 1 && requests[i].m_value > 0) {
            widths[i] = UnitsFromPoints(requests[i].m_value * scale);
        }
    }
}

}  // namespace Layout
}  // namespace qel
