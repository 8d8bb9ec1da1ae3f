// Text below a float that covers the whole width, read back from the written PDF: the text goes on
// right below the float, however far down the next float stands.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

// A filled floating box that text goes around, at `x`, `y` points from the page's top left
// corner, of the given size in points.
void FilledFloat(Layout::iContentNode& node, double x, double y, double width, double height) {
    Layout::SimpleFloatingBox* aside =
        Layout::SimpleFloatingBox::Create(node, Layout::ChildPosition::AtEnd());
    aside->SetSpaceFillingMode(2);
    aside->SetHorizontalRange(1);
    aside->SetVerticalRange(1);
    aside->SetXPosition(static_cast<std::int32_t>(x * 40));
    aside->SetYPosition(static_cast<std::int32_t>(y * 40));
    Layout::SimpleBox* box = aside->AddBox(Layout::ChildPosition::AtEnd());
    box->SetWidth(width);
    box->SetHeight(height);
    box->SetBackgroundColor(0xFF3366CC);
}

using FloatWrapToPDFTest = FlowDocumentToPDFTest;

TEST_F(FloatWrapToPDFTest, TextGoesOnRightBelowAFloatThatEndsInsideARasterCell) {
    // The float over the body's whole width ends 25.125 points below the top margin, inside a
    // quarter-point cell of the float raster; a small float stands far below.
    Layout::DocumentSection& section = m_document.GetCurrentSection();
    FilledFloat(section, 0, 36, 300, 25.125);
    FilledFloat(section, 0, 300, 40, 20);
    Paragraph("Below");
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const Word below = OnlyWord(extracted, "Below");
    EXPECT_GT(below.m_top, 61.125);
    EXPECT_LT(below.m_top, 70);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
