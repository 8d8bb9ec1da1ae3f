// The fonts that a flow document's layout embeds, read back from the saved file by independent
// readers: pdffonts finds every font an embedded subset named with a tag of six capital letters
// that the same text gives again; every code of a ToUnicode map lies in one of the map's code
// ranges, byte by byte, and pdftotext reads Latin, Chinese and an emoji back without a warning.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <regex>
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
#include "Tests/Support/CMapCodeRanges.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::ReadFile;

// Latin in DejaVu Sans, with an emoji (U+1F600) that the face has; Chinese in WenQuanYi Micro
// Hei, whose codes run from low ones to ones whose low byte lies above the last code's.
const char* const kLatin = "Quick brown foxes \xF0\x9F\x98\x80 jump";
const char* const kChinese = "我很喜欢苹果、香蕉和橘子，每天都吃一点。";

class FlowEmbeddedFontsTest : public ::testing::Test {
protected:
    ~FlowEmbeddedFontsTest() override {
        for (const char* suffix : {"-1.pdf", "-2.pdf", "-qdf.pdf"}) {
            std::filesystem::remove(m_base + suffix);
        }
    }

    // Lays the two paragraphs out on a page and saves the file under the suffix; gives its path.
    std::string LayOutAndSave(const std::string& suffix) {
        Layout::SimpleFlowDocument document;
        document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false, StringRef(m_dejavu));
        document.GetFonts().AddEmbeddedFont("WenQuanYi Micro Hei", false, false,
                                            StringRef(m_microhei));
        Layout::iSectionDescription& section =
            document.GetPaginationDescription().DefaultSectionDescription();
        section.SetPageSize(400, 300);
        section.SetMargins(36, 36, 36, 36);
        for (const auto& [face, text] : {std::pair<const char*, const char*>{"DejaVu Sans", kLatin},
                                         {"WenQuanYi Micro Hei", kChinese}}) {
            Layout::SimpleParagraph* paragraph = document.GetCurrentSection().InsertParagraph(
                document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
            paragraph->GetStyle().SetFontFace(face);
            paragraph->GetStyle().SetFontSize(12);
            paragraph->AddTextRun(StringRef(text));
        }
        PDFDoc doc;
        ElementWriter unused;
        FlowToPDFStream stream(&doc, &unused, 0, false);
        stream.AttachDocumentWriter();
        Layout::LayoutRunContext run;
        Layout::iFlowDocument& flow = document;
        const Layout::PaginationHandle pagination =
            flow.CreatePagination(document.GetPaginationDescription(), stream, run);
        int pages = 0;
        while (pagination->PaginateNextPage() && ++pages < 3) {
        }
        pagination->Finish();
        const std::string path = m_base + suffix;
        doc.Save(UString(path.c_str(), static_cast<std::int32_t>(path.size()), e_utf8_text), 0,
                 nullptr);
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
        return path;
    }

    // The rows of pdffonts after its two heading lines, each split at its blanks.
    static std::vector<std::vector<std::string>> FontRows(const std::string& path) {
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("pdffonts " + path, output)) << output;
        std::istringstream in(output);
        std::vector<std::vector<std::string>> rows;
        int line = 0;
        for (std::string row; std::getline(in, row);) {
            if (++line > 2) {
                std::istringstream fields(row);
                rows.emplace_back(std::istream_iterator<std::string>(fields),
                                  std::istream_iterator<std::string>());
            }
        }
        return rows;
    }

    const std::string m_base =
        (std::filesystem::temp_directory_path() / ("flow-fonts-" + std::to_string(getpid())))
            .string();
    const std::string m_dejavu = ReadFile(DEJAVU_SANS_TTF);
    const std::string m_microhei = ReadFile(WQY_MICROHEI_TTC);
};

TEST_F(FlowEmbeddedFontsTest, EveryFontIsASubsetWithATagThatTheSameTextGivesAgain) {
    const std::vector<std::vector<std::string>> first = FontRows(LayOutAndSave("-1.pdf"));
    ASSERT_EQ(2u, first.size());
    std::vector<std::string> names;
    for (const std::vector<std::string>& row : first) {
        // Name, type words, encoding, then emb, sub, uni, object number and generation.
        ASSERT_GE(row.size(), 8u);
        SCOPED_TRACE(row[0]);
        EXPECT_TRUE(std::regex_match(row[0], std::regex("[A-Z]{6}\\+.+")));
        EXPECT_EQ("yes", row[row.size() - 5]);
        EXPECT_EQ("yes", row[row.size() - 4]);
        EXPECT_EQ("yes", row[row.size() - 3]);
        names.push_back(row[0]);
    }
    EXPECT_NE(names[0].substr(0, 6), names[1].substr(0, 6));
    const std::vector<std::vector<std::string>> second = FontRows(LayOutAndSave("-2.pdf"));
    ASSERT_EQ(2u, second.size());
    EXPECT_EQ(names[0], second[0][0]);
    EXPECT_EQ(names[1], second[1][0]);
}

TEST_F(FlowEmbeddedFontsTest, ToUnicodeCodesLieInTheirCodeRangesAndReadBack) {
    const std::string path = LayOutAndSave("-1.pdf");
    std::string output;
    ASSERT_EQ(
        0, Testing::RunCommand(
               "qpdf --qdf --object-streams=disable " + path + " " + m_base + "-qdf.pdf", output))
        << output;
    // The ToUnicode maps: the CMaps of type 2 in the uncompressed file.
    const std::string file = ReadFile(m_base + "-qdf.pdf");
    std::size_t maps = 0;
    for (std::size_t at = file.find("begincmap"); at != std::string::npos;
         at = file.find("begincmap", at + 1)) {
        const std::string cmap = file.substr(at, file.find("endcmap", at) - at);
        if (cmap.find("/CMapType 2") == std::string::npos) {
            continue;
        }
        ++maps;
        EXPECT_NE(std::string::npos, cmap.find("beginbfchar")) << cmap;
        EXPECT_EQ(std::vector<std::string>(), TestSupport::CodesOutsideTheRanges(cmap)) << cmap;
    }
    EXPECT_EQ(2u, maps);

    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", output)) << output;
    EXPECT_EQ(std::string::npos, output.find("Invalid entry")) << output;
    EXPECT_NE(std::string::npos, output.find(kLatin)) << output;
    EXPECT_NE(std::string::npos, output.find(kChinese)) << output;
}

}  // namespace
}  // namespace PDF
}  // namespace qel
