// Rectangle corners through matrices, scales between transformed rectangles, integer
// intersections, and UTF-16 units as big-endian bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PDF/Rect.h"
#include "PDF/RectCorners.h"
#include "PDF/UTF16BE.h"

namespace qel {
namespace PDF {
namespace {

TEST(RectCornersTest, CornersThroughAMatrix) {
    Matrix2D::Point corners[4];
    TransformRectCorners(Rect(1, 2, 3, 5), Matrix2D(0, 1, -1, 0, 10, 0), corners);
    const double expected[4][2] = {{8, 1}, {8, 3}, {5, 3}, {5, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(expected[i][0], corners[i].x) << i;
        EXPECT_DOUBLE_EQ(expected[i][1], corners[i].y) << i;
    }
    // A quarter turn exchanges width and height.
    const ScaleFactors scale = RectScaleBetween(Matrix2D(), Rect(0, 0, 10, 20),
                                                Matrix2D(0, 1, -1, 0, 0, 0), Rect(0, 0, 10, 20));
    EXPECT_DOUBLE_EQ(2, scale.sx);
    EXPECT_DOUBLE_EQ(0.5, scale.sy);
}

TEST(RectCornersTest, IntersectionsNeverNegative) {
    struct Case {
        IntRect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, 0, 5}},
        {{0, 0, 10, 10}, {0, 30, 5, 5}, {0, 30, 5, 0}},
        {{2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        const IntRect r = IntersectIntRects(c.a, c.b);
        EXPECT_EQ(c.expected.x, r.x);
        EXPECT_EQ(c.expected.y, r.y);
        EXPECT_EQ(c.expected.w, r.w);
        EXPECT_EQ(c.expected.h, r.h);
    }
}

TEST(RectCornersTest, UTF16UnitsHighByteFirst) {
    const std::uint16_t units[] = {0x0041, 0x20AC, 0xD83D};
    std::vector<std::uint8_t> bytes = {0xFE};
    AppendUTF16BE(units, 3, bytes);
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0x00, 0x41, 0x20, 0xAC, 0xD8, 0x3D}), bytes);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
