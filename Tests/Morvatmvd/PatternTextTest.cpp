// Text painted with a pattern, read into galleys and written back without an edit, keeps its
// pattern: it does not turn black.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

using PatternText = testing::EngineFixture;

// The counts of red and of black pixels of the page rendered at 72 dpi.
void CountInk(const std::string& path, std::size_t& red, std::size_t& black) {
    std::string output;
    // With -singlefile the image is named path.ppm, without a page number. If the command fails,
    // the ASSERT returns before the counts are written, so the caller has to start them at 0.
    ASSERT_EQ(0, Testing::RunCommand("pdftoppm -r 72 -singlefile " + path + " " + path, output))
        << output;
    std::ifstream image(path + ".ppm", std::ios::binary);
    std::string magic;
    std::size_t width = 0;
    std::size_t height = 0;
    int maximum = 0;
    image >> magic >> width >> height >> maximum;
    // One whitespace byte separates the header from the pixels. Left unread, it would shift the
    // data by a byte and mix up the colour channels.
    image.get();
    std::vector<unsigned char> pixels(width * height * 3);
    image.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    red = black = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        // The thresholds leave a gap between the two colours: a half-covered edge pixel such as
        // (255, 128, 128) counts neither as red nor as black.
        red += pixels[i] > 200 && pixels[i + 1] < 80 && pixels[i + 2] < 80 ? 1 : 0;
        black += pixels[i] < 60 && pixels[i + 1] < 60 && pixels[i + 2] < 60 ? 1 : 0;
    }
}

// Takes the page through the whole round trip without touching a character: galleys are made, the
// content is rewritten through the page's injector, and the saved file is judged by outside tools.
TEST_F(PatternText, PatternFilledTextKeepsItsPattern) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
                  "/Resources << /Font << /F1 5 0 R >> /Pattern << /P0 6 0 R >> >> >>");
    // The fill colour is the pattern P0 when the text is shown, so the letters have no plain
    // colour that could be carried over in its place.
    pdf.AddStream(4, "", "/Pattern cs /P0 scn BT /F1 40 Tf 10 30 Td (HHHH) Tj ET");
    pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>");
    // A red tiling pattern.
    pdf.AddStream(6,
                  "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                  "/XStep 10 /YStep 10 /Resources << >>",
                  "1 0 0 rg 0 0 10 10 re f");
    pdf.WriteXRefTable("/Root 1 0 R");
    const std::string bytes = pdf.Bytes();
    auto* library = new PDF::PDFDoc(TestSupport::OpenDoc(bytes));
    ASSERT_EQ(0, ipBindingCreate(m_doc, library));
    std::int32_t status = 0;
    ASSERT_NE(nullptr, ipPageMakeGalleys(m_page, &status));
    // Has to come before the rewriting, which dereferences the injector of the page.
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(library->GetPage(1), *m_page->injector);
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    library->Save(data, size, 0, nullptr);
    TestSupport::TempFolder folder;
    const std::string path = folder.At("written.pdf");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the tools read it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text)) << text;
    // The letters must still be text; red shapes in their place would pass the pixel counts alone.
    EXPECT_NE(std::string::npos, text.find("HHHH")) << text;
    std::size_t red = 0;
    std::size_t black = 0;
    CountInk(path, red, black);
    // Both counts are needed: a page that lost its text has no black either, and one with a few
    // black letters could still hold enough red.
    EXPECT_GT(red, 500u);
    EXPECT_EQ(0u, black);
}

}  // namespace
}  // namespace qel
