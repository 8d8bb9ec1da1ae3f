// The fonts of a Markdown document laid out as a program does, with the system's fonts: each face
// the document uses is embedded once, also where a footer's page count is drawn after the last
// page, italic text takes the installed oblique face (the document asks for the default family,
// which the system has not: its stand-in family's own italic face is taken), and characters above
// U+FFFF read back.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace Setup {
namespace {

void InsertMarkdown(Layout::SimpleFlowDocument& document, Layout::DocumentSection& section,
                    const char* markdown) {
    Layout::SimpleParagraph* paragraph = section.InsertParagraph(
        document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
    Template::InsertMarkup(markdown, static_cast<std::int32_t>(Template::MarkupKind::kMarkdown),
                           document, {&section, paragraph, paragraph->AddTextRun(StringRef())},
                           nullptr);
}

// How often each font name of pdffonts' listing occurs, the subset prefix ("ABCDEF+") dropped.
std::map<std::string, int> EmbeddedFaces(const std::string& listing) {
    std::map<std::string, int> faces;
    std::istringstream lines(listing);
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
    }
    while (std::getline(lines, line)) {
        std::string name = line.substr(0, line.find(' '));
        const std::size_t plus = name.find('+');
        faces[plus == 6 ? name.substr(7) : name] += 1;
    }
    return faces;
}

// Lays out the Markdown paragraphs, with a footer of the Markdown on every page when one is
// given, and saves the document at `path`, as a program does.
void WriteMarkdown(const std::string& path, const std::vector<std::string>& paragraphs,
                   const char* footer) {
    StartLibrary(PDF::FontConfigStart::kOnFirstUse);
    {
        Layout::SimpleFlowDocument document;
        for (const std::string& paragraph : paragraphs) {
            InsertMarkdown(document, document.GetCurrentSection(), paragraph.c_str());
        }
        if (footer != nullptr) {
            for (const std::int32_t slot : {Layout::kEvenPagesSlot, Layout::kOddPagesSlot}) {
                InsertMarkdown(document,
                               *document.GetCurrentSection().GetOrAddHeaderFooter(
                                   Layout::kSectionFooter, slot),
                               footer);
            }
        }
        PDF::PDFDoc pdf;
        PDF::FlowToPDFStream stream(&pdf, nullptr, 1, false);
        stream.AttachDocumentWriter();
        Layout::LayoutRunContext run;
        const Layout::PaginationHandle pagination =
            stream.CreatePagination(document, document.GetPaginationDescription(), run);
        while (pagination->PaginateNextPage()) {
        }
        pagination->Finish();
        pdf.Save(UString(StringRef(path)), 0, nullptr);
    }
    StopLibrary();
}

TEST(MarkdownFonts, EachFaceIsEmbeddedOnceAndItalicTakesTheObliqueFace) {
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("fonts.pdf");
    WriteMarkdown(path,
                  {"Plain words, *leaning words* and plain again.",
                   "A second paragraph, *leaning* and **heavy**, in the same faces."},
                  nullptr);

    std::string listing;
    ASSERT_EQ(0, Testing::RunCommand("pdffonts " + path, listing)) << listing;
    const std::map<std::string, int> expected = {
        {"DejaVuSans", 1}, {"DejaVuSans-Bold", 1}, {"DejaVuSans-Oblique", 1}};
    EXPECT_EQ(expected, EmbeddedFaces(listing)) << listing;
    std::string text;
    ASSERT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text)) << text;
    EXPECT_NE(std::string::npos, text.find("Plain words, leaning words and plain again.")) << text;
    EXPECT_NE(std::string::npos, text.find("leaning and heavy")) << text;
}

// The page count of a footer is drawn after the last page, in the font of the footer's text:
// that face's one subset holds the count's digits, and the count reads back as text.
TEST(MarkdownFonts, PageNumberFieldsShareTheFaceOfTheirText) {
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("footer.pdf");
    WriteMarkdown(path, std::vector<std::string>(70, "A line of the body that fills the pages."),
                  "Page {{PageNumber}} of {{NumberOfPages}}");

    std::string listing;
    ASSERT_EQ(0, Testing::RunCommand("pdffonts " + path, listing)) << listing;
    const std::map<std::string, int> expected = {{"DejaVuSans", 1}};
    EXPECT_EQ(expected, EmbeddedFaces(listing)) << listing;
    for (const int page : {1, 2}) {
        const std::string number = std::to_string(page);
        std::string text;
        ASSERT_EQ(0, Testing::RunCommand(
                         "pdftotext -f " + number + " -l " + number + " " + path + " -", text))
            << text;
        EXPECT_NE(std::string::npos, text.find("Page " + number + " of 2")) << text;
    }
    std::string info;
    ASSERT_EQ(0, Testing::RunCommand("pdfinfo " + path, info)) << info;
    EXPECT_NE(std::string::npos, info.find("Pages:           2")) << info;
}

// A character above U+FFFF among Latin text, as the program lays it out: U+1F3B5 in italic, which
// the oblique face lacks, so that a font by name stands in for it (no face of the packages the
// project installs draws it: its glyph stays empty). Every character reads back from the saved
// file in pdftotext, without a warning, and in mutool.
TEST(MarkdownFonts, CharactersAboveTheBasicPlaneReadBack) {
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("astral.pdf");
    WriteMarkdown(path, {"*'Rock \xF0\x9F\x8E\xB5.txt'*"}, nullptr);
    // The input's quotes are set as typographic ones.
    const std::string quoted = "\xE2\x80\x98Rock \xF0\x9F\x8E\xB5.txt\xE2\x80\x99";

    std::string listing;
    ASSERT_EQ(0, Testing::RunCommand("pdffonts " + path, listing)) << listing;
    EXPECT_EQ(std::string::npos, listing.find(" no ")) << listing;
    // With the text going to /dev/null, only warnings are left.
    std::string warnings;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " /dev/null", warnings)) << warnings;
    EXPECT_EQ("", warnings);
    for (const std::string& command :
         {"pdftotext " + path + " -", "mutool draw -q -F txt -o - " + path}) {
        std::string text;
        ASSERT_EQ(0, Testing::RunCommand(command, text)) << text;
        EXPECT_NE(std::string::npos, text.find(quoted)) << command << "\n" << text;
    }
}

}  // namespace
}  // namespace Setup
}  // namespace qel
