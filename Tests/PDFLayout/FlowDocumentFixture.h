// The fixture of the flow output's whole-road tests: a document of one section set in DejaVu Sans,
// paginated page by page onto a flow-to-PDF stream in document mode, saved, checked with qpdf and
// read back with pdftotext (and, when asked, rendered with pdftoppm).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/FaceEnvironment.h"
#include "Tests/PDFLayout/TextBoxes.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {

inline std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The lines of the text that hold something besides blanks.
inline std::vector<std::string> Lines(const std::string& text) {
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

    Layout::SimpleParagraph* Paragraph(StringRef text) {
        return Paragraph(m_document.GetCurrentSection(), text);
    }
    Layout::SimpleParagraph* Paragraph(Layout::iContentNode& node, StringRef text) {
        Layout::SimpleParagraph* paragraph = node.InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("DejaVu Sans");
        paragraph->GetStyle().SetFontSize(12);
        paragraph->AddTextRun(text);
        return paragraph;
    }

    // Inserts markup (1 HTML, 2 Markdown) into a paragraph of its own at the end of the body,
    // as a template's markup goes in at its place in a run; the text is DejaVu Sans at 12 points.
    void Markup(StringRef markup, std::int32_t kind) {
        Layout::iParagraphStyle& style = m_document.GetDefaultStyle();
        style.SetFontFace("DejaVu Sans");
        style.SetFontSize(12);
        Layout::DocumentSection& section = m_document.GetCurrentSection();
        Layout::SimpleParagraph* paragraph = section.InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
        Layout::SimpleTextRun* run = paragraph->AddTextRun(StringRef());
        run->SetFlags(Layout::SimpleTemplateNode::kTemplateInserted);
        Layout::RunInfoSink sink;
        Template::InsertMarkup(markup, kind, m_document, {&section, paragraph, run}, &sink);
    }

    // "Running head" in the header of every page, 12 pt below the page's top.
    void AddRunningHead() {
        m_document.GetPaginationDescription().DefaultSectionDescription().SetHeaderMargin(12);
        Layout::DocumentSection& body = m_document.GetCurrentSection();
        for (const std::int32_t page : {1, 2, 3}) {
            Paragraph(*body.GetOrAddHeaderFooter(1, page), "Running head");
        }
    }

    // Paginates through the public interface until the document is done, with the run's
    // messages in m_run; gives the pages made.
    int Paginate() {
        Layout::iFlowDocument& flow = m_document;
        const Layout::PaginationHandle pagination =
            flow.CreatePagination(m_document.GetPaginationDescription(), m_stream, m_run);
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
    struct Word {
        int m_page = 0;
        double m_top = 0;
        double m_bottom = 0;
        double m_left = 0;
        std::string m_text;
        double m_right = 0;
    };
    // The first page rendered by pdftoppm: rows of RGB pixels from the top left corner.
    struct Raster {
        int m_width = 0;
        int m_height = 0;
        std::string m_pixels;

        const unsigned char* At(int x, int y) const {
            return reinterpret_cast<const unsigned char*>(m_pixels.data()) +
                   (std::size_t(y) * m_width + x) * 3;
        }
    };
    struct ExtractedText {
        std::string m_text;
        std::vector<std::pair<double, double>> m_lines;
        // Every word with its page and its extent.
        std::vector<Word> m_words;
        // The first page at the resolution asked for, when one was.
        Raster m_render;
        // What pdffonts lists of the file's fonts.
        std::string m_fonts;
        // What qpdf --json=2 writes of the file, when it was asked for.
        std::string m_json;
        // What mutool writes of the file's text with the font, size and colour of each
        // character (its structured text), when it was asked for.
        std::string m_characters;
    };

    // The only word of the text that reads `text`.
    static Word OnlyWord(const ExtractedText& extracted, const std::string& text) {
        std::vector<Word> found;
        std::copy_if(extracted.m_words.begin(), extracted.m_words.end(), std::back_inserter(found),
                     [&text](const Word& word) { return word.m_text == text; });
        EXPECT_EQ(1u, found.size()) << extracted.m_text;
        return found.empty() ? Word() : found.front();
    }

    // The words by line, in order: a line starts where a word stands lower than the line's
    // first word.
    static std::vector<std::vector<Word>> ByLine(const std::vector<Word>& words) {
        std::vector<std::vector<Word>> lines;
        for (const Word& word : words) {
            if (lines.empty() || word.m_top > lines.back().front().m_top + 1) {
                lines.emplace_back();
            }
            lines.back().push_back(word);
        }
        return lines;
    }

    // Saves the document, checks it with qpdf, reads it back with pdftotext and lists its fonts
    // with pdffonts; with a resolution, also renders the first page with pdftoppm at that many
    // dots per inch; when asked, also keeps what qpdf --json=2 writes of it.
    ExtractedText SaveCheckAndExtract(int render_dpi = 0, bool json = false,
                                      bool characters = false) {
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
        ExtractedText extracted{TestSupport::ReadFile(txt), {}, {}, {}, {}, {}, {}};
        if (json) {
            EXPECT_EQ(0, Testing::RunCommand("qpdf --json=2 " + pdf, extracted.m_json));
        }
        if (characters) {
            EXPECT_EQ(0, Testing::RunCommand("mutool draw -q -F stext -o - " + pdf,
                                             extracted.m_characters));
        }
        EXPECT_EQ(0, Testing::RunCommand("pdffonts " + pdf, extracted.m_fonts))
            << extracted.m_fonts;
        if (render_dpi > 0) {
            EXPECT_EQ(0, Testing::RunCommand("pdftoppm -r " + std::to_string(render_dpi) +
                                                 " -f 1 -l 1 -singlefile " + pdf + " " + base,
                                             output))
                << output;
            extracted.m_render = ReadRaster(base + ".ppm");
            std::filesystem::remove(base + ".ppm");
        }
        for (const TextBox& box : ReadTextBoxes(TestSupport::ReadFile(tsv))) {
            if (box.m_level == 4) {
                extracted.m_lines.emplace_back(box.m_left, box.m_top);
            } else {
                extracted.m_words.push_back(Word{box.m_page, box.m_top, box.m_top + box.m_height,
                                                 box.m_left, box.m_text, box.m_left + box.m_width});
            }
        }
        for (const std::string& file : {pdf, txt, tsv}) {
            std::filesystem::remove(file);
        }
        return extracted;
    }

    // A binary PPM file as pdftoppm writes it; empty when it is not one.
    static Raster ReadRaster(const std::string& path) {
        const std::string image = TestSupport::ReadFile(path);
        std::istringstream header(image);
        std::string magic;
        Raster raster;
        int maximum = 0;
        header >> magic >> raster.m_width >> raster.m_height >> maximum;
        EXPECT_EQ("P6", magic);
        const std::size_t pixels = static_cast<std::size_t>(header.tellg()) + 1;
        const std::size_t size = std::size_t(raster.m_width) * raster.m_height * 3;
        EXPECT_EQ(pixels + size, image.size());
        if (magic != "P6" || pixels + size != image.size()) {
            return Raster();
        }
        raster.m_pixels = image.substr(pixels);
        return raster;
    }

    std::string m_face_bytes = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    Layout::SimpleFlowDocument m_document;
    PDFDoc m_doc;
    ElementWriter m_unused;
    FlowToPDFStream m_stream;
    Layout::LayoutRunContext m_run;
};

}  // namespace PDF
}  // namespace qel
