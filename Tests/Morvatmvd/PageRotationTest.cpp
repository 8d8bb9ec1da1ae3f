// The rotation of the page a record reads: taken from the bound page with its size, it turns the
// box of an empty line and the matrix of a fresh character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ippagecontent.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

using PageRotation = testing::EngineFixture;

TEST_F(PageRotation, EmptyLinesAndFreshCharactersTurnWithThePage) {
    struct Case {
        std::int32_t rotate;
        MvtPoint corner;  // where the empty line's (10, 20) goes
        IPMatrix matrix;  // of a fresh character of size 12 at (30, 40)
    };
    const Case cases[] = {
        {0, {10, 20}, {12, 0, 0, 12, 30, 40}},
        {90, {780, 10}, {0, 12, -12, 0, 30, 40}},
        {180, {590, 780}, {-12, 0, 0, -12, 30, 40}},
        {270, {20, 590}, {0, -12, 12, 0, 30, 40}},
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
        MvtRect box{};
        quadBounds(&box, &line->quad);
        rectToPage(&m_page->geometry, &box);
        EXPECT_FLOAT_EQ(box.left, line->box.left);
        EXPECT_FLOAT_EQ(box.bottom, line->box.bottom);

        IPVisText* fresh = ipPageNewChar(m_page, 'A', nullptr, nullptr, 12, 30, 40);
        ASSERT_NE(nullptr, fresh);
        const IPMatrix& m = fresh->matrix;
        EXPECT_EQ((std::vector<float>{c.matrix.a, c.matrix.b, c.matrix.c, c.matrix.d, 30, 40}),
                  (std::vector<float>{m.a, m.b, m.c, m.d, m.e, m.f}));
    }
}

}  // namespace
}  // namespace qel
