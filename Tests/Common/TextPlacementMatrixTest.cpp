// The placement matrix of laid-out text runs.
#include "Common/TextPlacementMatrix.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

Matrix2D::Point Map(const Matrix2D& m, double x, double y) {
    return m.MultPoint({x, y});
}

void ExpectPoint(const Matrix2D::Point& p, double x, double y) {
    EXPECT_DOUBLE_EQ(x, p.x);
    EXPECT_DOUBLE_EQ(y, p.y);
}

TEST(ComputePlacementMatrix, OrientationsTurnAboutTheOrigin) {
    const struct {
        std::int32_t orientation;
        Matrix2D::Point x_axis;  // where (1, 0) goes, relative to the origin
        Matrix2D::Point y_axis;  // where (0, 1) goes
    } kCases[] = {
        {2, {1, 0}, {0, 1}},  {0, {-1, 0}, {0, -1}}, {1, {0, 1}, {-1, 0}},
        {3, {0, -1}, {1, 0}}, {6, {1, 0}, {0, 1}},   {-1, {0, -1}, {1, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.orientation);
        TextRunPlacement run;
        run.origin = {10, 20};
        run.orientation = c.orientation;
        const Matrix2D m = ComputePlacementMatrix(run, 0, 0);
        ExpectPoint(Map(m, 0, 0), 10, 20);
        ExpectPoint(Map(m, 1, 0), 10 + c.x_axis.x, 20 + c.x_axis.y);
        ExpectPoint(Map(m, 0, 1), 10 + c.y_axis.x, 20 + c.y_axis.y);
    }
}

TEST(ComputePlacementMatrix, ScaleShearAndOffset) {
    TextRunPlacement run;
    run.origin = {100, 50};
    run.horizontal_scale = 2;
    run.extra_horizontal_factor = 1.5;
    run.vertical_scale = 0.5;
    run.shear = 0.25;
    // The shear first, then the scales, then the offset: (x + 0.25 y) × 3 + dx, y × 0.5 + dy.
    const Matrix2D m = ComputePlacementMatrix(run, 4, 8);
    ExpectPoint(Map(m, 0, 0), 100 + 4, 50 + 8);
    ExpectPoint(Map(m, 1, 2), 100 + 1.5 * 3 + 4, 50 + 1 + 8);

    TextRunPlacement upright;
    const Matrix2D offset_only = ComputePlacementMatrix(upright, 3, -1);
    ExpectPoint(Map(offset_only, 1, 1), 4, 0);
}

}  // namespace
}  // namespace qel
