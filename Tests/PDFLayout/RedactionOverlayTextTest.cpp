// The overlay text of a redaction laid out by the layout engine: the overlay appearance, shown
// as the page's annotation and flattened, reads back with pdftotext as the text, inside the area.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "PDF/Annots/Annot.h"
#include "PDF/Annots/RefreshOptions.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/AnnotationTextLayoutScope.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

TEST(RedactionOverlayText, TheOverlayShowsItsTextInsideTheArea) {
    const ScopedAnnotationTextLayout layout;
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [4 0 R] >>");
    pdf.AddObject(4,
                  "<< /Type /Annot /Subtype /Redact /Rect [50 100 350 140] /IC [1 1 0] "
                  "/OverlayText (Withheld by order) /DA (/Helv 12 Tf 0 g) "
                  "/DR << /Font << /Helv 5 0 R >> >> >>");
    pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());

    SDF::Obj* annot = doc->GetXRef().GetEntry(4);
    RefreshOptions options;
    Annot(annot).RefreshAppearance(options);
    SDF::Obj* overlay = annot->FindObj(SDF::Name("RO"));
    ASSERT_NE(nullptr, overlay);
    // Shown as the normal appearance, the overlay is what the flattened page draws.
    annot->FindObj(SDF::Name("AP"))->Put(SDF::Name("N"), overlay);
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("redaction.pdf");
    const std::string flat = folder.At("flat.pdf");
    const std::string listing = folder.At("words.html");
    doc->Save(UString(StringRef(path)), 0, nullptr, "%PDF-1.7");
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("qpdf --flatten-annotations=all " + path + " " + flat, output))
        << output;
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("pdftotext -bbox " + flat + " " + listing, output)) << output;
    const std::string html = TestSupport::ReadFile(listing);

    // Every word of the text, in order, within the area (y down from the 300-point page's top:
    // 160 to 200).
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::string text;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
        SCOPED_TRACE((*it)[5].str());
        text += (text.empty() ? "" : " ") + (*it)[5].str();
        EXPECT_GE(std::stod((*it)[1].str()), 50);
        EXPECT_LE(std::stod((*it)[3].str()), 350);
        EXPECT_GE(std::stod((*it)[2].str()), 160 - 1);
        EXPECT_LE(std::stod((*it)[4].str()), 200 + 1);
    }
    EXPECT_EQ("Withheld by order", text) << html;
}

}  // namespace
}  // namespace PDF
}  // namespace qel
