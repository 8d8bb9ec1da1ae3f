// The line metrics without a face, the line-height rules, the line grid, the first-line indent,
// and the space before and after a paragraph.
#include <gtest/gtest.h>

#include <cstdint>

#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// The block direction given to the merge and grid calls below. With it, the extents above a line
// land in m_top and those below in m_bottom.
constexpr std::uint8_t kDown = 3;

// Lengths come out at 40 units to the point. Size 10 gives an ascent of the full size (400), a
// descent of a quarter (100) and a gap of a tenth (40). The gap is counted above the line, so
// m_above is 400 + 40 = 440 while m_below stays the plain descent.
TEST(LineMetricsTest, WithoutFaceFollowsTheFontSize) {
    const LineMetrics metrics = MetricsWithoutFace(10);
    EXPECT_EQ(metrics.m_ascent, 400);
    EXPECT_EQ(metrics.m_descent, 100);
    EXPECT_EQ(metrics.m_gap, 40);
    EXPECT_EQ(metrics.m_above, 440);
    EXPECT_EQ(metrics.m_below, 100);
    // A negative size gives no negative extents.
    const LineMetrics negative = MetricsWithoutFace(-10);
    EXPECT_EQ(negative.m_above, 0);
    EXPECT_EQ(negative.m_below, 0);
}

// One row of the line-height table. The content is 400 above and 100 below the baseline in each
// row, and `expected` reads above, extra above, below, extra below.
struct HeightCase {
    const char* name;
    std::int32_t mode;
    double line_height;
    double multiple;
    double adjustment;
    std::int32_t emulation_mode;
    bool no_descent;
    LineExtents expected;
};

TEST(LineMetricsTest, LineHeightRules) {
    // Exactly 20 pt is 800 units, split four to one like the content: 640 and 160. At least 10 pt
    // (400) is less than the content's 500, so the content stays. A multiple of 1.5 makes 750: the
    // 250 gained goes below as extra, or in emulation mode 3 as 200 above and 50 below. A multiple
    // of 0.8 shrinks the extents themselves. Raising by 3 pt moves 120 upwards, and 100 - 120
    // stops at 0; lowering by 12 pt moves 480 down, giving 0 and 580.
    const HeightCase cases[] = {
        {"exactly 20 pt", 3, 20, 1, 0, 0, false, {640, 0, 160, 0}},
        {"exactly ignores the shift", 3, 20, 1, 5, 0, false, {640, 0, 160, 0}},
        {"at least below the content", 2, 10, 1, 0, 0, false, {400, 0, 100, 0}},
        {"at least above the content", 2, 20, 1, 0, 0, false, {640, 0, 160, 0}},
        {"multiple 1.5", 0, 0, 1.5, 0, 0, false, {400, 0, 100, 250}},
        {"multiple 1.5 in mode 3", 0, 0, 1.5, 0, 3, false, {400, 200, 100, 50}},
        {"multiple 0.8", 0, 0, 0.8, 0, 0, false, {320, 0, 80, 0}},
        {"single", 0, 0, 1, 0, 0, false, {400, 0, 100, 0}},
        {"grid keeps the font", 4, 12, 2, 0, 0, false, {400, 0, 100, 0}},
        {"raised", 0, 0, 1, 3, 0, false, {520, 0, 0, 0}},
        {"lowered", 0, 0, 1, -12, 0, false, {0, 0, 580, 0}},
        {"no descent", 0, 0, 1, 0, 0, true, {400, 0, 0, 0}},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleParagraphStyle style;
        if (c.mode == 3) {
            style.SetLineHeightExactly(c.line_height);
        } else if (c.mode == 2) {
            style.SetLineHeightAtLeast(c.line_height);
        } else if (c.mode == 4) {
            style.SetLineHeightExactly(c.line_height);
            // The height comes first and the mode second, so that mode 4 is the one in force when
            // the rules are applied.
            style.SetLineHeightMode(4);
        }
        // The multiple is set in each row, also beside a fixed height. The grid row has a multiple
        // of 2 and still expects 400 and 100, so the multiple must not act there.
        style.SetLineHeightMultiple(c.multiple);
        const LineExtents got =
            ApplyLineHeightRules(400, 100, style, c.adjustment, c.emulation_mode, c.no_descent);
        EXPECT_EQ(got.m_above, c.expected.m_above);
        EXPECT_EQ(got.m_extra_above, c.expected.m_extra_above);
        EXPECT_EQ(got.m_below, c.expected.m_below);
        EXPECT_EQ(got.m_extra_below, c.expected.m_extra_below);
    }
}

// Half of 5 is 2.5 and half of 3 is 1.5; both become 2. Rounding halves up would give 3 for the
// first.
TEST(LineMetricsTest, ScaledExtentsRoundTiesToEven) {
    SimpleParagraphStyle style;
    style.SetLineHeightMultiple(0.5);
    const LineExtents got = ApplyLineHeightRules(5, 3, style, 0, 0, false);
    EXPECT_EQ(got.m_above, 2);
    EXPECT_EQ(got.m_below, 2);
}

