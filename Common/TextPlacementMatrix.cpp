/*
 * Builds one matrix from a run's origin, quarter turn, scales, shear and offset, stopping early
 * when only the origin and the turn matter.
 */
#include "Common/TextPlacementMatrix.h"

namespace qel {

namespace {

struct Direction {
    double x;
    double y;
};

constexpr Direction kDirections[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// In C++ -1 % 4 is -1, so 4 is added before the second remainder: -1 gives 3, 6 gives 2.
std::int32_t KindModulo4(std::int32_t kind) {
    return ((kind % 4) + 4) % 4;
}

}  // namespace

Matrix2D ComputePlacementMatrix(const TextRunPlacement& run, double dx, double dy) {
    Matrix2D m;
    m.Translate(run.origin.x, run.origin.y);
    const std::int32_t kind = KindModulo4(run.orientation);
    // Kind 2 would give the columns (1, 0) and (0, 1), the identity, so it is left out.
    if (kind != 2) {
        const Direction first = kDirections[kind];
        const Direction second = kDirections[(kind + 1) % 4];
        m.Concat(Matrix2D(first.x, first.y, second.x, second.y, 0, 0).Inverse());
    }
    if (run.horizontal_scale == 1 && run.vertical_scale == 1 && run.extra_horizontal_factor == 1 &&
        run.shear == 0 && dx == 0 && dy == 0) {
        return m;
    }
    Matrix2D n;
    n.PreScale(run.horizontal_scale * run.extra_horizontal_factor, run.vertical_scale);
    n.Concat6(1, 0, run.shear, 1, 0, 0);
    n.Translate(dx, dy);
    m.Concat(n);
    return m;
}

}  // namespace qel
