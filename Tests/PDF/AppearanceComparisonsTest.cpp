#include <gtest/gtest.h>

#include <string>

#include "PDF/Annots/Annot.h"
#include "PDF/Annots/AppearanceComparisons.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FormTestSupport.h"
#include "Tests/PDF/FreeTextTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using testing::MakeAppearanceDoc;
using testing::ObjNum;

class AppearanceComparisons : public StandardFontsTest {};

SDF::Obj* Widget(PDFDoc& doc, const char* name, const char* da) {
    SDF::Obj* widget = testing::Fields(doc)->PushBack(testing::Node(doc, name));
    widget->PutName("Type", "Annot");
    widget->PutName("Subtype", "Widget");
    widget->PutName("FT", "Tx");
    widget->PutRect("Rect", 0, 0, 100, 20);
    if (da != nullptr) {
        widget->PutString("DA", da);
    }
    return widget;
}

TEST_F(AppearanceComparisons, WidgetDAsCompareByTheirGraphicsState) {
    PDFDoc doc;
    SDF::Obj* page = Widget(doc, "a", "/Helv 12 Tf 0 g");
    struct Case {
        const char* incoming;
        bool same;
    };
    const Case cases[] = {
        {"/Helv 12 Tf 0 g", true},       {"/Helv 12.004 Tf 0 g", true},
        {"/Helv 12.01 Tf 0 g", false},   {"/Helv 12 Tf 0.004 g", true},
        {"/Helv 12 Tf 1 0 0 rg", false}, {"/Helv 12 Tf 0 g 2 Tr", false},
        {"/Cour 12 Tf 0 g", false},      {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming != nullptr ? c.incoming : "none");
        EXPECT_EQ(c.same, CompareWidgetDA(page, Widget(doc, "b", c.incoming)));
    }
    EXPECT_TRUE(CompareWidgetDA(Widget(doc, "c", nullptr), Widget(doc, "d", nullptr)));
    // A DA font found in no resources is a fallback name, which matches "Helvetica".
    EXPECT_TRUE(
        CompareWidgetDA(Widget(doc, "e", "/Xyz 12 Tf 0 g"), Widget(doc, "f", "/Helv 12 Tf 0 g")));
}

TEST_F(AppearanceComparisons, DefaultStylesCompareByTheirResolvedValues) {
    auto doc = MakeAppearanceDoc({
        {4, "<< /Subtype /FreeText /DS (font: Helvetica 12pt; color: #FF0000; text-align:left) >>"},
        {5,
         "<< /Subtype /FreeText /DS (font: Helvetica 12pt; color: #FF0000; text-align:center) >>"},
        {6, "<< /Subtype /FreeText /DS (font: Helvetica 14pt; color: #FF0000; text-align:left) >>"},
        {7, "<< /Subtype /FreeText /DS (font: Helvetica 12pt; color: #FE0000; text-align:left) >>"},
        {8, "<< /Subtype /FreeText /DS (font: Helvetica 12pt; color: #00FF00; text-align:left) >>"},
        {9, "<< /Subtype /FreeText >>"},
    });
    SDF::Obj* page = ObjNum(*doc, 4);
    EXPECT_TRUE(CompareDefaultStyles(page, ObjNum(*doc, 4)));
    EXPECT_TRUE(CompareDefaultStyles(page, ObjNum(*doc, 5)));
    EXPECT_FALSE(CompareDefaultStyles(page, ObjNum(*doc, 6)));
    // #FE0000 is within 0.006 of the page's red; green is not.
    EXPECT_TRUE(CompareDefaultStyles(page, ObjNum(*doc, 7)));
    EXPECT_FALSE(CompareDefaultStyles(page, ObjNum(*doc, 8)));
    EXPECT_FALSE(CompareDefaultStyles(page, ObjNum(*doc, 9)));
}