TEST(LineMetricsTest, LineExtentsMergeAboveAndAlongTheBlockDirection) {
    PaddingX4 hard(0, 300, 0, 120);
    PaddingX4 soft;
    // The top grows from 300 to 400, while the hard bottom keeps its larger 120. The soft bottom
    // gets only what the line needs beyond that: 100 + 250 - 120 = 230.
    MergeLineExtents(hard, soft, kDown, LineExtents{400, 0, 100, 250});
    EXPECT_EQ(hard.m_top, 400);
    EXPECT_EQ(hard.m_bottom, 120);
    EXPECT_EQ(soft.m_bottom, 230);
    EXPECT_EQ(soft.m_top, 0);
}

TEST(LineMetricsTest, GridCentresTheContentInWholeRows) {
    PaddingX4 hard(0, 400, 0, 100);
    PaddingX4 soft;
    // The content of 500 is higher than one row of 480, so it takes two rows, 960. The spare 460
    // is halved: 230 is added to the hard top and 230 becomes soft space below.
    ApplyLineGrid(hard, soft, kDown, 480, 1);
    EXPECT_EQ(hard.m_top, 630);
    EXPECT_EQ(soft.m_bottom, 230);
    EXPECT_EQ(hard.m_top + hard.m_bottom + soft.m_bottom, 960);

    // The multiple asks for more rows than the content fills; an odd growth puts the larger
    // half below.
    PaddingX4 tall(0, 300, 0, 99);
    PaddingX4 tall_soft;
    // The content of 399 would fit in one row, but a multiple of 2 asks for 960. The growth of 561
    // is split into 280 above and 281 below.
    ApplyLineGrid(tall, tall_soft, kDown, 480, 2);
    EXPECT_EQ(tall.m_top, 300 + 280);
    EXPECT_EQ(tall_soft.m_bottom, 281);

    // Without a pitch the line stays as it is.
    PaddingX4 none(0, 400, 0, 100);
    PaddingX4 none_soft;
    ApplyLineGrid(none, none_soft, kDown, 0, 1);
    EXPECT_EQ(none.m_top, 400);
    EXPECT_EQ(none_soft.m_bottom, 0);
}

TEST(LineMetricsTest, FirstLineIndentPrefersCharacters) {
    SimpleParagraphStyle style;
    style.SetFontSize(12);
    style.SetTextIndent(18);
    EXPECT_DOUBLE_EQ(FirstLineIndent(style), 18);
    style.SetTextIndentChar(2);
    // Two characters at the 12 pt font size make 24 pt, which replaces the 18 pt set before, not
    // adds to it.
    EXPECT_DOUBLE_EQ(FirstLineIndent(style), 24);
}

TEST(LineMetricsTest, SpaceBeforeAndAfter) {
    SimpleParagraphStyle style;
    style.SetSpaceBefore(6);
    style.SetSpaceAfter(3);
    // 6 pt and 3 pt at 40 units each; the reference height of 12 has no part in an absolute space.
    EXPECT_EQ(ComputeSpaceBefore(style, 12), 240);
    EXPECT_EQ(ComputeSpaceAfter(style, 12), 120);
    // Percentages scale 1.2 thousandths of the reference height.
    style.SetSpaceBeforePercent(100);
    // For 100 percent of 12 pt: 100 x 0.0012 x 480 = 57.6, rounded to 58. For 50 percent of 10 pt:
    // 50 x 0.0012 x 400 = 24.
    style.SetSpaceAfterPercent(50);
    EXPECT_EQ(ComputeSpaceBefore(style, 12), 58);
    EXPECT_EQ(ComputeSpaceAfter(style, 10), 24);
    // Hundredths of a line win over the percentage.
    style.SetSpaceBeforeLines(50);
    // Fifty hundredths of 12 pt are 6 pt (240), and 150 hundredths are 18 pt (720). The
    // percentages set above are still in the style.
    style.SetSpaceAfterLines(150);
    EXPECT_EQ(ComputeSpaceBefore(style, 12), 240);
    EXPECT_EQ(ComputeSpaceAfter(style, 12), 720);
    // The automatic space wins over everything: 14 pt before, one reference height after.
    style.SetSpaceBeforeAuto(true);
    style.SetSpaceAfterAuto(true);
    EXPECT_EQ(ComputeSpaceBefore(style, 12), 560);
    EXPECT_EQ(ComputeSpaceBefore(style, 30), 560);
    EXPECT_EQ(ComputeSpaceAfter(style, 12), 480);
}

