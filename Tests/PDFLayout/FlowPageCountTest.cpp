// Page numbers and page counts in a footer: a run whose text is the page-count signal shows the
// number of pages on every page, whether or not its style differs from the run before it; page
// number and page count fields, made by the model or by markup, show "Page N of M" on each page,
// with the count filled in by the output or known to the layout; a trailing section goes on with
// the numbers of the section before it. Read back with pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

// Whether the page-count run takes a style of its own or that of the text before it.
class FlowPageCountTest : public FlowDocumentToPDFTest,
                          public ::testing::WithParamInterface<bool> {};

TEST_P(FlowPageCountTest, TheCountRunShowsThePagesInEveryFooter) {
    m_document.GetPaginationDescription().DefaultSectionDescription().SetFooterMargin(12);
    Layout::DocumentSection& body = m_document.GetCurrentSection();
    for (const std::int32_t page : {1, 2, 3}) {
        Layout::SimpleParagraph* footer = Paragraph(*body.GetOrAddHeaderFooter(2, page), "Pages: ");
        Layout::SimpleTextRun* count = footer->AddTextRun("{{NumberOfPages}}");
        if (GetParam()) {
            count->GetStyleHandle().Resolve()->SetBold(true);
        }
    }
    for (int i = 1; i <= 40; ++i) {
        Paragraph("Sentence " + std::to_string(i) + " of the body.");
    }
    ASSERT_EQ(2, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    EXPECT_EQ(std::string::npos, extracted.m_text.find("NumberOfPages")) << extracted.m_text;
    for (const int page : {1, 2}) {
        std::string footer;
        for (const Word& word : extracted.m_words) {
            if (word.m_page == page && word.m_top > 400 - 36) {
                footer += (footer.empty() ? "" : " ") + word.m_text;
            }
        }
        EXPECT_EQ("Pages: 2", footer) << "page " << page << "\n" << extracted.m_text;
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, FlowPageCountTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OwnStyle" : "SameStyle");
                         });

// How the footer's fields are made: by the model, by HTML or Markdown markup, or by the model
// with the number of pages known to the layout beforehand.
enum class FieldRoad { kModel, kHTML, kMarkdown, kKnownCount };

class FlowPageFieldsTest : public FlowDocumentToPDFTest,
                           public ::testing::WithParamInterface<FieldRoad> {
protected:
    // "Page N of M" in the footer of odd and even pages (the first page takes the odd one's).
    void AddFooters() {
        m_document.GetPaginationDescription().DefaultSectionDescription().SetFooterMargin(12);
        Layout::DocumentSection& body = m_document.GetCurrentSection();
        for (const std::int32_t page : {2, 3}) {
            Layout::DocumentSection& footer = *body.GetOrAddHeaderFooter(2, page);
            if (GetParam() == FieldRoad::kHTML || GetParam() == FieldRoad::kMarkdown) {
                Layout::SimpleParagraph* paragraph = Paragraph(footer, "");
                Layout::SimpleTextRun* at = paragraph->FirstChild()->As<Layout::SimpleTextRun>();
                at->SetFlags(Layout::SimpleTemplateNode::kTemplateInserted);
                Template::InsertMarkup("Page {{PageNumber}} of {{NumberOfPages}}",
                                       GetParam() == FieldRoad::kHTML ? 1 : 2, m_document,
                                       {&footer, paragraph, at}, nullptr);
                continue;
            }
            Layout::SimpleParagraph* paragraph = Paragraph(footer, "Page ");
            paragraph->AddField(Layout::FieldKind::kPageNumber);
            paragraph->AddTextRun(" of ");
            paragraph->AddField(Layout::FieldKind::kPageCount);
        }
        if (GetParam() == FieldRoad::kKnownCount) {
            m_document.GetPaginationDescription().SetExpectedNumPages(3);
        }
    }

    // The words of each page's footer, joined by spaces.
    static std::vector<std::string> Footers(const ExtractedText& extracted, int pages) {
        std::vector<std::string> footers(pages);
        for (const Word& word : extracted.m_words) {
            if (word.m_page >= 1 && word.m_page <= pages && word.m_top > 400 - 36) {
                std::string& footer = footers[word.m_page - 1];
                footer += (footer.empty() ? "" : " ") + word.m_text;
            }
        }
        return footers;
    }
};

TEST_P(FlowPageFieldsTest, EveryFooterShowsItsPageNumberOfThePageCount) {
    AddFooters();
    for (int i = 1; i <= 60; ++i) {
        Paragraph("Sentence " + std::to_string(i) + " of the body.");
    }
    ASSERT_EQ(3, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    EXPECT_EQ(std::string::npos, extracted.m_text.find("{{")) << extracted.m_text;
    EXPECT_EQ(Footers(extracted, 3),
              (std::vector<std::string>{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}))
        << extracted.m_text;
}

// A page number field in the body shows the page that its line lands on, in paragraphs of one
// line and in one paragraph whose lines go on over the page breaks.
TEST_F(FlowDocumentToPDFTest, ABodyPageNumberFieldShowsThePageOfItsLine) {
    for (int i = 1; i <= 20; ++i) {
        Paragraph("Line " + std::to_string(i) + " on page ")
            ->AddField(Layout::FieldKind::kPageNumber);
    }
    Layout::SimpleParagraph* long_one = Paragraph("");
    for (int i = 21; i <= 60; ++i) {
        long_one->AddTextRun((i > 21 ? "\nLine " : "Line ") + std::to_string(i) + " on page ");
        long_one->AddField(Layout::FieldKind::kPageNumber);
    }
    ASSERT_EQ(3, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    int lines = 0;
    for (const int page : {1, 2, 3}) {
        std::vector<Word> words;
        std::copy_if(extracted.m_words.begin(), extracted.m_words.end(), std::back_inserter(words),
                     [page](const Word& word) { return word.m_page == page; });
        for (const std::vector<Word>& line : ByLine(words)) {
            ASSERT_EQ(line.size(), 5u) << extracted.m_text;
            EXPECT_EQ(line[4].m_text, std::to_string(page)) << "line " << line[1].m_text;
            ++lines;
        }
    }
    EXPECT_EQ(lines, 60);
}

// A section numbered from 1 over three pages, then trailing content over two: the trailing
// pages go on with 4 and 5, as the written file shows.
TEST_F(FlowDocumentToPDFTest, TrailingPagesGoOnWithTheNumbersOfTheSectionBefore) {
    m_document.GetPaginationDescription()
        .SectionDescriptionFor(&m_document.GetCurrentSection())
        .SetFirstPageNumber(1);
    Layout::DocumentSection& trailing = m_document.GetOrAddTrailingSection();
    for (int page = 1; page <= 5; ++page) {
        Layout::SimpleParagraph* paragraph =
            Paragraph(page <= 3 ? m_document.GetCurrentSection() : trailing, "Numbered ");
        paragraph->GetStyle().SetPageBreakBefore(page > 1);
        paragraph->AddField(Layout::FieldKind::kPageNumber);
    }
    ASSERT_EQ(5, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    std::vector<std::string> numbers;
    for (const Word& word : extracted.m_words) {
        if (word.m_text != "Numbered") {
            numbers.push_back(std::to_string(word.m_page) + ":" + word.m_text);
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1:1", "2:2", "3:3", "4:4", "5:5"}))
        << extracted.m_text;
}

std::string RoadName(const ::testing::TestParamInfo<FieldRoad>& info) {
    const char* const names[] = {"Model", "HTML", "Markdown", "KnownCount"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Roads, FlowPageFieldsTest,
                         ::testing::Values(FieldRoad::kModel, FieldRoad::kHTML,
                                           FieldRoad::kMarkdown, FieldRoad::kKnownCount),
                         RoadName);

}  // namespace
}  // namespace PDF
}  // namespace qel
