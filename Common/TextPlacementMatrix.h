// The matrix that places a laid-out text run on the page: the run's origin, its quarter-turn
// orientation, its scales and shear, and an offset.
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"

namespace qel {

// What the placement reads of a laid-out text run.
struct TextRunPlacement {
    Matrix2D::Point origin = {0, 0};
    // The layout's orientation kind: its direction is (-1, 0) for 0, (0, -1) for 1, (1, 0) for
    // 2 (upright) and (0, 1) for 3; other values count modulo 4.
    std::int32_t orientation = 2;
    double horizontal_scale = 1;
    double vertical_scale = 1;
    // A further horizontal factor (condensed or expanded text).
    double extra_horizontal_factor = 1;
    double shear = 0;
};

// The translation to the run's origin, then, unless the run is upright, the inverse of the
// quarter turn whose first column is the orientation's direction and whose second column is
// the next orientation's; before these, unless every scale is 1 and the shear and the offset
// are 0, a point is sheared by [1 0 shear 1 0 0], scaled by (horizontal scale × extra factor,
// vertical scale) and moved by (dx, dy).
Matrix2D ComputePlacementMatrix(const TextRunPlacement& run, double dx, double dy);

}  // namespace qel
