// The column widths of a table being laid out, fixed once before its first row: the fixed
// algorithm from the width requests of columns, spanning cells and the table alone, and the
// automatic one that also measures every cell and fits the result to the table's width and room.
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Tables/ColumnShrinking.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"

namespace qel {
namespace Layout {

class PlacementContext;
class ResultBox;
class SimpleTable;
class SimpleTableCell;

// What the width computation asks of the layout-time table beyond its source table and the
// placement context: the measured widths of a cell's content (the context given is the table's;
// `first` and `last` tell whether the cell starts in the first column and in the last one) and
// the insets of the first and last cell of older table layouts; all in layout units.
class iColumnWidthTable {
public:
    virtual ~iColumnWidthTable() = default;
    virtual SimpleTable& SourceTable() const = 0;
    // The narrowest width at which the cell's content can be laid out.
    virtual std::int32_t MeasureCellMinWidth(SimpleTableCell& cell, bool first, bool last,
                                             PlacementContext& context, ResultBox& box) = 0;
    // The width the cell's content takes without being broken.
    virtual std::int32_t MeasureCellPreferredWidth(SimpleTableCell& cell, bool first, bool last,
                                                   PlacementContext& context, ResultBox& box) = 0;
    virtual std::int32_t LegacyFirstCellInset(const PlacementContext& context) const = 0;
    virtual std::int32_t LegacyLastCellInset(const PlacementContext& context) const = 0;
};

// Kind 1: reference x value / 100; kind 2: the value; any other kind 0.
double WidthValueToPoints(const WidthValue& width, double reference_points);

// The width the table may take: the context's area width with the legacy cell insets added; in
// layout mode 1, inside a table cell (flag 0x4 of a state word) or from compatibility level 15
// on, less half the drawn widths of the first row's outer left and right collapsed borders
// where that leaves some width.
std::int32_t AvailableTableWidth(iColumnWidthTable& table, const PlacementContext& context);

// The table's own width: a percentage of the available width (all of it under the state flag
// 0x800000), an absolute width, or 0 for an automatic width.
std::int32_t TableWidth(iColumnWidthTable& table, const PlacementContext& context);

// One width per column from the columns' requests (automatic ones get the default column
// width), then the requests of spanning cells, widening the last column each spans as far as
// they need, then, for a table with a width of its own, scaled to exactly that width. With
// `spans_only` it stops before the scaling, and a spanning request over an automatic column
// still at 0 that is not its last is dropped.
void FixedColumnWidths(iColumnWidthTable& table, const PlacementContext& context, bool spans_only,
                       ColumnLengths& widths);

// The requests as FixedColumnWidths with `spans_only`, then every cell measured: a minimum and a
// preferred width per column, the needs of spanning cells spread over their columns, the columns
// grown to the table's width and shrunk to the room available.
void AutoColumnWidths(iColumnWidthTable& table, PlacementContext& context, ResultBox& box,
                      ColumnLengths& widths);

// Scales the widths in proportion down to the room the table has, its available width less its
// indent, when they sum to more and there is room; whether it did. A table wider than its room
// would run off the page.
bool FitWidthsToRoom(iColumnWidthTable& table, const PlacementContext& context,
                     ColumnLengths& widths);

// Widens widths[first] to widths[first + count - 1] to sum to target: where some have kind 0 only
// those grow, sharing what the others leave in proportion to their widths; else all grow in
// proportion. Nothing changes when they already sum to target or more.
void GrowColumnsToWidth(std::uint32_t first, std::uint32_t count, std::int32_t target,
                        const ColumnKinds& kinds, ColumnLengths& widths);

// Scales the percentage columns (value above 0) so that they keep their mutual proportions at
// the scale of the one that needs the most points per percent.
void NormalisePercentColumns(const std::vector<WidthValue>& requests, ColumnLengths& widths);

}  // namespace Layout
}  // namespace qel
