// Stand-in for what cell content measurement reads of a table and its cell until table layout
// comes: the cell's content and side values, and the measure of the table's measuring object.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iConstElement;

class iMeasuredCell {
public:
    virtual ~iMeasuredCell() = default;
    // The head of the cell's content, none for an empty cell.
    virtual iConstElement* Content() const = 0;
    // The cell's side value of a direction, in points.
    virtual double SideValue(std::uint8_t direction) const = 0;
};

class iMeasuredTable {
public:
    virtual ~iMeasuredTable() = default;
    // The measure of the table's measuring object, in points.
    virtual double Measure() const = 0;
};

}  // namespace Layout
}  // namespace qel
