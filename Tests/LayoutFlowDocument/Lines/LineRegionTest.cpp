// The rectangle that a committed line reports.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/Lines/Private/LineRegion.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {
namespace {

TEST(LineRegionTest, LinesSpanAtLeastEighteenPoints) {
    struct Case {
        const char* name;
        PaddingX4 hard;
        std::uint8_t inline_direction;
        IntBox expected;
    };
    // Eighteen points are 720 units, a minimum for the width only: the empty line keeps height 0.
    // The text line runs from 100 to 3000, so its width is 2900, and from 400 above to 100 below.
    // A short line grows in its inline direction, so the right-to-left one keeps its right edge at
    // 0 and starts at -720.
    const Case cases[] = {
        {"empty line", PaddingX4(), eRightDir, {0, 0, 720, 0}},
        {"text line", PaddingX4(-100, 400, 3000, 100), eRightDir, {100, -400, 2900, 500}},
        {"short line", PaddingX4(0, 400, 300, 100), eRightDir, {0, -400, 720, 500}},
        {"right to left", PaddingX4(200, 400, 0, 100), eLeftDir, {-720, -400, 720, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IntBox region = LineRegion(c.hard, c.inline_direction);
        EXPECT_EQ(region.x, c.expected.x);
        EXPECT_EQ(region.y, c.expected.y);
        EXPECT_EQ(region.width, c.expected.width);
        EXPECT_EQ(region.height, c.expected.height);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
