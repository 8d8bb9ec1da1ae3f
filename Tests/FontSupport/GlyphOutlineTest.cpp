// Glyph outlines decomposed through the callback table into path data, on outlines made in
// memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FontSupport/GlyphOutline.h"

namespace qel {
namespace FT {
namespace {

struct Decomposed {
    std::vector<std::uint8_t> codes;
    std::vector<double> coordinates;
};

// Decomposes an outline of on-curve points `points` (`tags` 1) or conic control points (0),
// its contours ending at `ends`.
Decomposed Decompose(std::vector<FT_Vector> points, std::vector<char> tags, std::vector<short> ends,
                     bool cubic_only) {
    FT_Outline outline{};
    outline.n_points = static_cast<short>(points.size());
    outline.n_contours = static_cast<short>(ends.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = ends.data();
    Decomposed result;
    GlyphPathSink sink{&result.codes, &result.coordinates, cubic_only, 0, 0};
    EXPECT_EQ(0, FT_Outline_Decompose(&outline, &GlyphOutlineCallbacks(), &sink));
    return result;
}

TEST(GlyphOutline, ContoursCloseBeforeTheNextOneAndYIsNegated) {
    // A triangle and a square: FreeType ends each contour with a line back to its start.
    const Decomposed two =
        Decompose({{100, 200}, {300, 200}, {200, 400}, {0, 0}, {10, 0}, {10, 10}, {0, 10}},
                  {1, 1, 1, 1, 1, 1, 1}, {2, 6}, false);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 2, 2, 6, 1, 2, 2, 2, 2}), two.codes);
    ASSERT_EQ(18u, two.coordinates.size());
    EXPECT_EQ(100, two.coordinates[0]);
    EXPECT_EQ(-200, two.coordinates[1]);
    EXPECT_EQ(-400, two.coordinates[5]);
}

TEST(GlyphOutline, QuadraticSegmentsAsTheyAreOrAsCubics) {
    // (0, 0), a conic through the control point (30, 60) to (60, 0).
    const std::vector<FT_Vector> points = {{0, 0}, {30, 60}, {60, 0}};
    const Decomposed quadratic = Decompose(points, {1, 0, 1}, {2}, false);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 4, 2}), quadratic.codes);
    EXPECT_EQ((std::vector<double>{0, -0.0, 30, -60, 60, -0.0, 0, -0.0}), quadratic.coordinates);

    const Decomposed cubic = Decompose(points, {1, 0, 1}, {2}, true);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 3, 2}), cubic.codes);
    ASSERT_EQ(10u, cubic.coordinates.size());
    EXPECT_DOUBLE_EQ(20, cubic.coordinates[2]);
    EXPECT_DOUBLE_EQ(-40, cubic.coordinates[3]);
    EXPECT_DOUBLE_EQ(40, cubic.coordinates[4]);
    EXPECT_DOUBLE_EQ(-40, cubic.coordinates[5]);
    EXPECT_DOUBLE_EQ(60, cubic.coordinates[6]);
}

}  // namespace
}  // namespace FT
}  // namespace qel
