// Chinese and Japanese paragraphs laid out by the paginator onto the PDF output and saved: text
// without spaces wraps between its characters inside the margins, keeps its closing marks off the
// starts of lines and its opening marks off their ends, and comes back whole from the embedded
// subset of WenQuanYi Micro Hei (fonts-wqy-microhei). Read back with qpdf, pdftotext, pdffonts
// and pdftoppm, the subset with fontTools.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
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
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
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

// The page: 190 points wide with margins of 36, so 118 points of line hold nine ideographs of
// 12 points and a line's last character falls on another column of every sentence.
constexpr double kPageWidth = 190;
constexpr double kPageHeight = 600;
constexpr double kMargin = 36;

using TestSupport::ReadFile;

std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// The characters of UTF-8 text, each as its bytes, spaces left out.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead != ' ') {
            characters.push_back(text.substr(i, length));
        }
        i += length;
    }
    return characters;
}

// Marks that no line starts with, and marks that no line ends with: closing punctuation, small
// kana and the prolonged sound mark; opening brackets.
const std::set<std::string> kNoLineStart = {"，", "。", "、", "」", "』", "）", "》", "：",
                                            "ょ", "ゃ", "っ", "ョ", "ャ", "ッ", "ー"};
const std::set<std::string> kNoLineEnd = {"「", "『", "（", "《"};

struct CjkCase {
    const char* m_name;
    std::string m_text;
    // The fewest characters a line but the last holds (not checked when 0): nine fit, a mark
    // that may not start a line takes one more along to the next line, two such marks two.
    std::size_t m_min_fill;
};

void PrintTo(const CjkCase& test, std::ostream* out) {
    *out << test.m_name;
}

// A line as pdftotext reads it: its characters and its left and right edges.
struct Line {
    std::vector<std::string> m_characters;
    double m_left = 0;
    double m_right = 0;
};

class FlowCjkTextTest : public ::testing::TestWithParam<CjkCase> {
protected:
    FlowCjkTextTest() : m_stream(&m_doc, &m_unused, 0, false) {
        m_document.GetFonts().AddEmbeddedFont("WenQuanYi Micro Hei", false, false,
                                              StringRef(m_face_bytes));
        Layout::iSectionDescription& section =
            m_document.GetPaginationDescription().DefaultSectionDescription();
        section.SetPageSize(kPageWidth, kPageHeight);
        section.SetMargins(kMargin, kMargin, kMargin, kMargin);
        m_stream.AttachDocumentWriter();
    }
    ~FlowCjkTextTest() override {
        for (const char* suffix : {".pdf", ".tsv"}) {
            std::filesystem::remove(m_base + suffix);
        }
    }

    void Paragraph(const std::string& text) {
        Layout::SimpleParagraph* paragraph = m_document.GetCurrentSection().InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("WenQuanYi Micro Hei");
        paragraph->GetStyle().SetFontSize(12);
        paragraph->AddTextRun(StringRef(text.c_str()));
    }

    // Paginates, saves and checks the file with qpdf; gives the pages made.
    int PaginateAndSave() {
        Layout::LayoutRunContext run;
        Layout::iFlowDocument& flow = m_document;
        const Layout::PaginationHandle pagination =
            flow.CreatePagination(m_document.GetPaginationDescription(), m_stream, run);
        int pages = 0;
        while (pagination->PaginateNextPage()) {
            if (++pages > 5) {
                ADD_FAILURE() << "pagination does not end";
                break;
            }
        }
        pagination->Finish();
        const std::string pdf = Pdf();
        m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
                   nullptr);
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + pdf, output)) << output;
        return pages;
    }

    // The lines of the saved file, in reading order.
    std::vector<Line> ReadLines() const {
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("pdftotext -tsv " + Pdf() + " " + m_base + ".tsv", output))
            << output;
        std::vector<Line> lines;
        for (const TextBox& box : ReadTextBoxes(ReadFile(m_base + ".tsv"))) {
            if (box.m_level == 4) {
                lines.push_back(Line{{}, box.m_left, box.m_left + box.m_width});
            } else if (!lines.empty()) {
                const std::vector<std::string> characters = Characters(box.m_text);
                lines.back().m_characters.insert(lines.back().m_characters.end(),
                                                 characters.begin(), characters.end());
            }
        }
        return lines;
    }

    // The columns of the first page, rendered at 72 dots per inch (a point a pixel), that hold
    // a dark pixel.
    std::set<int> InkedColumns() const {
        std::string output;
        EXPECT_EQ(0,
                  Testing::RunCommand(
                      "pdftoppm -r 72 -gray -f 1 -l 1 -singlefile " + Pdf() + " " + m_base, output))
            << output;
        const std::string image = ReadFile(m_base + ".pgm");
        std::filesystem::remove(m_base + ".pgm");
        std::istringstream header(image);
        std::string magic;
        int width = 0;
        int height = 0;
        int maximum = 0;
        header >> magic >> width >> height >> maximum;
        const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
        EXPECT_EQ("P5", magic);
        EXPECT_EQ(start + std::size_t(width) * height, image.size());
        std::set<int> columns;
        for (int y = 0; y < height && magic == "P5"; ++y) {
            for (int x = 0; x < width; ++x) {
                if (static_cast<unsigned char>(image[start + std::size_t(y) * width + x]) < 128) {
                    columns.insert(x);
                }
            }
        }
        return columns;
    }

    std::string Pdf() const { return m_base + ".pdf"; }

    const std::string m_base =
        (std::filesystem::temp_directory_path() / ("flow-cjk-" + std::to_string(getpid())))
            .string();
    std::string m_face_bytes = ReadFile(WQY_MICROHEI_TTC);
    Layout::SimpleFlowDocument m_document;
    PDFDoc m_doc;
    ElementWriter m_unused;
    FlowToPDFStream m_stream;
};

