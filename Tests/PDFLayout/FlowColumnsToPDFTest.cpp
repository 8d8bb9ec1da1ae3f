// Sections in columns laid out onto the PDF output and saved, read back with qpdf and pdftotext:
// every word once and in order down the columns, balanced last columns before a continuous
// section that goes on below them, and a new page before a next-page section.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/FaceEnvironment.h"
#include "Tests/PDFLayout/TextBoxes.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {
namespace {

// The page: 300 x 400 points with margins of 36, so 228 points of width; lines of DejaVu Sans at
// 12 points ((1901 + 483) / 2048 em).
constexpr double kMargin = 36;
constexpr double kBodyWidth = 228;
constexpr double kLine = 13.97;

using TestSupport::ReadFile;

// A word "w<number>" as pdftotext places it.
struct Word {
    int m_page = 0;
    double m_left = 0;
    double m_top = 0;
    double m_bottom = 0;
    int m_number = 0;
};

struct ColumnsCase {
    const char* m_name;
    // The column widths in per cent and the space after each, in points.
    std::vector<double> m_percentages;
    double m_space = 0;
    bool m_rtl = false;
    // The word counts of the paragraphs of the section in columns.
    std::vector<int> m_paragraphs;
    // The break type of the one-column section after it.
    std::int32_t m_next_break = 4;
};

void PrintTo(const ColumnsCase& c, std::ostream* out) {
    *out << c.m_name;
}

class FlowColumnsToPDFTest : public ::testing::TestWithParam<ColumnsCase> {
protected:
    FlowColumnsToPDFTest() : m_stream(&m_doc, &m_unused, 0, false) {
        m_document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false, StringRef(m_face_bytes));
        Layout::iSectionDescription& section =
            m_document.GetPaginationDescription().DefaultSectionDescription();
        section.SetPageSize(300, 400);
        section.SetMargins(kMargin, kMargin, kMargin, kMargin);
        m_stream.AttachDocumentWriter();
    }

    // Paragraphs of the given word counts at the end of `node`, their words numbered on.
    void Paragraphs(Layout::iContentNode& node, const std::vector<int>& counts) {
        for (const int count : counts) {
            std::string text;
            for (int i = 0; i < count; ++i) {
                text += (i == 0 ? "w" : " w") + std::to_string(++m_words);
            }
            Layout::SimpleParagraph* paragraph =
                node.InsertParagraph(m_document.GetStyleManager().CreateParagraphStyle(),
                                     Layout::ChildPosition::AtEnd());
            paragraph->GetStyle().SetFontFace("DejaVu Sans");
            paragraph->GetStyle().SetFontSize(12);
            paragraph->AddTextRun(StringRef(text));
        }
    }

    // Paginates until the document is done; gives the pages made.
    int Paginate() {
        Layout::LayoutRunContext run;
        Layout::iFlowDocument& flow = m_document;
        const Layout::PaginationHandle pagination =
            flow.CreatePagination(m_document.GetPaginationDescription(), m_stream, run);
        int pages = 0;
        while (pagination->PaginateNextPage()) {
            if (++pages > 20) {
                ADD_FAILURE() << "pagination does not end";
                break;
            }
        }
        pagination->Finish();
        return pages;
    }

    // Saves the document, checks it with qpdf and gives the words that pdftotext finds.
    std::vector<Word> SaveCheckAndRead() {
        const std::string base =
            (std::filesystem::temp_directory_path() / ("flow-columns-" + std::to_string(getpid())))
                .string();
        const std::string pdf = base + ".pdf";
        const std::string tsv = base + ".tsv";
        m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
                   nullptr);
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + pdf, output)) << output;
        EXPECT_EQ(0, Testing::RunCommand("pdftotext -tsv " + pdf + " " + tsv, output)) << output;
        std::vector<Word> words;
        for (const TextBox& box : ReadTextBoxes(ReadFile(tsv))) {
            if (box.m_level != 5) {
                continue;
            }
            EXPECT_EQ('w', box.m_text[0]) << box.m_text;
            Word word;
            word.m_page = box.m_page;
            word.m_left = box.m_left;
            word.m_top = box.m_top;
            word.m_bottom = box.m_top + box.m_height;
            word.m_number = std::atoi(box.m_text.c_str() + 1);
            words.push_back(word);
        }
        std::filesystem::remove(pdf);
        std::filesystem::remove(tsv);
        return words;
    }

    std::string m_face_bytes = ReadFile(DEJAVU_SANS_TTF);
    Layout::SimpleFlowDocument m_document;
    PDFDoc m_doc;
    ElementWriter m_unused;
    FlowToPDFStream m_stream;
    int m_words = 0;
};

// The column of the case that holds x, in the order the content fills them; -1 for none.
int ColumnAt(const ColumnsCase& c, double x) {
    const std::size_t count = c.m_percentages.size();
    const double share = kBodyWidth - c.m_space * static_cast<double>(count - 1);
    double start = c.m_rtl ? kMargin + kBodyWidth : kMargin;
    for (std::size_t i = 0; i < count; ++i) {
        const double width = share * c.m_percentages[i] / 100;
        const double left = c.m_rtl ? start - width : start;
        if (x >= left - 0.5 && x < left + width) {
            return static_cast<int>(i);
        }
        start = c.m_rtl ? left - c.m_space : left + width + c.m_space;
    }
    return -1;
}

