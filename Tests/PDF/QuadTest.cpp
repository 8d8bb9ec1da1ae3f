#include "PDF/Quad.h"

#include <gtest/gtest.h>

namespace qel {
namespace PDF {
namespace {

void ExpectPoints(const Quad& quad, const double (&expected)[8]) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(expected[2 * i], quad.p[i].x) << i;
        EXPECT_DOUBLE_EQ(expected[2 * i + 1], quad.p[i].y) << i;
    }
}

TEST(Quad, FromRectPointsAndBounds) {
    ExpectPoints(QuadFromRect(Rect(1, 2, 5, 7)), {1, 2, 5, 2, 5, 7, 1, 7});
    ExpectPoints(QuadFromPoints({0, 1, 2, 3, 4, 5, 6, 7}), {0, 1, 2, 3, 4, 5, 6, 7});
    // A square turned by 45 degrees around its centre.
    const Rect bounds = QuadBoundingRect(QuadFromPoints({1, 0, 2, 1, 1, 2, 0, 1}));
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    bounds.Get(x1, y1, x2, y2);
    EXPECT_EQ(0, x1);
    EXPECT_EQ(0, y1);
    EXPECT_EQ(2, x2);
    EXPECT_EQ(2, y2);
    ExpectPoints(TransformQuad(QuadFromRect(Rect(0, 0, 2, 1)), Matrix2D(0, 1, -1, 0, 10, 0)),
                 {10, 0, 10, 2, 9, 2, 9, 0});
    EXPECT_TRUE(PointsEqual({1, 2}, {1 + 2.2e-16, 2}));
    EXPECT_FALSE(PointsEqual({1, 2}, {1, 2 + 1e-9}));
    EXPECT_FALSE(PointsEqual({1, 2}, {1 + 1e-9, 2}));
}

TEST(Quad, FixQuadOrder) {
    struct Case {
        const char* name;
        double points[8];
        bool reordered;
        double expected[8];
    };
    const Case cases[] = {
        {"counter-clockwise stays", {0, 0, 1, 0, 1, 1, 0, 1}, false, {0, 0, 1, 0, 1, 1, 0, 1}},
        {"clockwise stays", {0, 0, 0, 1, 1, 1, 1, 0}, false, {0, 0, 0, 1, 1, 1, 1, 0}},
        // The /QuadPoints order of many writers: upper-left, upper-right, lower-left,
        // lower-right.
        {"crossed sides", {0, 1, 1, 1, 0, 0, 1, 0}, true, {0, 0, 1, 0, 1, 1, 0, 1}},
        {"all on one line", {0, 0, 1, 0, 2, 0, 3, 0}, false, {0, 0, 1, 0, 2, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quad quad = QuadFromPoints(c.points);
        EXPECT_EQ(c.reordered, FixQuadOrder(quad));
        ExpectPoints(quad, c.expected);
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
