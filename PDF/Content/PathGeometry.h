// Geometry of path data as content elements keep it: the points as doubles and one byte per
// segment (1 move-to, 2 line-to, 3 cubic curve-to, 4 two-point curve, 5 rectangle x y w h,
// 6 close-path, 0 no segment).
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

// Whether every drawn line of the path is horizontal or vertical: false for a curve, for an
// empty code array, and when a code's numbers run out.
bool PathHasOnlyAxisAlignedLines(const double* points, std::uint32_t point_count,
                                 const std::uint8_t* codes, std::uint32_t code_count);

// The bounding box of the path's points, control points included (a move-to that is the last
// code is left out): false for an empty code array, when a code's numbers run out, or when no
// point widened the box.
bool GetPathBBox(const double* points, std::uint32_t point_count, const std::uint8_t* codes,
                 std::uint32_t code_count, double& x1, double& y1, double& x2, double& y2);

}  // namespace PDF
}  // namespace qel