TEST_P(FlowColumnsToPDFTest, EveryWordOnceInOrderAndTheNextSectionWhereItsBreakPutsIt) {
    const ColumnsCase& c = GetParam();
    Layout::DocumentSection& columns = m_document.GetCurrentSection();
    for (const double percentage : c.m_percentages) {
        columns.AddPercentageColumn(percentage, false, c.m_space);
    }
    columns.SetDisplayRtl(c.m_rtl);
    Paragraphs(columns, c.m_paragraphs);
    const int in_columns = m_words;
    Layout::DocumentSection& after = m_document.AddSection();
    after.SetPageBreakType(c.m_next_break);
    Paragraphs(after, {12, 20});
    Paginate();
    std::vector<Word> words = SaveCheckAndRead();

    // Each word once; down each column of a page, column after column, page after page.
    ASSERT_EQ(static_cast<std::size_t>(m_words), words.size());
    const auto column_of = [&c, in_columns](const Word& word) {
        return word.m_number <= in_columns ? ColumnAt(c, word.m_left) : 0;
    };
    for (const Word& word : words) {
        EXPECT_NE(-1, column_of(word)) << "w" << word.m_number << " at " << word.m_left;
    }
    std::stable_sort(words.begin(), words.end(), [&](const Word& a, const Word& b) {
        const bool a_after = a.m_number > in_columns;
        const bool b_after = b.m_number > in_columns;
        if (a.m_page != b.m_page) {
            return a.m_page < b.m_page;
        }
        if (a_after != b_after) {
            return b_after;
        }
        if (column_of(a) != column_of(b)) {
            return column_of(a) < column_of(b);
        }
        if (a.m_top < b.m_top - 1) {
            return true;
        }
        return a.m_top <= b.m_top + 1 && a.m_left < b.m_left;
    });
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(static_cast<int>(i) + 1, words[i].m_number) << c.m_name;
    }

    // The columns of the section's last page: their lines and bottoms; and where the next
    // section starts.
    const Word& last = words[static_cast<std::size_t>(in_columns) - 1];
    const Word& next = words[static_cast<std::size_t>(in_columns)];
    std::map<int, std::set<long>> lines;
    std::map<int, double> bottoms;
    for (const Word& word : words) {
        if (word.m_number <= in_columns && word.m_page == last.m_page) {
            lines[column_of(word)].insert(std::lround(word.m_top * 10));
            double& bottom = bottoms[column_of(word)];
            bottom = std::max(bottom, word.m_bottom);
        }
    }
    std::size_t total = 0;
    std::size_t tallest = 0;
    for (const auto& [column, tops] : lines) {
        total += tops.size();
        tallest = std::max(tallest, tops.size());
    }
    double lowest = 0;
    for (const auto& [column, bottom] : bottoms) {
        lowest = std::max(lowest, bottom);
    }
    if (c.m_next_break == 4) {
        // Balanced: every column holds lines and the tallest no more than an even share
        // (rounded up); the next section starts right below the lowest.
        const std::size_t count = c.m_percentages.size();
        EXPECT_EQ(count, lines.size()) << c.m_name;
        EXPECT_LE(tallest, (total + count - 1) / count) << c.m_name << ": " << total << " lines";
        EXPECT_EQ(last.m_page, next.m_page) << c.m_name;
        EXPECT_GE(next.m_top, lowest - 0.1) << c.m_name;
        EXPECT_LE(next.m_top, lowest + 0.1) << c.m_name;
    } else {
        // Not balanced: the first column is full, and the next section starts a page.
        EXPECT_GT(bottoms[0] - bottoms.rbegin()->second, kLine) << c.m_name;
        EXPECT_EQ(last.m_page + 1, next.m_page) << c.m_name;
        EXPECT_NEAR(kMargin, next.m_top, 0.1) << c.m_name;
    }
}

// Paragraphs of 3 to 13 words, 24 of them: about a page and a half in two columns.
std::vector<int> PageAndAHalf() {
    std::vector<int> counts;
    for (int i = 0; i < 24; ++i) {
        counts.push_back(3 + (i * 7) % 11);
    }
    return counts;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, FlowColumnsToPDFTest,
    ::testing::Values(
        ColumnsCase{"two columns before a continuous section", {50, 50}, 10, false, PageAndAHalf()},
        ColumnsCase{"three columns of uneven paragraphs ending in the last",
                    {33, 33, 34},
                    6,
                    false,
                    {2, 30, 5, 1, 14, 3, 22, 7, 9, 1, 1, 16}},
        ColumnsCase{"right-to-left columns", {50, 50}, 10, true, PageAndAHalf()},
        ColumnsCase{"wide space between the columns", {50, 50}, 30, false, PageAndAHalf()},
        ColumnsCase{
            "two columns before a next-page section", {50, 50}, 10, false, PageAndAHalf(), 1}));

}  // namespace
}  // namespace PDF
}  // namespace qel
