// Line breaks beside floats, read back from the written PDF: a break that clears the floats on
// the line's start side moves the text after it below a float that stands before it, and goes
// on in the line's next interval when the float stands after it; a break that clears every
// float leaves its own line beside them, also a right-to-left line built again in visual order.
#include <gtest/gtest.h>

#include <algorithm>

#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

// The line breaks that clear every float and the floats on the line's start side.
constexpr std::int32_t kClearingBreak = 12;
constexpr std::int32_t kClearingLeftBreak = 13;

// A floating box of 60 by 80 points at `left` points from the page's left edge, at the top of
// the body.
void FloatAt(Layout::iContentNode& node, std::int32_t left) {
    Layout::SimpleFloatingBox* aside =
        Layout::SimpleFloatingBox::Create(node, Layout::ChildPosition::AtEnd());
    aside->SetSpaceFillingMode(2);
    aside->SetHorizontalRange(1);
    aside->SetVerticalRange(1);
    aside->SetXPosition(left * 40);
    aside->SetYPosition(36 * 40);
    Layout::SimpleBox* box = aside->AddBox(Layout::ChildPosition::AtEnd());
    box->SetWidth(60);
    box->SetHeight(80);
}

struct ClearLeftCase {
    // Where the float of 60 by 80 points stands, from the page's left edge.
    std::int32_t m_float_left;
    bool m_after_goes_below;
};

class FlowClearLeftTest : public FlowDocumentToPDFTest,
                          public ::testing::WithParamInterface<ClearLeftCase> {};

TEST_P(FlowClearLeftTest, TextAfterTheBreakGoesBelowOnlyAFloatBeforeIt) {
    const ClearLeftCase c = GetParam();
    Layout::SimpleFloatingBox* aside = Layout::SimpleFloatingBox::Create(
        m_document.GetCurrentSection(), Layout::ChildPosition::AtEnd());
    aside->SetSpaceFillingMode(2);
    aside->SetHorizontalRange(1);
    aside->SetVerticalRange(1);
    aside->SetXPosition(c.m_float_left * 40);
    aside->SetYPosition(36 * 40);
    Layout::SimpleBox* box = aside->AddBox(Layout::ChildPosition::AtEnd());
    box->SetWidth(60);
    box->SetHeight(80);
    Layout::SimpleParagraph* paragraph = Paragraph("Before");
    paragraph->InsertSignal(kClearingLeftBreak, Layout::ChildPosition::AtEnd());
    paragraph->AddTextRun("After");
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const Word before = OnlyWord(extracted, "Before");
    const Word after = OnlyWord(extracted, "After");
    if (c.m_after_goes_below) {
        EXPECT_LE(116, after.m_top) << extracted.m_text;
        EXPECT_NEAR(36, after.m_left, 0.5);
    } else {
        EXPECT_NEAR(before.m_top, after.m_top, 0.5) << extracted.m_text;
        EXPECT_LE(c.m_float_left + 60, after.m_left);
    }
}

INSTANTIATE_TEST_SUITE_P(FloatBeforeOrAfter, FlowClearLeftTest,
                         ::testing::Values(ClearLeftCase{36, true}, ClearLeftCase{140, false}));

TEST_F(FlowDocumentToPDFTest, ARightToLeftLineEndedByAClearingBreakStaysBesideTheFloat) {
    // Hebrew words on both sides of the break: those before it stand at the body's top beside
    // the float, those after it below the float.
    FloatAt(m_document.GetCurrentSection(), 36);
    Layout::SimpleParagraph* paragraph =
        Paragraph("\u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd");
    paragraph->GetStyle().SetDisplayRtl(true);
    paragraph->InsertSignal(kClearingBreak, Layout::ChildPosition::AtEnd());
    paragraph->AddTextRun("\u05e9\u05dc\u05d5\u05dd");
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    ASSERT_EQ(3u, extracted.m_words.size()) << extracted.m_text;
    const auto by_top = [](const Word& a, const Word& b) { return a.m_top < b.m_top; };
    const auto [highest, lowest] =
        std::minmax_element(extracted.m_words.begin(), extracted.m_words.end(), by_top);
    EXPECT_GT(60, highest->m_top) << extracted.m_text;
    EXPECT_LE(116, lowest->m_top) << extracted.m_text;
    EXPECT_LE(96, highest->m_left);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
