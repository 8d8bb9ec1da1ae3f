// The fit of a finished line into the room of the paragraph's lines, and the lines kept or
// undone when they do not fit.
#include <gtest/gtest.h>

#include <cstdint>

#include "Layout/FlowDocument/Lines/Private/LineFit.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// The hard spacing counts in full, while the soft spacing and the pending margin share one gap of
// the larger size: 400 + max(60, 100) = 500. Adding all three would give 560.
TEST(LineFitTest, LeadingCollapsesThePendingMarginWithTheLineSpacing) {
    TestFixtures::PlacementSetUp setup;
    PlacementContext lines = setup.m_context;
    const PlacementContext paragraph = setup.m_context;
    lines.m_bounds = PaddingX4(0, 0, 0, 1000);
    lines.m_margins = PaddingX4(0, 100, 0, 0);
    const PaddingX4 hard(0, 400, 0, 100);
    const PaddingX4 soft(0, 60, 0, 0);
    EXPECT_EQ(DecideLineFit(lines, paragraph, hard, soft, 0, false, 0).m_leading, 500);
    // Space already taken off the top of the bounds counts towards the leading, so 500 - 50 leaves
    // 450.
    lines.m_bounds.m_top = 50;
    EXPECT_EQ(DecideLineFit(lines, paragraph, hard, soft, 0, false, 0).m_leading, 450);
}

// Each row changes little from a neighbour, so a failing name points to one condition. The line
// needs line_above + 100 units plus the reserve: 400 + 100 fits a room of 500, but not 499, nor
// 500 with 1 reserved. A line of 1300 units is kept only through the state bits or the forced
// flag.
TEST(LineFitTest, LinesThatDoNotFitAreKeptOnlyWhereAllowed) {
    struct Case {
        const char* name;
        std::int32_t room;
        std::int32_t line_above;
        // Goes into the lines' own context, where 0x200 alone keeps a line that has no room.
        std::uint32_t lines_word;
        // Overflow needs both 0x1 and 0x100. Adding 0x4 refuses it once the room is 0, unless
        // 0x4000000 is set too or the mode is 3.
        std::uint32_t paragraph_word;
        std::int32_t reserved;
        // Keeps the line even in a room of 0, but not when 10 units are reserved.
        bool forced;
        std::int32_t mode;
        bool commit;
    };
    // The line is 100 units high below its baseline.
    const Case cases[] = {
        {"fits exactly", 500, 400, 0, 0, 0, false, 0, true},
        {"one unit short", 499, 400, 0, 0, 0, false, 0, false},
        {"reserved room", 500, 400, 0, 0, 1, false, 0, false},
        {"too tall, overflow allowed", 1000, 1200, 0, 0x1 | 0x100, 0, false, 0, true},
        {"too tall, no 0x100", 1000, 1200, 0, 0x1, 0, false, 0, false},
        {"too tall, no 0x1", 1000, 1200, 0, 0x100, 0, false, 0, false},
        {"waits with room left", 1000, 1200, 0, 0x105, 0, false, 0, true},
        {"waits without room", 0, 1200, 0, 0x105, 0, false, 0, false},
        {"waiting ignored in mode 3", 0, 1200, 0, 0x105, 0, false, 3, true},
        {"insists", 0, 1200, 0, 0x4000105, 0, false, 0, true},
        {"lines forced", 0, 1200, 0x200, 0, 0, false, 0, true},
        {"line box forced", 0, 1200, 0, 0, 0, true, 0, true},
        {"line box forced with reserve", 0, 1200, 0, 0, 10, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh setup for each row keeps state bits from one case out of the next.
        TestFixtures::PlacementSetUp setup;
        PlacementContext lines = setup.m_context;
        PlacementContext paragraph = setup.m_context;
        lines.m_bounds = PaddingX4(0, 0, 0, c.room);
        lines.m_axis_state[1] = c.lines_word;
        paragraph.m_axis_state[1] = c.paragraph_word;
        const LineFitDecision decision =
            DecideLineFit(lines, paragraph, PaddingX4(0, c.line_above, 0, 100), PaddingX4(),
                          c.reserved, c.forced, c.mode);
        EXPECT_EQ(decision.m_commit, c.commit);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