TEST_P(FlowCjkTextTest, WrapsBetweenCharactersInsideTheMarginsByTheLineBreakingRules) {
    const CjkCase& test = GetParam();
    Paragraph(test.m_text);
    EXPECT_EQ(1, PaginateAndSave());

    const std::vector<Line> lines = ReadLines();
    ASSERT_GE(lines.size(), 2u);
    std::vector<std::string> read;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        SCOPED_TRACE(::testing::Message() << "line " << i);
        ASSERT_FALSE(line.m_characters.empty());
        EXPECT_GE(line.m_left, kMargin - 0.01);
        EXPECT_LE(line.m_right, kPageWidth - kMargin + 0.01);
        EXPECT_EQ(0u, kNoLineStart.count(line.m_characters.front()));
        EXPECT_EQ(0u, kNoLineEnd.count(line.m_characters.back()));
        if (i + 1 < lines.size()) {
            EXPECT_GE(line.m_characters.size(), test.m_min_fill);
        }
        read.insert(read.end(), line.m_characters.begin(), line.m_characters.end());
    }
    // Every character once, in order.
    EXPECT_EQ(Characters(test.m_text), read);

    // The ink stays between the margins (a pixel of antialiasing aside).
    const std::set<int> columns = InkedColumns();
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(*columns.begin(), kMargin - 1);
    EXPECT_LE(*columns.rbegin(), kPageWidth - kMargin + 1);

    // One font, embedded with Unicode values, as a tagged subset: a glyph that draws for each
    // character used and no more, besides .notdef and a space.
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("pdffonts " + Pdf(), output)) << output;
    std::istringstream fonts(output);
    std::vector<std::vector<std::string>> rows;
    for (std::string row; std::getline(fonts, row);) {
        std::istringstream fields(row);
        rows.emplace_back(std::istream_iterator<std::string>(fields),
                          std::istream_iterator<std::string>());
    }
    // A row of a font: name, type, encoding, emb, sub, uni, object number and generation.
    ASSERT_EQ(3u, rows.size()) << output;
    const std::vector<std::string>& font = rows[2];
    ASSERT_GE(font.size(), 8u) << output;
    EXPECT_TRUE(std::regex_match(font[0], std::regex("[A-Z]{6}\\+WenQuanYiMicroHei"))) << output;
    EXPECT_EQ("Identity-H", font[font.size() - 6]) << output;
    EXPECT_EQ("yes", font[font.size() - 5]) << output;
    EXPECT_EQ("yes", font[font.size() - 4]) << output;
    EXPECT_EQ("yes", font[font.size() - 3]) << output;
    output.clear();
    ASSERT_EQ(
        0, Testing::RunCommand(
               std::string(FONTTOOLS_PYTHON) + " " + EMBEDDED_GLYPHS_SCRIPT + " " + Pdf(), output))
        << output;
    const std::vector<std::string> used = Characters(test.m_text);
    const std::set<std::string> distinct(used.begin(), used.end());
    std::istringstream counts(output);
    std::size_t glyphs = 0;
    std::size_t drawn = 0;
    ASSERT_TRUE(counts >> glyphs >> drawn) << output;
    EXPECT_EQ(distinct.size(), drawn) << output;
    EXPECT_LE(glyphs, drawn + 2) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FlowCjkTextTest,
    ::testing::Values(
        // 200 Chinese characters: a sentence of 20 with the ideographic comma, the fullwidth
        // comma and the ideographic full stop, ten times.
        CjkCase{"Chinese", Repeat("我很喜欢苹果、香蕉和橘子，每天都吃一点。", 10), 8},
        // Quoted words in a row break between a closing and the next opening bracket.
        CjkCase{"QuotedJapaneseParticles",
                "日本語の助詞には「は」「が」「を」「に」「で」「と」「へ」「や」「の」「も」など"
                "がある。",
                7},
        // Book titles and a note in parentheses: a line ends with a closing bracket and the
        // next starts with an opening one where they meet.
        CjkCase{"ChineseTitlesAndParentheses",
                Repeat("他读过《红楼梦》（曹雪芹著）、《水浒传》和《西游记》，都很喜欢。", 3), 7},
        CjkCase{"LatinWordsAmongChinese",
                Repeat("使用 PDF 文件格式的 Linux 程序 sheafmill 可以处理中文文本，也能处理 "
                       "English words。",
                       2),
                0},
        CjkCase{
            "JapaneseKana",
            Repeat("きょうはとてもいい天気ですね。チョコレートとコーヒーを買いに行きましょう。", 3),
            7}),
    [](const ::testing::TestParamInfo<CjkCase>& info) { return info.param.m_name; });

}  // namespace
}  // namespace PDF
}  // namespace qel
