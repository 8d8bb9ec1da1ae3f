// The rules of page placement: the body placer a document uses, the page clip, the trace label
// of header and footer areas and the finish-or-retry decisions of placed headers and footers.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/impl/PagePlacementRules.h"

namespace qel {
namespace Layout {
namespace {

// Tries the placement rules as plain functions on numbers, without building a document.
// FinishesFooter and FinishesHeader return true when the area is done and false when it must be
// placed again. They keep room, need and retry marks in a HeaderFooterRecord, so calls on the same
// record build on each other and their order matters.
TEST(PagePlacementRulesTest, OnlyLayoutModeOneBelowLevelFifteenPlacesTheBodyWithoutFootnotes) {
    const struct {
        std::int32_t m_mode;
        float m_level;
        bool m_with_footnotes;
    } cases[] = {
        {1, 14.0f, false}, {1, 14.99f, false}, {1, 15.0f, true}, {1, 16.5f, true},
        {0, 0.0f, true},   {2, 14.0f, true},   {3, 1.0f, true},
    };
    // The limit is strict: 14.99 still goes without footnotes and 15.0 does not. Other modes keep
    // them at low levels too.
    for (const auto& c : cases) {
        EXPECT_EQ(PlacesBodyWithFootnotes(c.m_mode, c.m_level), c.m_with_footnotes)
            << c.m_mode << " " << c.m_level;
    }
}

TEST(PagePlacementRulesTest, APageIsClippedOnlyByANonZeroClipPadding) {
    EXPECT_FALSE(PageClip(PaddingX4(), 24480, 31680).has_value());
    // Left and top become the negated padding, right and bottom the page size less the padding:
    // 24480 - 10 = 24470.
    const std::optional<PaddingX4> even = PageClip(PaddingX4(10, 10, 10, 10), 24480, 31680);
    ASSERT_TRUE(even.has_value());
    EXPECT_EQ(even->m_left, -10);
    EXPECT_EQ(even->m_top, -10);
    EXPECT_EQ(even->m_right, 24470);
    EXPECT_EQ(even->m_bottom, 31670);
    // One non-zero side is enough for a clip: 200 - 40 = 160 at the bottom, the other edges
    // unchanged.
    const std::optional<PaddingX4> one_side = PageClip(PaddingX4(0, 0, 0, 40), 100, 200);
    ASSERT_TRUE(one_side.has_value());
    EXPECT_EQ(one_side->m_left, 0);
    EXPECT_EQ(one_side->m_top, 0);
    EXPECT_EQ(one_side->m_right, 100);
    EXPECT_EQ(one_side->m_bottom, 160);
}

TEST(PagePlacementRulesTest, HeaderAndFooterAreasAreLabelledWithThePageAndThePrefix) {
    EXPECT_EQ(AreaTraceLabel(true, 3, "p"), "<<*Header:3:>>p");
    EXPECT_EQ(AreaTraceLabel(false, 12, ""), "<<*Footer:12:>>");
}

TEST(PagePlacementRulesTest, AFooterIsPlacedAgainOnlyWhenItChangedOrFloatsMovedAtLevelFifteen) {
    {
        HeaderFooterRecord record;
        // Two moved floats do not matter below level fifteen, but the room is recorded all the
        // same.
        EXPECT_TRUE(FinishesFooter(record, 400, 2, 14.0f, 0));
        EXPECT_EQ(record.m_footer_room, 400);
        EXPECT_FALSE(record.m_footer_retry);
    }
    {
        HeaderFooterRecord record;
        EXPECT_FALSE(FinishesFooter(record, 400, 1, 15.0f, 0));
        EXPECT_TRUE(record.m_footer_retry);
        EXPECT_EQ(record.m_footer_room, 400);
        // A second placement with no less room is finished, even with the changed bit.
        record.m_footer_retry = false;
        // 400 is not less than the recorded 400, so placing again comes to an end.
        EXPECT_TRUE(FinishesFooter(record, 400, 1, 15.0f, kFooterChanged));
        EXPECT_FALSE(record.m_footer_retry);
        // Less room than recorded is recorded and placed again.
        EXPECT_FALSE(FinishesFooter(record, 300, 1, 15.0f, 0));
        EXPECT_EQ(record.m_footer_room, 300);
    }
    {
        HeaderFooterRecord record;
        // The changed bit alone asks for another placement, with no moved floats and at a low
        // level.
        EXPECT_FALSE(FinishesFooter(record, 400, 0, 10.0f, kFooterChanged));
        EXPECT_TRUE(record.m_footer_retry);
        EXPECT_FALSE(record.m_header_retry);
    }
}

TEST(PagePlacementRulesTest, AHeaderBeyondTheTopMarginRecordsItsNeed) {
    HeaderFooterRecord record;
    // A need equal to the margin is not beyond it, so nothing is recorded despite the changed bit.
    EXPECT_TRUE(FinishesHeader(record, 2880, 2880, kHeaderChanged));
    EXPECT_EQ(record.m_header_need, 0);
    // The need is recorded even though an unchanged header is not placed again.
    EXPECT_TRUE(FinishesHeader(record, 3000, 2880, 0));
    EXPECT_EQ(record.m_header_need, 3000);
    EXPECT_FALSE(record.m_header_retry);
    // 2990 is past the margin but within the recorded 3000; 3100 exceeds it and forces a retry.
    EXPECT_TRUE(FinishesHeader(record, 2990, 2880, kHeaderChanged));
    EXPECT_FALSE(FinishesHeader(record, 3100, 2880, kHeaderChanged));
    EXPECT_EQ(record.m_header_need, 3100);
    EXPECT_TRUE(record.m_header_retry);
    EXPECT_FALSE(record.m_footer_retry);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
