// The comment export merged into a page: the XFDF of a page's comments becomes the page's
// highlight, note and status annotations, in a file that independent readers accept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Common/WorkerVarJson.h"
#include "FDF/XFDFMerge.h"
#include "Filters/MemoryFilter.h"
#include "Layout/FlowDocument/Model/CommentExport.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// A null annotation, a missing key and a value that is not a name all give an empty string, so a
// comparison fails with a message instead of reading through a null pointer.
std::string NameOf(SDF::Obj* annot, const char* key) {
    SDF::Obj* value = annot != nullptr ? annot->FindObj(SDF::Name(key)) : nullptr;
    return value != nullptr && value->IsName() ? value->GetName() : std::string();
}

TEST(CommentExportMerge, AResolvedCommentWithAReplyAndAReactionBecomesFourAnnotations) {
    RefCountedPtr<SDF::SDFDoc> sdf = TestSupport::OpenDoc(
        TestSupport::MakePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                              {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                              {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"}},
                             "/Root 1 0 R"));
    PDFDoc doc(sdf);
    // The key 3 ties the areas to the records below. The areas span 4000 to 4800 and 4400 to 5200
    // across, at the same height, so they overlap and merge into 4000 to 5200. At 40 units a point
    // that is 100 to 130 across and 100 to 110 up, the numbers looked for in QuadPoints at the
    // end.
    const Layout::CommentAreaMap areas = {{3, {{4000, 4000, 800, 400}, {4400, 4000, 800, 400}}}};
    const Layout::CommentRecordMap records = {
        {3,
         {ParseJsonToWorkerVar(
              "{\"id\": 3, \"author\": \"Ann\", \"date\": \"45000.5\", \"resolved\": true, "
              "\"plain_text\": \"look\", \"reactions\": [{\"author\": \"Bo\", "
              "\"date\": \"45001\"}]}"),
          ParseJsonToWorkerVar(
              "{\"id\": 4, \"parent\": 3, \"author\": \"Bo\", \"plain_text\": \"seen\"}")}}};
    Filters::MemoryFilter out(4096, false);
    const std::uint32_t written = Layout::ExportCommentAnnotations(areas, records, 1, out);
    // The returned count, not a terminator, sets the length of the text taken from the buffer.
    const std::string xfdf(reinterpret_cast<const char*>(out.GetBuffer()), written);
    MergeXFDFOptions options;
    options.SetForce(true);
    FDF::MergeXFDFText(doc, StringRef(xfdf), options, true);

    Page page = doc.GetPage(1);
    // The loop below reads annotations 1 to 3, so a wrong count ends the test here and prints the
    // XFDF.
    ASSERT_EQ(page.GetNumAnnots(), 4u) << xfdf;
    EXPECT_EQ(NameOf(page.GetAnnot(0), "Subtype"), "Highlight");
    for (std::uint32_t i = 1; i < 4; ++i) {
        EXPECT_EQ(NameOf(page.GetAnnot(i), "Subtype"), "Text") << i;
        // Each note replies to the highlight.
        EXPECT_EQ(page.GetAnnot(i)->FindObj(SDF::Name("IRT")), page.GetAnnot(0)) << i;
    }

    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    sdf->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    // The process id in the name keeps test programs running at the same time from sharing a file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("comment-export-" + std::to_string(getpid()) + ".pdf");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before qpdf opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
    // The page (object 3) names its annotations; the highlight is the first.
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("mutool show " + path.string() + " 3", output)) << output;
    const std::size_t annots = output.find("/Annots [ ");
    ASSERT_NE(annots, std::string::npos) << output;
    // The text searched for is 10 characters long, so this takes what follows it up to the next
    // space: from "/Annots [ 7 0 R" it would take "7", the object number for the next command.
    const std::string first =
        output.substr(annots + 10, output.find(' ', annots + 10) - annots - 10);
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("mutool show " + path.string() + " " + first, output))
        << output;
    // The two overlapping areas are one quadrilateral of eight numbers.
    EXPECT_NE(output.find("/QuadPoints [ 100 110 130 110 100 100 130 100 ]"), std::string::npos)
        << output;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
