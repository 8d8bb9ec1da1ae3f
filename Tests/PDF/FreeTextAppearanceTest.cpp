#include <gtest/gtest.h>

#include <string>

#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/RefreshOptions.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FreeTextTestSupport.h"
#include "Tests/PDF/TextLayoutFake.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAppearanceDoc;
using testing::ObjNum;

// Annotation text is laid out by a fake of the layout library.
class FreeTextAppearance : public StandardFontsTest {
    testing::ScopedTextLayoutFake m_layout;
};

std::string Refresh(SDF::Obj* annot, bool background_only = false) {
    RefreshOptions options;
    if (background_only) {
        options.MarkKeySet("BackgroundOnly", 14);
        options.GetOptions().PutBool(StringRef("BackgroundOnly"), true);
    }
    Annot(annot).RefreshAppearance(options);
    return StreamBytes(annot->FindObjWithPath("AP/N"));
}

TEST_F(FreeTextAppearance, BoxBorderAndTextAtTheTop) {
    auto doc = MakeAppearanceDoc(
        {{4,
          "<< /Subtype /FreeText /Rect [10 10 110 60] /C [1 1 0] /DA (0 0 1 rg /Helv 10 Tf) "
          "/BS << /W 2 >> /Contents (Hello) >>"},
         {5, "<< /Subtype /FreeText /Rect [10 10 110 60] /C [1 1 0] /Contents (Hello) >>"},
         {6, "<< /Subtype /FreeText /Rect [10 10 110 60] /DA (/Helv 10 Tf) /BS << /W 0 >> >>"},
         {7,
          "<< /Subtype /FreeText /Rect [10 10 110 60] /RD [49 0 49 0] /BS << /W 3 >> "
          "/AP << /N 20 0 R >> /Contents (x) >>"}},
        {{20, {"/BBox [0 0 100 50]", "0 0 1 1 re f"}}}, "[4 0 R 5 0 R 6 0 R 7 0 R]");
    const std::string drawn = Refresh(ObjNum(*doc, 4));
    EXPECT_NE(std::string::npos, drawn.find("1 1 0 rg")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("11 11 98 48 re")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("(Hello)")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("0 0 1 rg")) << drawn;
    EXPECT_EQ("font: Helvetica 10.00pt; color: rgb(0,0,255)",
              ObjNum(*doc, 4)->FindObj(SDF::Name("DS"))->GetAsPDFText());

    // BackgroundOnly writes the box alone.
    const std::string background = Refresh(ObjNum(*doc, 5), true);
    EXPECT_NE(std::string::npos, background.find(" re")) << background;
    EXPECT_EQ(std::string::npos, background.find("BT")) << background;

    // No /C and no border: nothing of the box; no text either, but /DS is written.
    const std::string empty = Refresh(ObjNum(*doc, 6));
    EXPECT_EQ(std::string::npos, empty.find(" re")) << empty;
    EXPECT_EQ(std::string::npos, empty.find("BT")) << empty;
    EXPECT_TRUE(ObjNum(*doc, 6)->HasKey("DS"));

    // An inner rectangle narrower than the border keeps the old appearance.
    SDF::Obj* narrow = ObjNum(*doc, 7);
    Refresh(narrow);
    EXPECT_EQ(ObjNum(*doc, 20), narrow->FindObjWithPath("AP/N"));
    EXPECT_EQ("0 0 1 1 re f", StreamBytes(ObjNum(*doc, 20)));
    testing::ExpectCheckedAndDrawn(*doc, "free-text-appearance");
}

// With an inner rectangle, the border is stroked on it shrunk by half the border width, so
// that the whole stroke stays inside it.
TEST_F(FreeTextAppearance, TheBorderStaysInsideTheInnerRectangle) {
    auto doc =
        MakeAppearanceDoc({{4,
                            "<< /Subtype /FreeText /Rect [0 0 100 50] /RD [10 10 10 10] /C [1 0 0] "
                            "/BS << /W 2 >> /DA (/Helv 10 Tf) /Contents (In) >>"}},
                          {}, "[4 0 R]");
    const std::string drawn = Refresh(ObjNum(*doc, 4));
    EXPECT_NE(std::string::npos, drawn.find("11 11 78 28 re")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("(In)")) << drawn;
    testing::ExpectCheckedAndDrawn(*doc, "free-text-inner-border");
}

TEST_F(FreeTextAppearance, CalloutKneeAndCloudyBox) {
    auto doc = MakeAppearanceDoc(
        {{4,
          "<< /Subtype /FreeText /Rect [0 0 150 60] /RD [50 0 0 0] /IT /FreeTextCallout "
          "/CL [10 10 80 30 40 30] /LE /OpenArrow /DA (1 0 0 rg /Helv 10 Tf) /BS << /W 0 >> "
          "/Contents (Hi) >>"},
         {5,
          "<< /Subtype /FreeText /Rect [10 10 110 60] /C [1 1 1] /BE << /S /C /I 1 >> "
          "/DA (/Helv 10 Tf) /Contents (Cloud) >>"},
         {6,
          "<< /Subtype /FreeText /Rect [0 0 100 50] /RD [10 10 10 10] /IT /FreeTextCallout "
          "/CL [0 25 10.5 25 5 25] /DA (/Helv 10 Tf) /BS << /W 4 >> /Contents (Hi) >>"}},
        {}, "[4 0 R 5 0 R 6 0 R]");
    SDF::Obj* callout = ObjNum(*doc, 4);
    const std::string drawn = Refresh(callout);
    // The knee (80, 30) lies in the box and the end (40, 30) does not: they are swapped, and
    // the line is stroked in the DA's fill colour.
    EXPECT_NE(std::string::npos, drawn.find("80 30 m\r40 30 l\r25 20 l")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("1 0 0 RG")) << drawn;
    // The swap is tested against the text box, the inner rectangle shrunk by half the border
    // width: a knee just inside the inner rectangle but outside the text box stays the knee.
    const std::string unswapped = Refresh(ObjNum(*doc, 6));
    EXPECT_NE(std::string::npos, unswapped.find("5 25 m\r10.5 25 l")) << unswapped;

    SDF::Obj* cloudy = ObjNum(*doc, 5);
    const Rect inner = Annots::FreeText(cloudy).GetInnerRect();
    Refresh(cloudy);
    const Rect grown = Annot(cloudy).GetRect();
    EXPECT_LT(grown.m_x1, 10);
    EXPECT_GT(grown.m_y2, 60);
    EXPECT_TRUE(Annots::FreeText(cloudy).GetInnerRect().IsAlmostEqual(inner));
    EXPECT_NE(std::string::npos, StreamBytes(cloudy->FindObjWithPath("AP/N")).find("(Cloud)"));
    testing::ExpectCheckedAndDrawn(*doc, "free-text-callout");
}

}  // namespace
}  // namespace PDF
}  // namespace qel
