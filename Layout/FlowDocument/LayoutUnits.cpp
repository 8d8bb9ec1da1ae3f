#include "Layout/FlowDocument/LayoutUnits.h"

#include <cmath>

#include "Common/IntegerPart.h"

namespace qel {
namespace Layout {

std::int32_t UnitsFromPoints(double points) {
    return RoundUnits(points * kUnitsPerPoint);
}

std::int32_t RoundUnits(double units) {
    // Stored before rounding: on 32-bit x86 a product is otherwise held with extra precision,
    // and 40 x 10.0375 would round from just below 401.5 instead of from 401.5.
    volatile double stored = units;
    return IntegerPart(std::nearbyint(stored));
}

double PointsFromUnits(std::int32_t units) {
    // Stored as a double: on 32-bit x86 the product would otherwise come back with extra
    // precision, and two readings of one stored length could compare unequal.
    volatile double points = units * 0.025;
    return points;
}

}  // namespace Layout
}  // namespace qel
