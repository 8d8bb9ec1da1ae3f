// The page utilities that live with page import: new empty pages and the extent of masked
// images.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PDF/Image/Image.h"
#include "PDF/Pages/Create.h"
#include "PDF/Pages/Import.h"
#include "PDF/Rect.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/Name.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/PDF/ImportTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using testing::ObjNum;
using testing::WrittenValue;

// A page made this way is an indirect object of the document but hangs in no page tree: its
// dictionary has no /Parent, and a caller has to add it to the tree.
TEST(ImportPageUtilities, PageCreateMakesAnUnlinkedLetterPage) {
    RefCountedPtr<SDF::SDFLinarDoc> doc = SDF::SDFDoc::CreateNew();
    SDF::Obj* page = PageCreate(*doc, Rect(0, 0, 612, 792));
    ASSERT_TRUE(page->IsIndirect());
    // The whole written dictionary is compared, so an extra key such as /Parent fails the test
    // just as a missing one does.
    EXPECT_EQ(
        "<</MediaBox[0 0 612 792]/Resources<</ProcSet[/PDF /Text /ImageB /ImageC /ImageI]>>"
        "/Type/Page>>",
        WrittenValue(page));
}

// The extent is the larger of image and mask when one covers the other in both directions: 10 x 20
// with a 20 x 40 mask gives 20 x 40, and with a 5 x 10 mask it stays 10 x 20. With 30 x 10 neither
// covers the other, so the call returns false and writes nothing.
TEST(ImportPageUtilities, MaskedExtentCoversImageAndMask) {
    struct Case {
        const char* mask_entry;
        // True alone does not promise an extent: the colour key case returns true with both
        // outputs still -1.
        bool result;
        std::int32_t width;
        std::int32_t height;
    };
    // The image is 10 x 20; outputs start at -1 so that untouched ones show.
    const Case cases[] = {
        {"", false, -1, -1},
        {"/SMask 4 0 R", true, 20, 40},              // twice as large both ways
        {"/Mask 5 0 R", true, 10, 20},               // smaller both ways
        {"/Mask [1 2]", true, -1, -1},               // colour key: no extent
        {"/SMask 6 0 R", false, -1, -1},             // wider but lower
        {"/SMask 4 0 R /Mask 6 0 R", true, 20, 40},  // the soft mask goes first
        {"/SMask 7 0 R", true, 20, 40},              // a mask image stream
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask_entry);
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
        pdf.AddObject(
            3, std::string("<< /Subtype /Image /Width 10 /Height 20 ") + c.mask_entry + " >>");
        // Objects 4 to 6 are plain dictionaries without stream data; object 7 repeats the size of
        // object 4 as a real stream, so both must give the same extent.
        pdf.AddObject(4, "<< /Subtype /Image /Width 20 /Height 40 >>");
        pdf.AddObject(5, "<< /Subtype /Image /Width 5 /Height 10 >>");
        pdf.AddObject(6, "<< /Subtype /Image /Width 30 /Height 10 >>");
        pdf.AddObject(7,
                      "<< /Subtype /Image /Width 20 /Height 40 /Length 0 >>\nstream\n\nendstream");
        pdf.WriteXRefTable("/Root 1 0 R");
        RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
        std::int32_t width = -1;
        std::int32_t height = -1;
        EXPECT_EQ(c.result, Image(ObjNum(*doc, 3)).GetMaskedExtent(width, height));
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
    }
}

TEST(ImportPageUtilities, CollectRemappableActionTakesGoToAndRenditionActions) {
    const RefCountedPtr<SDF::SDFDoc> doc =
        TestSupport::OpenDoc(TestSupport::MakePdf({{1, "<</Type/Catalog>>"},
                                                   {2, "<</S/GoTo/D[0/Fit]>>"},
                                                   {3, "<</Subtype/Widget/A 2 0 R>>"},
                                                   {4, "<</Subtype/Widget/A<</S/Rendition>>>>"},
                                                   {5, "<</Subtype/Widget/A[0/Fit]>>"},
                                                   {6, "<</Subtype/Widget/A<</S/URI/URI(x)>>>>"},
                                                   {7, "<</Subtype/Widget/A 9 0 R>>"},
                                                   {8, "<</Subtype/Widget>>"},
                                                   {10, "<</Subtype/Widget/A 5>>"}},
                                                  "/Root 1 0 R"),
                             false);
    // Widgets 5 and 10 hold an array and a number under /A, not action dictionaries, and are
    // collected all the same. A URI action, a reference to object 9, which the file does not
    // define, and a missing /A add nothing.
    const struct {
        std::uint32_t widget;
        bool collected;
    } cases[] = {{3, true}, {4, true}, {5, true}, {6, false}, {7, false}, {8, false}, {10, true}};
    for (const auto& c : cases) {
        SDF::Obj* widget = doc->GetEntryOrNull(c.widget)->GetDirectObj(true);
        // A fresh set for each widget keeps the expected size at 0 or 1.
        SDF::ObjSet actions;
        CollectRemappableAction(widget, actions);
        // This must stop the test on a mismatch, since dereferencing begin() of an empty set below
        // would be undefined.
        ASSERT_EQ(c.collected ? 1u : 0u, actions.size()) << c.widget;
        if (c.collected) {
            // Pointers are compared: the set has to hold the very object found under the widget's
            // /A, not an equal copy.
            EXPECT_EQ(widget->FindObj(SDF::Name("A")), *actions.begin());
        }
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
