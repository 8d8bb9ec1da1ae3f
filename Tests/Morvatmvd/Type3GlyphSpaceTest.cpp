// A Type 3 font whose glyph space is not a thousandth of text space: its glyphs are placed by
// its /FontMatrix, and the page written back shows its words where they were.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

using Type3GlyphSpace = testing::EngineFixture;

// The boxes pdftotext reads of the words of the file, as "word x0 y0 x1 y1" rounded to 0.1.
std::vector<std::string> WordBoxes(const std::string& path) {
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext -bbox " + path + " -", output)) << output;
    const std::regex word(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
        "yMax=\"([-0-9.]+)\">([^<]*)</word>");
    std::vector<std::string> boxes;
    for (std::sregex_iterator it(output.begin(), output.end(), word), end; it != end; ++it) {
        std::string box = (*it)[5].str();
        for (int i = 1; i <= 4; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, " %.1f", std::stod((*it)[i].str()));
            box += number;
        }
        boxes.push_back(box);
    }
    return boxes;
}

TEST_F(Type3GlyphSpace, GlyphsArePlacedByTheFontMatrix) {
    // A glyph space of a hundred units to the em: "a" and "b" are half an em wide.
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                  "/Resources << /Font << /T3 5 0 R >> >> >>");
    pdf.AddStream(4, "", "BT /T3 10 Tf 20 100 Td (abab) Tj ET");
    pdf.AddObject(5,
                  "<< /Type /Font /Subtype /Type3 /FontBBox [0 -20 50 80] /FontMatrix [0.01 0 0 "
                  "0.01 0 0] /CharProcs << /a 6 0 R /b 6 0 R >> /Encoding << /Differences [97 "
                  "/a /b] >> /FirstChar 97 /LastChar 98 /Widths [50 50] /Resources << >> >>");
    pdf.AddStream(6, "", "50 0 d0 5 0 40 60 re f");
    pdf.WriteXRefTable("/Root 1 0 R");
    const std::string bytes = pdf.Bytes();
    auto* library = new PDF::PDFDoc(TestSupport::OpenDoc(bytes));
    ASSERT_EQ(0, ipBindingCreate(m_doc, library));
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
    ASSERT_EQ(1u, lines.size());
    const PDF::MvtFont* font = lines[0]->chars[0]->font;
    ASSERT_NE(nullptr, font);
    EXPECT_FLOAT_EQ(0.01f, font->fontMatrix[0]);
    EXPECT_FLOAT_EQ(0.01f, font->fontMatrix[3]);
    // The second glyph starts half an em (5 points) after the first, and the line's box is
    // about an em high, not ten.
    const MvtRect& first = lines[0]->chars[0]->vis.bounds;
    const MvtRect& second = lines[0]->chars[1]->vis.bounds;
    EXPECT_NEAR(5.0f, second.left - first.left, 1e-3f);
    EXPECT_LT(first.top - first.bottom, 15.0f);

    TestSupport::TempFolder folder;
    const std::string before = folder.At("before.pdf");
    std::ofstream(before, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(library->GetPage(1), *m_page->injector);
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    library->Save(data, size, 0, nullptr);
    const std::string after = folder.At("after.pdf");
    std::ofstream(after, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::vector<std::string> read = WordBoxes(before);
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(read, WordBoxes(after));
}

}  // namespace
}  // namespace qel
