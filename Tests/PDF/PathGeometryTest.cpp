/*
 * Runs small paths through the axis-aligned check and the bounding-box function, comparing each
 * answer with a table. A path is a list of operator codes plus one flat list of coordinates that
 * the codes use up in order, so a case can also hold fewer numbers than its codes need.
 */
#include "PDF/Content/PathGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qel {
namespace PDF {
namespace {

struct Path {
    std::vector<std::uint8_t> codes;
    // Code 1 or 2 takes two numbers, 3 takes six, 4 and 5 take four, 6 takes none.
    std::vector<double> points;
};

bool AxisAligned(const Path& path) {
    // The sizes passed count single numbers, not x/y pairs.
    return PathHasOnlyAxisAlignedLines(
        path.points.data(), static_cast<std::uint32_t>(path.points.size()), path.codes.data(),
        static_cast<std::uint32_t>(path.codes.size()));
}

TEST(PathGeometry, AxisAlignedLines) {
    struct Case {
        const char* name;
        Path path;
        bool aligned;
    };
    // After a rectangle the current point is its starting corner: the line from (1, 1) to (1, 9)
    // is vertical, while from the opposite corner (5, 5) it would slant.
    const Case cases[] = {
        {"box closed", {{1, 2, 2, 2, 6}, {0, 0, 10, 0, 10, 5, 0, 5}}, true},
        {"diagonal line", {{1, 2}, {0, 0, 10, 5}}, false},
        {"close back along a line", {{1, 2, 6}, {0, 0, 10, 0}}, true},
        // The close-path draws the diagonal from (10, 5) back to (0, 0).
        {"diagonal close", {{1, 2, 2, 6}, {0, 0, 10, 0, 10, 5}}, false},
        {"rectangle then line", {{5, 2}, {1, 1, 4, 4, 1, 9}}, true},
        {"rectangle short of numbers", {{5}, {1, 1}}, false},
        {"line short of numbers", {{1, 2}, {0, 0, 3}}, false},
        {"curve", {{1, 3}, {0, 0, 1, 1, 2, 2, 3, 3}}, false},
        {"two-point curve", {{1, 4}, {0, 0, 1, 1, 2, 2}}, false},
        {"codes above 6 and 0 are passed over", {{1, 9, 0, 2}, {0, 0, 0, 7}}, true},
        {"empty", {{}, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.aligned, AxisAligned(c.path));
    }
}

TEST(PathGeometry, BoundingBox) {
    struct Case {
        const char* name;
        Path path;
        bool found;
        double box[4];
    };
    // A rectangle is corner, width and height: 1, 2, 10, 20 reaches 1 + 10 = 11 and 2 + 20 = 22.
    const Case cases[] = {
        {"line", {{1, 2}, {1, 2, 3, 4}}, true, {1, 2, 3, 4}},
        {"only a move-to", {{1}, {1, 2}}, false, {}},
        {"last move-to left out", {{1, 2, 1}, {1, 2, 3, 4, 50, 50}}, true, {1, 2, 3, 4}},
        {"control points count", {{1, 3}, {0, 0, -5, 8, 2, 9, 1, 1}}, true, {-5, 0, 2, 9}},
        {"two-point curve", {{1, 4}, {0, 0, 6, -1, 2, 2}}, true, {0, -1, 6, 2}},
        {"rectangle", {{5}, {1, 2, 10, 20}}, true, {1, 2, 11, 22}},
        {"rectangle short of numbers", {{5}, {1, 2}}, false, {}},
        {"close-path only", {{6}, {}}, false, {}},
        {"empty", {{}, {}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double box[4] = {};
        EXPECT_EQ(
            c.found,
            GetPathBBox(c.path.points.data(), static_cast<std::uint32_t>(c.path.points.size()),
                        c.path.codes.data(), static_cast<std::uint32_t>(c.path.codes.size()),
                        box[0], box[1], box[2], box[3]));
        // Without a box only the return value is checked, so the outputs may hold anything.
        if (c.found) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(c.box[i], box[i]) << i;
            }
        }
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