TEST_F(AppearanceComparisons, FingerprintsOfDrawings) {
    const std::string box = "/BBox [0 0 10 10]";
    auto doc = MakeAppearanceDoc(
        {{10, testing::Type1Font("Helvetica")}},
        {{20, {box, "0 0 1 rg 0 0 5 5 re f"}},
         {21, {box + " /Matrix [2 0 0 2 0 0]", "0 0 1 rg 0 0 5 5 re f"}},
         {22, {box, "[2 1] 0 d 0 0 5 5 re S"}},
         {23, {box + " /Resources << /XObject << /X 23 0 R >> >>", "/X Do"}},
         {24, {box + " /Resources << /XObject << /I 30 0 R >> >>", "/I Do"}},
         {25, {box + " /Resources << /Font << /F 10 0 R >> >>", "BT /F 9.0000001 Tf (a) Tj ET"}},
         {26, {box + " /Resources << /Font << /F 10 0 R >> >>", "BT /F 9 Tf (a) Tj ET"}},
         {27, {box + " /Resources << /Font << /F 10 0 R >> >>", "BT /F 9.1 Tf (a) Tj ET"}},
         {28, {box + " /Resources << /XObject << /X 20 0 R >> >>", "/X Do"}},
         {29, {box, " "}},
         {30,
          {"/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
           "/BitsPerComponent 8",
           "x"}}});
    const Rect target(0, 0, 10, 10);
    AppearanceFingerprint fingerprint;
    auto bytes_of = [&](std::uint32_t stream) {
        EXPECT_TRUE(fingerprint.Read(ObjNum(*doc, stream), target)) << stream;
        return fingerprint.GetBytes();
    };
    // The same drawing fitted to the same target, also through a form of its own.
    EXPECT_EQ(bytes_of(20), bytes_of(21));
    EXPECT_EQ(bytes_of(20), bytes_of(28));
    EXPECT_NE(bytes_of(20), bytes_of(25));
    // "%f" keeps six decimals of the font size.
    EXPECT_EQ(bytes_of(25), bytes_of(26));
    EXPECT_NE(bytes_of(26), bytes_of(27));
    // A form that contains itself is not read again.
    EXPECT_EQ(bytes_of(29), bytes_of(23));
    for (const std::uint32_t refused : {22u, 24u}) {
        EXPECT_FALSE(fingerprint.Read(ObjNum(*doc, refused), target)) << refused;
    }
    EXPECT_FALSE(fingerprint.Read(nullptr, target));
}

TEST_F(AppearanceComparisons, PageAppearanceAgainstTheRegeneratedOne) {
    auto doc = MakeAppearanceDoc(
        {{4,
          "<< /Type /Annot /Subtype /Widget /FT /Tx /T (w) /V (value) /Rect [0 0 100 20] "
          "/DA (/Helv 12 Tf 0 g) /P 3 0 R >>"},
         {5, "<< >>"}},
        {}, "[4 0 R]");
    SDF::Obj* widget = ObjNum(*doc, 4);
    SDF::Obj* record = ObjNum(*doc, 5);
    // No appearance on either side.
    EXPECT_TRUE(CompareAppearancePresence(widget, record));
    Annot(widget).RefreshAppearanceWithDefaults();
    ASSERT_NE(nullptr, Annot(widget).GetNormalAppearance());
    // Regenerated into a stream of the widget's own document, the drawing is the same.
    EXPECT_TRUE(AppearanceMatchesRegenerated(widget, nullptr, doc.Get()));
    // The widget generator cannot draw into another document: a new scratch document gives
    // nothing to compare with, so /AP without "Aprefs" counts as different.
    EXPECT_FALSE(CompareAppearancePresence(widget, record));

    // A drawing the generator does not make.
    SDF::Obj* dashed = Annot(widget).GetNormalAppearance();
    const std::string content = "[3 1] 0 d 0 0 10 10 re S";
    dashed->SetStreamData(reinterpret_cast<const std::uint8_t*>(content.data()), content.size(),
                          nullptr);
    EXPECT_FALSE(AppearanceMatchesRegenerated(widget, nullptr, doc.Get()));

    // A type outside the fingerprinted ones never matches.
    auto other =
        MakeAppearanceDoc({{4, "<< /Subtype /FreeText /Rect [0 0 10 10] /AP << /N 20 0 R >> >>"},
                           {5, "<< /Subtype /FreeText /Aprefs [] >>"},
                           {6, "<< /Subtype /FreeText >>"}},
                          {{20, {"/BBox [0 0 10 10]", "0 0 5 5 re f"}}});
    EXPECT_FALSE(CompareAppearancePresence(ObjNum(*other, 4), ObjNum(*other, 6)));
    EXPECT_TRUE(CompareAppearancePresence(ObjNum(*other, 4), ObjNum(*other, 5)));
    EXPECT_FALSE(CompareAppearancePresence(ObjNum(*other, 6), ObjNum(*other, 5)));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
