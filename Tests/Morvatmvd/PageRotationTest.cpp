// The rotation of the page a record reads: taken from the bound page with its size, it turns the
// box of an empty line, the box of a line read from the page and the matrix of a fresh character.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ippagecontent.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Morvatmvd/RenderedGray.h"
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

using PageRotation = testing::EngineFixture;

TEST_F(PageRotation, EmptyLinesAndFreshCharactersTurnWithThePage) {
    // The empty line's quad runs from (10, 20) up to (10, 34.4) on a page 600 wide and 800 high.
    // Its corner is that point turned once, clockwise as a viewer turns the page: at 90 degrees
    // (x, y) goes to (y, 600 - x), at 180 to (600 - x, 800 - y), at 270 to (800 - y, x). Its box
    // is turned once too, as the box of a line with characters is: it covers the turned quad, so
    // it stands where a viewer shows the line (turned twice, it would land elsewhere on the page).
    struct Case {
        std::int32_t rotate;
        MvtPoint corner;  // where the empty line's (10, 20) goes
        MvtRect box;      // top, left, bottom, right
        IPMatrix matrix;  // of a fresh character of size 12 at (30, 40)
    };
    const Case cases[] = {
        {0, {10, 20}, {34.4f, 10, 20, 10}, {12, 0, 0, 12, 30, 40}},
        {90, {20, 590}, {590, 20, 590, 34.4f}, {0, 12, -12, 0, 30, 40}},
        {180, {590, 780}, {780, 590, 765.6f, 590}, {-12, 0, 0, -12, 30, 40}},
        {270, {780, 10}, {10, 765.6f, 10, 780}, {0, -12, 12, 0, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Rotate " +
                             std::to_string(c.rotate) + " /Contents 4 0 R /Resources << >> >>");
        pdf.AddStream(4, "", "");
        pdf.WriteXRefTable("/Root 1 0 R");
        auto* library = new PDF::PDFDoc(TestSupport::OpenDoc(pdf.Bytes()));
        ASSERT_EQ(0, ipBindingCreate(m_doc, library));
        ASSERT_EQ(0, ipPageLoadContent(m_page));
        EXPECT_EQ(library->GetPage(1).GetSDFObj(), m_page->dictionary);
        EXPECT_EQ(c.rotate / 90, m_page->geometry.rotation);
        EXPECT_FLOAT_EQ(600, m_page->geometry.width);
        EXPECT_FLOAT_EQ(800, m_page->geometry.height);

        // 12 points high from 0.2 of its size below the baseline: its corner is at (10, 20).
        auto* line = static_cast<IPTextLine*>(
            mvtChainAlloc(m_page->chain, sizeof(IPTextLine), "PageRotationTest", 1));
        std::memset(line, 0, sizeof(IPTextLine));
        line->page = m_page;
        line->emptyX = 10;
        line->baselineY = 22.4f;
        ipTLLayout(line);
        EXPECT_NEAR(c.corner.x, line->quad.p[0].x, 1e-3);
        EXPECT_NEAR(c.corner.y, line->quad.p[0].y, 1e-3);
        EXPECT_NEAR(c.box.top, line->box.top, 1e-3);
        EXPECT_NEAR(c.box.left, line->box.left, 1e-3);
        EXPECT_NEAR(c.box.bottom, line->box.bottom, 1e-3);
        EXPECT_NEAR(c.box.right, line->box.right, 1e-3);

        IPVisText* fresh = ipPageNewChar(m_page, 'A', nullptr, nullptr, 12, 30, 40);
        ASSERT_NE(nullptr, fresh);
        const IPMatrix& m = fresh->matrix;
        EXPECT_EQ((std::vector<float>{c.matrix.a, c.matrix.b, c.matrix.c, c.matrix.d, 30, 40}),
                  (std::vector<float>{m.a, m.b, m.c, m.d, m.e, m.f}));
    }
}

// The box of the ink of the page rendered in gray at 72 dpi, in points of the page as it is
// shown, with y growing upwards.
MvtRect InkBox(const std::string& path) {
    const testing::GrayPage page = testing::RenderGray(path);
    const std::size_t width = page.width;
    const std::size_t height = page.height;
    std::size_t left = width, right = 0, top = height, bottom = 0;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            if (page.Inked(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    EXPECT_LT(left, right) << "no ink";
    return MvtRect{float(height - top), float(left), float(height - bottom), float(right)};
}

// A line read from a page turned a quarter turn: its box is where a viewer shows its glyphs
// (turned the other way, it would land where a page turned by 270 degrees shows the line).
TEST_F(PageRotation, ALineReadFromATurnedPageHasItsBoxWhereAViewerShowsIt) {
    // Four glyphs of a font whose glyphs fill its box: each 10 wide and 20 high at size 20, so
    // the ink covers x 100 to 140 and y 700 to 720 of the unturned page.
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Rotate 90 /Contents 4 0 "
                  "R /Resources << /Font << /T3 5 0 R >> >> >>");
    pdf.AddStream(4, "", "BT /T3 20 Tf 100 700 Td (abab) Tj ET");
    pdf.AddObject(5,
                  "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 "
                  "0 0.001 0 0] /CharProcs << /a 6 0 R /b 6 0 R >> /Encoding << /Differences [97 "
                  "/a /b] >> /FirstChar 97 /LastChar 98 /Widths [500 500] /Resources << >> >>");
    pdf.AddStream(6, "", "500 0 d0 0 0 500 1000 re f");
    pdf.WriteXRefTable("/Root 1 0 R");
    const std::string bytes = pdf.Bytes();
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc(TestSupport::OpenDoc(bytes))));
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
    ASSERT_EQ(1u, lines.size());
    ASSERT_LT(0, lines[0]->count);

    TestSupport::TempFolder folder;
    const std::string path = folder.At("turned.pdf");
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    // Shown turned, the ink covers x 700 to 720 and y 460 to 500; the line's box reaches a tenth
    // of its height (2 points) further on the side below the glyphs.
    const MvtRect ink = InkBox(path);
    const MvtRect& box = lines[0]->box;
    EXPECT_NEAR(ink.top, box.top, 2.5);
    EXPECT_NEAR(ink.left, box.left, 2.5);
    EXPECT_NEAR(ink.bottom, box.bottom, 2.5);
    EXPECT_NEAR(ink.right, box.right, 2.5);
}

}  // namespace
}  // namespace qel
