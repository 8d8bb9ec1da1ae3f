// Paragraph styles on the written page: a node made inside a paragraph edits a style of its own.
// Read back with pdftotext and pdffonts.
#include <gtest/gtest.h>

#include <string>

#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

using FlowParagraphStylesTest = FlowDocumentToPDFTest;

TEST_F(FlowParagraphStylesTest, ABoxMadeInAParagraphEditsAStyleOfItsOwn) {
    // The box starts with a copy of its paragraph's style; making the copy large leaves the
    // paragraph's text, added after the box, at 12 points.
    Layout::SimpleParagraph* paragraph = Paragraph("");
    Layout::SimpleBox* box = paragraph->AddBox(Layout::ChildPosition::AtEnd());
    box->SetWidth(20);
    box->SetHeight(10);
    EXPECT_EQ(12, box->GetStyle().GetFontSize());
    box->GetStyle().SetFontSize(30);
    box->GetStyle().SetFontFace("Liberation Serif");
    paragraph->AddTextRun("Outer words");
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    for (const char* text : {"Outer", "words"}) {
        const Word word = OnlyWord(extracted, text);
        EXPECT_NEAR(12 * (1901 + 483) / 2048.0, word.m_bottom - word.m_top, 0.5) << text;
    }
    EXPECT_NE(std::string::npos, extracted.m_fonts.find("DejaVuSans")) << extracted.m_fonts;
    EXPECT_EQ(std::string::npos, extracted.m_fonts.find("Liberation")) << extracted.m_fonts;
}

}  // namespace
}  // namespace PDF
}  // namespace qel
