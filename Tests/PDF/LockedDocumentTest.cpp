// What a document that is encrypted and still locked allows through the page layer: its page
// count, but neither its page text nor a copy of its pages into another document, until it is
// unlocked.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kText = "Locked page text";

// A one-page file whose page shows kText in Helvetica.
std::string PlainPdf() {
    const std::string content = std::string("BT /F1 12 Tf 20 100 Td (") + kText + ") Tj ET";
    return TestSupport::MakePdf(
        {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
         {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
         {3,
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
          "/Resources << /Font << /F1 5 0 R >> >> >>"},
         {4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                 "\nendstream"},
         {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
        "/Root 1 0 R");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file qpdf encrypts from `plain` with the user password "user" and `options`.
std::string Encrypted(const std::string& plain, const std::string& options,
                      const TestSupport::TempFolder& folder) {
    const std::string in = folder.At("plain.pdf");
    const std::string out = folder.At("locked.pdf");
    std::ofstream(in, std::ios::binary) << plain;
    std::string output;
    const int status = Testing::RunCommand(
        "qpdf --allow-weak-crypto --encrypt user owner " + options + " " + in + " " + out, output);
    EXPECT_TRUE(status == 0 || status == 3) << output;
    return ReadAll(out);
}

// Reads the page's content element by element.
void ReadContent(const Page& page) {
    ElementReader reader;
    reader.Begin(page);
    while (reader.Next() != nullptr) {
    }
    reader.End();
}

// Locked, the document gives its page count, and reading its page content or merging its page
// into another document raises the authorization error (the target keeps its pages); unlocked,
// the merge works, and the merged file shows the page's text.
TEST(LockedDocumentTest, APageOfALockedDocumentIsNeitherReadNorCopiedUntilTheUnlock) {
    for (const char* options : {"256 -- --object-streams=disable", "128 --use-aes=y --",
                                "128 --use-aes=n -- --object-streams=disable"}) {
        SCOPED_TRACE(options);
        const TestSupport::TempFolder folder;
        PDFDoc locked(TestSupport::OpenDoc(Encrypted(PlainPdf(), options, folder)));
        ASSERT_FALSE(locked.GetSDFDoc().IsSecurityInitialized());
        EXPECT_EQ(1, locked.GetPageTreeCount());
        EXPECT_THROW(ReadContent(locked.GetPage(1)), SDF::AuthorizationException);

        PDFDoc merged(TestSupport::OpenDoc(PlainPdf()));
        const std::string message = TestSupport::CaughtMessage(
            [&] { merged.ImportPagesToList({locked.GetPage(1)}, true); });
        EXPECT_NE(std::string::npos,
                  message.find("unlock it (InitStdSecurityHandler or InitSecurityHandler) before "
                               "copying from it"))
            << message;
        EXPECT_EQ(1, merged.GetPageTreeCount());

        ASSERT_TRUE(locked.InitStdSecurityHandler(UString("user")));
        for (const Page& page : merged.ImportPagesToList({locked.GetPage(1)}, true)) {
            merged.PagePushBack(page);
        }
        const std::string path = folder.At("merged.pdf");
        merged.Save(UString(path.c_str()), 0, nullptr);
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
        output.clear();
        EXPECT_EQ(0, Testing::RunCommand("pdftotext -f 2 -l 2 " + path + " -", output));
        EXPECT_NE(std::string::npos, output.find(kText)) << output;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