// Adding gives 240 + 120 = 360, and 380 with an own border of 20. Collapsing keeps the larger
// space, 240, and adds the previous border's 8: 248. The spacing flag turns mode 1 back to adding.
// In mode 3 a paragraph with no previous sibling keeps its border of 20 alone and counts nothing
// of the previous space.
TEST(LineMetricsTest, SpaceBeforeTheFirstLineAgainstThePreviousParagraph) {
    struct Case {
        const char* name;
        std::int32_t mode;
        bool spacing;
        bool has_previous;
        bool automatic;
        std::int32_t border;
        std::int32_t space;
        std::int32_t counted;
    };
    // Own space 6 pt (240), the previous paragraph's 3 pt counted 120 here (its own value 4 pt),
    // its border reaching 8 below.
    const Case cases[] = {
        {"mode 0 adds the two spaces", 0, false, true, false, 0, 360, 120},
        {"mode 0 adds the own border", 0, false, true, false, 20, 380, 120},
        {"mode 2 collapses and adds both borders", 2, false, true, false, 0, 248, 120},
        {"mode 1 collapses too", 1, false, true, false, 0, 248, 120},
        {"mode 1 with the spacing flag adds", 1, true, true, false, 0, 360, 120},
        {"mode 3 first in its area keeps the border only", 3, false, false, false, 20, 20, 0},
        {"automatic space without a previous element", 0, false, false, true, 0, 120, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new setup for each case, so that the layout mode and spacing flag of one case do not
        // reach the next.
        TestFixtures::PlacementSetUp setup;
        if (c.mode == 1) {
            setup.m_document.EnterLayoutMode1();
        } else if (c.mode == 2) {
            setup.m_document.EnterLayoutMode2();
        } else if (c.mode == 3) {
            setup.m_document.EnterLayoutMode3();
        }
        setup.m_document.GetPaginationOptions().SetSpacing(c.spacing);
        SimpleParagraphStyle style;
        style.SetSpaceBefore(6);
        style.SetSpaceBeforeAuto(c.automatic);
        SimpleParagraphStyle previous;
        previous.SetSpaceAfter(4);
        FirstLineSpaceSource source;
        source.m_style = &style;
        source.m_previous = &previous;
        source.m_border_offset = c.border;
        source.m_previous_border_offset = 8;
        source.m_previous_space_after = 120;
        source.m_has_previous_sibling = c.has_previous;
        source.m_largest_font_size = 12;
        // No case expects -1, so a call that leaves the counted space unwritten fails.
        std::int32_t counted = -1;
        EXPECT_EQ(SpaceBeforeFirstLine(source, setup.m_context, &counted), c.space);
        EXPECT_EQ(counted, c.counted);
    }
}

TEST(LineMetricsTest, ALargerPreviousSpaceWinsOverASmallerOwnBesideABorder) {
    TestFixtures::PlacementSetUp setup;
    setup.m_document.EnterLayoutMode2();
    SimpleParagraphStyle style;
    style.SetSpaceBefore(2);
    SimpleParagraphStyle previous;
    previous.SetSpaceAfter(3);
    FirstLineSpaceSource source;
    source.m_style = &style;
    source.m_previous = &previous;
    source.m_previous_space_after = 120;
    source.m_has_previous_sibling = true;
    // Without a border of its own the paragraph keeps its own 80; with one it takes the 120.
    EXPECT_EQ(SpaceBeforeFirstLine(source, setup.m_context, nullptr), 80);
    // The larger of 80 and 120 is taken once the border is there, and the border is added: 120 +
    // 10 = 130.
    source.m_border_offset = 10;
    EXPECT_EQ(SpaceBeforeFirstLine(source, setup.m_context, nullptr), 130);
}

// Where the space is dropped only the border offset of 20 is left. Where it is kept, the larger of
// 240 and 120 counts and the border is added: 260. A column break before the paragraph keeps the
// space in version 14.
TEST(LineMetricsTest, ModeOneDropsTheSpaceBeforeAtTheTopOfALaterPage) {
    struct Case {
        const char* name;
        double version;
        bool after_column_break;
        std::int32_t page;
        std::uint32_t flags;
        std::int32_t space;
    };
    // Own 6 pt (240) against 3 pt after the previous paragraph (120), a border offset of 20.
    const Case cases[] = {
        {"version 15 at a later page's top", 15, false, 2, 0, 20},
        {"version 14 at a later page's top", 14, false, 2, 0, 20},
        {"version 14 after a column break keeps it", 14, true, 2, 0, 260},
        {"the first page keeps it", 15, false, 1, 0, 260},
        {"a context without line numbers keeps it", 15, false, 2, 0x4, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFixtures::PlacementSetUp setup;
        setup.m_document.EnterLayoutMode1();
        setup.m_document.SetEmulationVersion(c.version);
        // With the pages starting at 1, counter 1 is the first page and counter 2 a later one.
        setup.m_pagination.m_page_counter = c.page;
        setup.m_pagination.m_page_start = 1;
        setup.m_context.m_axis_state[1] = c.flags;
        SimpleParagraphStyle style;
        style.SetSpaceBefore(6);
        SimpleParagraphStyle previous;
        previous.SetSpaceAfter(3);
        FirstLineSpaceSource source;
        source.m_style = &style;
        source.m_previous = &previous;
        source.m_border_offset = 20;
        source.m_previous_space_after = 120;
        source.m_has_previous_sibling = true;
        source.m_follows_column_break = c.after_column_break;
        EXPECT_EQ(SpaceBeforeFirstLine(source, setup.m_context, nullptr), c.space);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
