// Paragraph styles on the written page: text follows a style given to its paragraph after the
// text as it follows one given before, and a node made inside a paragraph edits a style of its
// own. Read back with pdftotext and pdffonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

using FlowParagraphStylesTest = FlowDocumentToPDFTest;

// Text long enough to wrap at 20 points, with words the English patterns hyphenate.
constexpr const char* kText =
    "Hyphenation patterns characterise responsibilities extraordinarily thoroughly, "
    "notwithstanding comprehensible internationalisation considerations.";

TEST_F(FlowParagraphStylesTest, AStyleSetAfterTheTextLaysOutAsOneSetBefore) {
    m_document.GetPaginationOptions().SetAutoHyphenation(true);
    const auto style = [](Layout::iParagraphStyle& paragraph) {
        paragraph.SetFontFace("DejaVu Sans");
        paragraph.SetFontSize(20);
        paragraph.SetLocale("en-US");
    };
    // The first paragraph takes its style before its text, the second, on a page of its own,
    // after it.
    Layout::DocumentSection& section = m_document.GetCurrentSection();
    Layout::SimpleParagraph* before = section.InsertParagraph(
        m_document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
    style(before->GetStyle());
    before->AddTextRun(kText);
    Layout::SimpleParagraph* after = section.InsertParagraph(
        m_document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
    after->AddTextRun(kText);
    after->GetStyle().SetPageBreakBefore(true);
    style(after->GetStyle());
    ASSERT_EQ(2, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();

    // Only DejaVu Sans is used: no run fell back to the default face.
    EXPECT_NE(std::string::npos, extracted.m_fonts.find("DejaVuSans")) << extracted.m_fonts;
    EXPECT_EQ(std::string::npos, extracted.m_fonts.find("Liberation")) << extracted.m_fonts;
    std::vector<Word> pages[2];
    for (const Word& word : extracted.m_words) {
        ASSERT_TRUE(word.m_page == 1 || word.m_page == 2) << word.m_page;
        pages[word.m_page - 1].push_back(word);
    }
    ASSERT_EQ(pages[0].size(), pages[1].size()) << extracted.m_text;
    bool hyphenated = false;
    for (std::size_t i = 0; i < pages[0].size(); ++i) {
        const Word& first = pages[0][i];
        const Word& second = pages[1][i];
        EXPECT_EQ(first.m_text, second.m_text);
        EXPECT_NEAR(first.m_left, second.m_left, 0.01) << first.m_text;
        EXPECT_NEAR(first.m_top, second.m_top, 0.01) << first.m_text;
        EXPECT_NEAR(first.m_right, second.m_right, 0.01) << first.m_text;
        // 20-point text: pdftotext's box is the face's height at that size.
        EXPECT_NEAR(20 * (1901 + 483) / 2048.0, second.m_bottom - second.m_top, 0.5)
            << second.m_text;
        hyphenated = hyphenated || (second.m_text.back() == '-' && second.m_text.size() > 1);
    }
    // The late locale reaches the text: the English patterns break a word at a line's end.
    EXPECT_TRUE(hyphenated) << extracted.m_text;
}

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
