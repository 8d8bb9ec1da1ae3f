// Pages with a part that is not what it claims to be, read into galleys and written back without
// an edit: the part is skipped with a warning and the rest of the page comes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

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
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace {

using UnreadableParts = testing::EngineFixture;

TEST_F(UnreadableParts, APageWithAPartThatCannotBeReadIsWrittenBack) {
    struct Case {
        const char* what;
        std::string font;     // object 5, the font F1
        std::string content;  // before the page's text
        std::string warning;  // the warning the part gives, or empty
    };
    std::string widths;
    for (int i = 32; i <= 126; ++i) {
        widths += " 500";
    }
    const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    const Case cases[] = {
        // Writers put font names in legacy code pages (here Shift-JIS), which are not UTF-8.
        {"a font name that is not UTF-8",
         "<< /Type /Font /Subtype /Type1 /BaseFont /#82l#82r#96#BE#92#A9 /FirstChar 32 "
         "/LastChar 126 /Widths [" +
             widths + "] /FontDescriptor 7 0 R >>",
         "", ""},
        // A form XObject that is a dictionary without data.
        {"a form that is not a stream", helvetica, "q /X1 Do Q ",
         "The form XObject is not a stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                      "/Resources << /Font << /F1 5 0 R >> /XObject << /X1 6 0 R >> >> >>");
        pdf.AddStream(4, "", c.content + "BT /F1 12 Tf 20 100 Td (Hello world) Tj ET");
        pdf.AddObject(5, c.font);
        pdf.AddObject(6, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>");
        pdf.AddObject(7,
                      "<< /Type /FontDescriptor /FontName /#82l#82r#96#BE#92#A9 /FontFamily "
                      "<826C8272> /Flags 32 /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent "
                      "800 /Descent -200 /CapHeight 700 /StemV 80 >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        const std::string bytes = pdf.Bytes();
        auto* library = new PDF::PDFDoc(TestSupport::OpenDoc(bytes));
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        ASSERT_EQ(0, ipBindingCreate(m_doc, library));
        m_page = ipPageCreate(m_doc, 0);

        TestSupport::WarningRecorder warnings;
        std::int32_t status = 0;
        ipPageMakeGalleys(m_page, &status);
        ASSERT_EQ(0, status);
        ASSERT_EQ(0, ipPagePrepareInjection(m_page));
        PDF::RewritePageContent(library->GetPage(1), *m_page->injector);
        if (!c.warning.empty()) {
            bool warned = false;
            for (const TestSupport::RecordedWarning& w : warnings.Get()) {
                warned = warned || w.message == c.warning;
            }
            EXPECT_TRUE(warned);
        }

        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        library->Save(data, size, 0, nullptr);
        TestSupport::TempFolder folder;
        const std::string path = folder.At("written.pdf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
        EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", output)) << output;
        EXPECT_NE(std::string::npos, output.find("Hello world")) << output;
    }
}

}  // namespace
}  // namespace qel
