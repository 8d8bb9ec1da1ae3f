// A flow document laid out by the paginator onto the PDF output and saved: the whole road from
// paragraphs to a checked PDF file, read back with qpdf and pdftotext.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/PaginationDescription.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/FrugalStyleManager.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimpleParagraph.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/FaceEnvironment.h"

namespace qel {
namespace PDF {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The lines of the text that hold something besides blanks.
std::vector<std::string> Lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \f\r\t") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A document of one section whose paragraphs are set in DejaVu Sans, paginated page by page onto
// a flow-to-PDF stream in document mode.
class FlowDocumentToPDFTest : public ::testing::Test {
protected:
    FlowDocumentToPDFTest() : m_stream(&m_doc, &m_unused, 0, false) {
        m_document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false, StringRef(m_face_bytes));
        Layout::iSectionDescription& section =
            m_document.GetPaginationDescription().DefaultSectionDescription();
        section.SetPageSize(300, 400);
        section.SetMargins(36, 36, 36, 36);
        m_stream.AttachDocumentWriter();
    }

    void Paragraph(StringRef text) {
        Layout::SimpleParagraph* paragraph = m_document.GetCurrentSection().InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("DejaVu Sans");
        paragraph->GetStyle().SetFontSize(12);
        paragraph->AddTextRun(text);
    }

    // Paginates through the public interface until the document is done; gives the pages made.
    int Paginate() {
        Layout::LayoutRunContext run;
        Layout::iFlowDocument& flow = m_document;
        const Layout::PaginationHandle pagination =
            flow.CreatePagination(m_document.GetPaginationDescription(), m_stream, run);
        int pages = 0;
        while (pagination->PaginateNextPage()) {
            ++pages;
            if (pages > 20) {
                ADD_FAILURE() << "pagination does not end";
                break;
            }
        }
        pagination->Finish();
        return pages;
    }

    // What pdftotext reads of the saved file: the text, and the left and top of each line.
    struct ExtractedText {
        std::string m_text;
        std::vector<std::pair<double, double>> m_lines;
    };

    // Saves the document, checks it with qpdf and reads it back with pdftotext.
    ExtractedText SaveCheckAndExtract() {
        const std::string base =
            (std::filesystem::temp_directory_path() / ("flow-to-pdf-" + std::to_string(getpid())))
                .string();
        const std::string pdf = base + ".pdf";
        const std::string txt = base + ".txt";
        const std::string tsv = base + ".tsv";
        m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
                   nullptr);
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + pdf, output)) << output;
        EXPECT_EQ(0, Testing::RunCommand("pdftotext " + pdf + " " + txt, output)) << output;
        EXPECT_EQ(0, Testing::RunCommand("pdftotext -tsv " + pdf + " " + tsv, output)) << output;
        ExtractedText extracted{ReadFile(txt), {}};
        // Rows: level, page, paragraph, block, line, word, left, top, width, height, ...; level
        // 4 is a line.
        std::istringstream rows(ReadFile(tsv));
        for (std::string row; std::getline(rows, row);) {
            std::istringstream fields(row);
            int level = 0;
            int skipped = 0;
            double left = 0;
            double top = 0;
            if (fields >> level >> skipped >> skipped >> skipped >> skipped >> skipped >> left >>
                    top &&
                level == 4) {
                extracted.m_lines.emplace_back(left, top);
            }
        }
        for (const std::string& file : {pdf, txt, tsv}) {
            std::filesystem::remove(file);
        }
        return extracted;
    }

    std::string m_face_bytes = ReadFile(DEJAVU_SANS_TTF);
    Layout::SimpleFlowDocument m_document;
    PDFDoc m_doc;
    ElementWriter m_unused;
    FlowToPDFStream m_stream;
};

TEST_F(FlowDocumentToPDFTest, ParagraphsWrapIntoLinesOfAValidPDFWithTheirWordsInOrder) {
    const std::string first =
        "The quick brown fox jumps over the lazy dog while the patient reader follows every "
        "word across the narrow page.";
    const std::string second = "Short second paragraph.";
    const std::string third =
        "A third paragraph closes the page with enough words to wrap onto a further line of "
        "its own.";
    Paragraph(first);
    Paragraph(second);
    Paragraph(third);
    EXPECT_EQ(1, Paginate());
    EXPECT_EQ(1, m_doc.CountPages());

    const ExtractedText extracted = SaveCheckAndExtract();
    std::vector<std::string> expected = Words(first);
    for (const std::string& more : {second, third}) {
        const std::vector<std::string> words = Words(more);
        expected.insert(expected.end(), words.begin(), words.end());
    }
    EXPECT_EQ(expected, Words(extracted.m_text)) << extracted.m_text;
    // 228 points of line hold about 35 characters at 12 points: the long paragraphs wrap.
    const std::vector<std::string> lines = Lines(extracted.m_text);
    EXPECT_GE(lines.size(), 7u) << extracted.m_text;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 50u) << line;
    }
    // Every line starts at the left margin, and the lines follow one another at the line
    // height of DejaVu Sans at 12 points ((1901 + 483) / 2048 em).
    ASSERT_EQ(lines.size(), extracted.m_lines.size());
    for (std::size_t i = 0; i < extracted.m_lines.size(); ++i) {
        EXPECT_NEAR(36, extracted.m_lines[i].first, 0.01) << "line " << i;
        if (i > 0) {
            EXPECT_NEAR(13.97, extracted.m_lines[i].second - extracted.m_lines[i - 1].second, 0.02)
                << "line " << i;
        }
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
