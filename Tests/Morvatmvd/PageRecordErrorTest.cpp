// Page records of a bound document refused or failing: the engine's error record says why and
// nothing is printed.
#include <gtest/gtest.h>

#include <string>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "PDF/PDFDoc.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

class PageRecordErrors : public testing::EngineFixture {
protected:
    // Binds a document of one page that shows a word.
    void BindOnePage() {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                      "/Resources << /Font << /F1 5 0 R >> >> >>");
        pdf.AddStream(4, "", "BT /F1 12 Tf 10 100 Td (word) Tj ET");
        pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_bytes = pdf.Bytes();
        ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc(TestSupport::OpenDoc(m_bytes))));
    }
    std::string m_bytes;
};

TEST_F(PageRecordErrors, APageTheDocumentLacksIsRefusedWithTheIndexAndTheCount) {
    struct Case {
        bool bound;
        std::int32_t index;
        const char* message;
    };
    const Case cases[] = {
        // Unbound, the document takes the indices up to the highest a record is made for.
        {false, -1, "ipDocGetPage: pageNum (0): page index -1 (indices from 0 to 16777216)"},
        {false, 16777217,
         "ipDocGetPage: pageNum (0): page index 16777217 (indices from 0 to 16777216)"},
        {true, 98,
         "ipDocGetPage: pageNum (99): page index 98 of a document of 1 page (indices from 0)"},
        {true, 1,
         "ipDocGetPage: pageNum (2): page index 1 of a document of 1 page (indices from 0)"},
        {true, -1,
         "ipDocGetPage: pageNum (0): page index -1 of a document of 1 page (indices from 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.bound && !m_doc->libraryDoc) {
            BindOnePage();
        }
        mvtClearError();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, ipPageCreate(m_doc, c.index));
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
        EXPECT_EQ(MVT_ERR_RANGE, mvtGetError());
        EXPECT_STREQ(c.message, mvtCurrentErrorRecord()->message);
    }
    // The page it has is made, and the refusals left no record in the page table.
    EXPECT_EQ(m_page, ipPageCreate(m_doc, 0));
    EXPECT_EQ(1, m_doc->pageCount);
}

TEST_F(PageRecordErrors, AFailedPageReadFillsTheErrorRecordAndPrintsNothing) {
    // A record made before the binding, for a page the document then lacks: its read fails.
    IPPage* missing = ipPageCreate(m_doc, 5);
    ASSERT_NE(nullptr, missing);
    BindOnePage();
    mvtClearError();
    std::int32_t status = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, ipPageMakeGalleys(missing, &status));
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(MVT_ERR_INVALID, status);
    EXPECT_EQ(MVT_ERR_INVALID, mvtGetError());
    EXPECT_STREQ("The page does not exist: page 6 of 1", mvtCurrentErrorRecord()->message);
    // The page that exists reads.
    EXPECT_NE(nullptr, ipPageMakeGalleys(m_page, &status));
    EXPECT_EQ(0, status);
}

// A galley whose making meets a damaged object (here the glyph of a Type 3 font that does not
// parse): the library's error goes into the engine's error record instead of out of the call,
// and the lines it had made give their memory back (the sanitizer build sees a leak).
TEST_F(PageRecordErrors, ADamagedObjectMetWhileAGalleyIsMadeFillsTheErrorRecord) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                  "/Resources << /Font << /T3 5 0 R >> >> >>");
    pdf.AddStream(4, "", "BT /T3 12 Tf 10 100 Td (abab) Tj 0 -20 Td (ba) Tj ET");
    pdf.AddObject(5,
                  "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 "
                  "0 0.001 0 0] /CharProcs << /a 6 0 R /b 6 0 R >> /Encoding << /Differences [97 "
                  "/a /b] >> /FirstChar 97 /LastChar 98 /Widths [500 500] /Resources << >> >>");
    pdf.AddObject(6, "<4g>");
    pdf.WriteXRefTable("/Root 1 0 R");
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc(TestSupport::OpenDoc(pdf.Bytes()))));
    mvtClearError();
    std::int32_t status = 0;
    IPVisGroup* galleys = nullptr;
    EXPECT_NO_THROW(galleys = ipPageMakeGalleys(m_page, &status));
    EXPECT_EQ(nullptr, galleys);
    EXPECT_EQ(MVT_ERR_INVALID, status);
    EXPECT_EQ(MVT_ERR_INVALID, mvtGetError());
}

}  // namespace
}  // namespace qel
