#include <gtest/gtest.h>

#include "Common/Matrix2D.h"
#include "PDF/PatchShadingBBox.h"
#include "PDF/Rect.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

TEST(PatchShadingBBox, ClipShadingBBoxTellsOverlapAndTinyBoxes) {
    struct Case {
        Rect bbox;
        bool overlaps;
        bool tiny;
    };
    const Rect clip(0, 0, 10, 10);
    const Case cases[] = {
        {Rect(1, 1, 1.4, 1.4), true, true},
        {Rect(1.4, 1.4, 1, 1), true, true},
        {Rect(1, 1, 1.5, 1.2), true, false},  // 0.5 is not below 0.5
        {Rect(1, 1, 1.2, 3), true, false},
        {Rect(-5, -5, 20, 20), true, false},
        {Rect(11, 11, 11.1, 11.1), false, true},
        {Rect(10, 0, 20, 10), false, false},  // touches the clip along an edge
    };
    for (const Case& c : cases) {
        bool tiny = !c.tiny;
        EXPECT_EQ(c.overlaps, ClipShadingBBox(c.bbox, clip, &tiny))
            << c.bbox.m_x1 << " " << c.bbox.m_y1;
        EXPECT_EQ(c.tiny, tiny) << c.bbox.m_x1 << " " << c.bbox.m_y1;
        EXPECT_EQ(c.overlaps, ClipShadingBBox(c.bbox, clip, nullptr));
    }
}

TEST(PatchShadingBBox, PatchBoxOverlapsClipUsesTheMappedPoints) {
    const Rect clip(0, 0, 10, 10);
    const Matrix2D::Point points[4] = {{3, 1}, {1, 3}, {-1, 1}, {1, -1}};
    EXPECT_TRUE(PatchBoxOverlapsClip(points, Matrix2D(), clip));
    // Moved off the clip to the left, then back with a flip.
    EXPECT_FALSE(PatchBoxOverlapsClip(points, Matrix2D(1, 0, 0, 1, -20, 0), clip));
    EXPECT_TRUE(PatchBoxOverlapsClip(points, Matrix2D(-1, 0, 0, 1, 2, 0), clip));
    // Shifted so that the box ends exactly on the clip's left edge.
    EXPECT_FALSE(PatchBoxOverlapsClip(points, Matrix2D(1, 0, 0, 1, -3, 0), clip));
    // A quarter turn (x' = -y, y' = x) puts the box at x -3..1, y -1..3; shifted further, it
    // only touches the clip at the corner (0, 0).
    EXPECT_TRUE(PatchBoxOverlapsClip(points, Matrix2D(0, 1, -1, 0, 0, 0), clip));
    EXPECT_FALSE(PatchBoxOverlapsClip(points, Matrix2D(0, 1, -1, 0, -1, -3), clip));
}

}  // namespace
}  // namespace Shd
}  // namespace PDF
}  // namespace qel
