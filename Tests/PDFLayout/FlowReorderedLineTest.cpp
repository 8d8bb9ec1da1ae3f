// A line with Hebrew text beside a float, read back from the written PDF: the line is laid out
// again in visual order, and what stands alone in the interval left of the float stays drawn.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

using ReorderedLineToPDFTest = FlowDocumentToPDFTest;

TEST_F(ReorderedLineToPDFTest, AnImageAloneLeftOfAFloatStaysOnALineOfHebrewText) {
    // A blue float from 80 to 180 points across the first lines; left of it, a QR code of 20
    // points, then a move to the next interval sends the Hebrew words past the float.
    Layout::DocumentSection& section = m_document.GetCurrentSection();
    Layout::SimpleFloatingBox* aside =
        Layout::SimpleFloatingBox::Create(section, Layout::ChildPosition::AtEnd());
    aside->SetSpaceFillingMode(2);
    aside->SetHorizontalRange(1);
    aside->SetVerticalRange(1);
    aside->SetXPosition(80 * 40);
    aside->SetYPosition(36 * 40);
    Layout::SimpleBox* box = aside->AddBox(Layout::ChildPosition::AtEnd());
    box->SetWidth(100);
    box->SetHeight(40);
    box->SetBackgroundColor(0xFF3366CC);
    Layout::SimpleParagraph* paragraph = Paragraph("");
    Layout::SimpleImage* code = paragraph->AddImage(Layout::ChildPosition::AtEnd());
    code->SetWidth(20);
    code->SetHeight(20);
    code->StoreProperty(Layout::kPropQRCodeData, Layout::PropertyValue::String("abc"));
    paragraph->InsertSignal(15, Layout::ChildPosition::AtEnd());
    paragraph->AddTextRun("\u05e9\u05dc\u05d5\u05dd");
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract(72);
    EXPECT_NE(std::string::npos, extracted.m_text.find("\u05e9\u05dc\u05d5\u05dd"))
        << extracted.m_text;
    // The code's dark modules, left of the float.
    const Raster& page = extracted.m_render;
    ASSERT_EQ(300, page.m_width);
    int dark = 0;
    for (int y = 30; y < 80; ++y) {
        for (int x = 36; x < 80; ++x) {
            const unsigned char* pixel = page.At(x, y);
            dark += pixel[0] < 80 && pixel[1] < 80 && pixel[2] < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
