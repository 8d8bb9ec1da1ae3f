// The rule that decides which of two border edges is stronger where two table cells meet, and the
// order in which edges are sorted for drawing.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iBorder;

// 0 when a is stronger, 1 when b is, 2 when they tie. The strength is the thickness times the
// style's weight (styles outside 0 to 17 weigh 1) in 64 bits, an edge of no thickness counting
// 1; equal strengths go to the darker colour (R + 2G + B, then B + 2G, then G; smaller wins).
std::int32_t CompareBorders(const iBorder& a, const iBorder& b);

// Whether x sorts before y for drawing: the weaker first, then the thinner, the smaller colour
// value and the smaller style.
bool BorderLess(const iBorder& x, const iBorder& y);

// The edge with all values 0, made once.
const iBorder& NoBorder();

}  // namespace Layout
}  // namespace qel
