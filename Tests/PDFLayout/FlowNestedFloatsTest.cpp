// Floats inside floating boxes, read back from the written PDF: a box that positions its nested
// floats locally has them stand at their offsets from the box, one that does not at their
// offsets from the page.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

// A floating box at `x`, `y` points from the page's top left corner, in a box of its own of
// 100 by 80 points.
Layout::SimpleBox* FloatAt(Layout::iContentNode& node, std::int32_t x, std::int32_t y,
                           Layout::SimpleFloatingBox** made) {
    Layout::SimpleFloatingBox* aside =
        Layout::SimpleFloatingBox::Create(node, Layout::ChildPosition::AtEnd());
    if (made != nullptr) {
        *made = aside;
    }
    aside->SetSpaceFillingMode(2);
    aside->SetHorizontalRange(1);
    aside->SetVerticalRange(1);
    aside->SetXPosition(x * 40);
    aside->SetYPosition(y * 40);
    Layout::SimpleBox* box = aside->AddBox(Layout::ChildPosition::AtEnd());
    box->SetWidth(100);
    box->SetHeight(80);
    return box;
}

class NestedFloatsTest : public FlowDocumentToPDFTest,
                         public ::testing::WithParamInterface<bool> {};

TEST_P(NestedFloatsTest, AFloatInAFloatingBoxStandsAtItsOffsetFromTheBoxWhenItPositionsLocally) {
    // The outer box 120 points right and 200 down, the inner one asking for 20 and 40; the
    // inner one stands there from the outer box's corner, or from the page's without local
    // positioning.
    const bool locally = GetParam();
    Layout::SimpleFloatingBox* outer_float = nullptr;
    Layout::SimpleBox* outer = FloatAt(m_document.GetCurrentSection(), 120, 200, &outer_float);
    outer_float->SetPositionNestedFloatsLocally(locally);
    Paragraph(*outer, "Outer");
    Layout::SimpleBox* inner = FloatAt(*outer, 20, 40, nullptr);
    Paragraph(*inner, "Inner");
    Paragraph("Body");
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const Word outer_word = OnlyWord(extracted, "Outer");
    EXPECT_NEAR(120, outer_word.m_left, 0.5);
    EXPECT_NEAR(200, outer_word.m_top, 0.5);
    const Word inner_word = OnlyWord(extracted, "Inner");
    EXPECT_NEAR(locally ? 140 : 20, inner_word.m_left, 0.5);
    EXPECT_NEAR(locally ? 240 : 40, inner_word.m_top, 0.5);
}

INSTANTIATE_TEST_SUITE_P(LocallyOrNot, NestedFloatsTest, ::testing::Bool());

}  // namespace
}  // namespace PDF
}  // namespace qel
