// The width of a table cell's content, measured by a trial placement that leaves no trace: the
// page's placement state is saved before and restored after, and what was placed is thrown away.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iConstElement;
class PlacementContext;
class ResultBox;

// What the measurement reads of a table cell.
class iMeasuredCell {
public:
    virtual ~iMeasuredCell() = default;
    // The head of the cell's content, none for an empty cell.
    virtual iConstElement* Content() const = 0;
    // The cell's side value of a direction, in points.
    virtual double SideValue(std::uint8_t direction) const = 0;
    // Whether the cell's content holds floating boxes.
    virtual bool HoldsFloats() const = 0;
};

// What the measurement reads of the cell's table.
class iMeasuredTable {
public:
    virtual ~iMeasuredTable() = default;
    // The measure of the table's measuring object, in points.
    virtual double Measure() const = 0;
};

// The content's width (the larger of what the trial recorded and the scratch block's extents
// across), plus the table's measure times 1.5 with `first`, raised a step (1.0 to 1.5, 1.5 to
// 2.0) with `second`, plus the cell's left and right side values; in layout units, each part
// rounded to the nearest (ties to even). The two variants give the trial the state bits
// 0x601004 (first) or 0x40100c.
std::int32_t MeasureCellContent(const iMeasuredTable& table, const iMeasuredCell& cell, bool first,
                                bool second, PlacementContext& context, ResultBox& box);

}  // namespace Layout
}  // namespace qel
