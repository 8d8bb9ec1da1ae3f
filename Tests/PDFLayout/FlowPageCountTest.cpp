// The page count in a footer: a run whose text is the page-count signal shows the number of
// pages on every page, whether or not its style differs from the run before it. Read back with
// pdftotext.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace PDF
}  // namespace qel
