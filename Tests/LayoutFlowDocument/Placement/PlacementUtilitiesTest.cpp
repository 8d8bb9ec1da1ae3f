// The trailing spaces of glyph runs and their sums over a line, and the break kind of the
// section that follows an element.
#include <gtest/gtest.h>

#include <vector>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Placement/Private/PlacementUtilities.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"

namespace qel {
namespace Layout {
namespace {

GlyphSpan Glyphs(const std::vector<PositionedGlyph>& glyphs) {
    // The span points into the vector and copies nothing, so the vector has to outlive it.
    return GlyphSpan(glyphs.data(), static_cast<std::uint32_t>(glyphs.size()));
}

PositionedGlyph Glyph(std::int32_t code_point, std::int32_t advance) {
    return PositionedGlyph{0, 0, 1, advance, code_point, 0};
}

TEST(TrailingSpaceWidth, SumsTheSpacesThatEndTheRun) {
    SimpleTextStyle style;
    // Counting goes back from the end of the run and stops at the letter: 40 + 25 = 65. The wide
    // space 0x2003 counts like the plain one.
    const std::vector<PositionedGlyph> spaced = {Glyph('a', 100), Glyph(0x20, 25),
                                                 Glyph(0x2003, 40)};
    EXPECT_EQ(TrailingSpaceWidth(Glyphs(spaced), style), 65);
    // The tab is not a trailing space and ends the count at once, so the 25 of the space in front
    // of it is not reached.
    const std::vector<PositionedGlyph> tab = {Glyph('a', 100), Glyph(0x20, 25), Glyph(9, 80)};
    EXPECT_EQ(TrailingSpaceWidth(Glyphs(tab), style), 0);
    EXPECT_EQ(TrailingSpaceWidth(GlyphSpan(), style), 0);
    style.SetXScaling(0.5);
    // Both code points count as spaces, even with an advance of zero. The scale applies to the
    // advances: 5 * 0.5 + 0 = 2.5.
    const std::vector<PositionedGlyph> odd = {Glyph(0xF020, 5), Glyph(0x2002, 0)};
    // 2.5 rounds to the even 2.
    EXPECT_EQ(TrailingSpaceWidth(Glyphs(odd), style), 2);
}

TEST(AccumulateSpaces, MovesThePendingWidthIntoTheTotalsAtEachBoundary) {
    SimpleTextStyle style;
    const std::vector<PositionedGlyph> word = {Glyph('a', 100), Glyph(0x20, 25)};
    SpaceCounter counter;
    // With no boundary given, the width of 30 just waits in m_pending. The trailing 25 waits
    // likewise and enters its total at the next boundary.
    AccumulateSpaces(counter, 0, 30, Glyphs(word), style);
    EXPECT_EQ(counter.m_pending, 30);
    EXPECT_EQ(counter.m_trailing, 25);
    // The boundary moves the waiting 30 into m_total but leaves m_inner_total at 0. The trailing
    // total takes the earlier 25 and the 25 of this call, which makes 50.
    AccumulateSpaces(counter, 1, 0, Glyphs(word), style);
    EXPECT_EQ(counter.m_boundaries, 1);
    EXPECT_EQ(counter.m_total, 30);
    EXPECT_EQ(counter.m_inner_total, 0);
    EXPECT_EQ(counter.m_pending, 1);
    EXPECT_EQ(counter.m_trailing_total, 50);
    // An empty run adds its width alone: the pending 1 becomes 10. The boundary in the next call
    // adds that 10 to both totals, giving 30 + 10 = 40 and 0 + 10 = 10.
    AccumulateSpaces(counter, 0, 9, GlyphSpan(), style);
    AccumulateSpaces(counter, 3, 0, Glyphs(word), style);
    EXPECT_EQ(counter.m_total, 40);
    EXPECT_EQ(counter.m_inner_total, 10);
    EXPECT_EQ(counter.m_pending, 0);
    EXPECT_EQ(counter.m_trailing, 0);
    // The second argument tells kinds of boundary apart: after 1 and 6 a pending width of 1
    // remains, after 3 it is 0. All three add to m_boundaries.
    AccumulateSpaces(counter, 6, 0, GlyphSpan(), style);
    EXPECT_EQ(counter.m_pending, 1);
    EXPECT_EQ(counter.m_boundaries, 3);
}

TEST(FollowingSectionBreakType, IsTheNextShownSectionsUnlessSomethingFollowsInTheSection) {
    SimpleFlowDocument doc;
    DocumentSection& first = doc.GetCurrentSection();
    SimpleParagraph* last = doc.AddParagraph();
    SimpleParagraph* hidden = doc.AddParagraph();
    hidden->SetFlags(iContentElement::kHidden);
    DocumentSection& skipped = doc.AddSection();
    skipped.SetFlags(iContentElement::kHidden);
    DocumentSection& next = doc.AddSection();
    next.SetPageBreakType(3);
    SimpleParagraph* closing = doc.AddParagraph();
    // The hidden paragraph and the hidden section are both passed over, so the answer comes from
    // `next`.
    EXPECT_EQ(FollowingSectionBreakType(*last), 3);
    hidden->ClearFlags(iContentElement::kHidden);
    // Once shown, the paragraph is content that still follows `last` in the same section, so no
    // break comes directly after `last`. The paragraph itself is now the last shown one and gets
    // the 3.
    EXPECT_EQ(FollowingSectionBreakType(*last), 0);
    EXPECT_EQ(FollowingSectionBreakType(*hidden), 3);
    // Not in a section.
    EXPECT_EQ(FollowingSectionBreakType(first), 0);
    // The second section is no following section.
    EXPECT_EQ(FollowingSectionBreakType(*closing), 0);
    doc.GetOrAddTrailingSection();
    EXPECT_EQ(FollowingSectionBreakType(*closing), 0);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
