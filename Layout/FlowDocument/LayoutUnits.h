// The layout engine's unit of length, 1/40 point, and its conversion to and from points.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// Layout units per point.
constexpr std::int32_t kUnitsPerPoint = 40;

// round(40 x points), halves to the even neighbour, kept inside the signed 32-bit range: a
// length beyond it gives the range's nearest end, a NaN gives 0.
std::int32_t UnitsFromPoints(double points);
// A length already in units rounded to a whole unit the same way.
std::int32_t RoundUnits(double units);
// units x 0.025.
double PointsFromUnits(std::int32_t units);
// A sum or product of lengths worked out in 64 bits, kept inside the signed 32-bit range: the
// extents and positions of hostile documents may reach its limits, and saturate there.
constexpr std::int32_t SaturateUnits(std::int64_t units) {
    return units < INT32_MIN   ? INT32_MIN
           : units > INT32_MAX ? INT32_MAX
                               : static_cast<std::int32_t>(units);
}

}  // namespace Layout
}  // namespace qel
