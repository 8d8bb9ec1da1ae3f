/*
 * Checks where a free text annotation gets its font, size and colours from: the entries /DA, /DS,
 * /DR, /TextColor and /LineColor, and the text drawn in its normal appearance. The tests build
 * small documents in which these sources disagree or are absent, so that each expected value shows
 * which source won. Reading a style can also change the document, since a generated default style
 * is stored in /DS. The later tests survey appearance streams, where the most used font, size and
 * colour make up the style.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PDF/Annots/Annots.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FreeTextTestSupport.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::MakeAppearanceDoc;
using testing::ObjNum;
using testing::Type1Font;

class FreeTextStyle : public StandardFontsTest {};

TEST_F(FreeTextStyle, GeneratedDefaultStyleTakesTheDAFontAndTheTextColour) {
    auto doc = MakeAppearanceDoc(
        {{4, "<< /Subtype /FreeText /Rect [0 0 50 20] /DA (0 0 1 rg /Helv 12 Tf) >>"},
         {5,
          "<< /Subtype /FreeText /Rect [0 0 50 20] /DA (0 0 1 rg /Helv 12 Tf) "
          "/DR << /Font << /Helv 9 0 R >> >> >>"},
         {6, "<< /Subtype /FreeText /Rect [0 0 50 20] /DA (12 Tf) /TextColor [1 0 0] >>"},
         {7, "<< /Subtype /FreeText /Rect [0 0 50 20] /DA (0 g) >>"},
         {8, "<< /Subtype /FreeText /Rect [0 0 50 20] /DS (font: Times 9pt) >>"},
         {9, Type1Font("Arial")}});
    struct Case {
        std::uint32_t annot;
        const char* style;
    };
    // In 4 no /DR is given and /Helv is read as Helvetica; in 5 /DR maps the same name to object
    // 9, so its base font Arial is used. In 6 the /DA has a size but no font name, which gives
    // Helv, and /TextColor sets the colour. In 7 there is no Tf at all: the family is empty and
    // the size 0.
    const Case cases[] = {
        {4, "font: Helvetica 12.00pt; color: rgb(0,0,255)"},
        {5, "font: Arial 12.00pt; color: rgb(0,0,255)"},
        {6, "font: Helv 12.00pt; color: rgb(255,0,0)"},
        {7, "font:  0.00pt; color: rgb(0,0,0)"},
        // An existing /DS is given as it is.
        {8, "font: Times 9pt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annot);
        // Made anew for each case, so that the count below covers one annotation only.
        TestSupport::WarningRecorder warnings;
        const Annots::FreeText annot(ObjNum(*doc, c.annot));
        EXPECT_EQ(c.style, annot.GetOrGenerateDefaultStyle());
        // The call also stores the generated text as the annotation's /DS, though the FreeText
        // object is const.
        EXPECT_EQ(c.style, annot.GetSDFObj()->FindObj(SDF::Name("DS"))->GetAsPDFText());
        // Only the /DA with Tf but no font name warns; the one without any Tf stays silent.
        EXPECT_EQ(c.annot == 6 ? 1u : 0u, warnings.Messages().size());
    }
    EXPECT_EQ("Arial", Annots::FreeText(ObjNum(*doc, 5)).GetFontName());
    EXPECT_EQ("Helvetica", Annots::FreeText(ObjNum(*doc, 4)).GetFontName());
    // A DA without a font name leaves the /DS family.
    EXPECT_EQ("Times", Annots::FreeText(ObjNum(*doc, 8)).GetFontName());
}

TEST_F(FreeTextStyle, TextColourFromTextColorThenStyleThenDA) {
    auto doc = MakeAppearanceDoc(
        {{4, "<< /Subtype /FreeText /TextColor [1 0 0] /DA (0 g /Helv 12 Tf) >>"},
         {5, "<< /Subtype /FreeText /TextColor [] /DS (color: #00FF00) /DA (0 g) >>"},
         {6, "<< /Subtype /FreeText /TextColor [] /DA (0 0 0 1 k) >>"},
         {7, "<< /Subtype /FreeText /DA (0.5 g) /LineColor [0 0 1] >>"}});
    // The second member of the result is the number of components, the first holds their values.
    // Here /TextColor gives red and the grey of /DA is not used.
    auto text = Annots::FreeText(ObjNum(*doc, 4)).GetTextColor();
    EXPECT_EQ(3, text.second);
    EXPECT_EQ(1, text.first.GetAt(0));
    EXPECT_EQ(0, text.first.GetAt(1));
    // An empty /TextColor counts as none, so the colour of /DS comes next: #00FF00 is 0 1 0, not
    // the single grey component of /DA.
    text = Annots::FreeText(ObjNum(*doc, 5)).GetTextColor();
    EXPECT_EQ(3, text.second);
    EXPECT_EQ(1, text.first.GetAt(1));
    // With neither a filled /TextColor nor a /DS, the /DA decides and keeps its own colour space:
    // four components, with black at index 3.
    text = Annots::FreeText(ObjNum(*doc, 6)).GetTextColor();
    EXPECT_EQ(4, text.second);
    EXPECT_EQ(1, text.first.GetAt(3));
    const Annots::FreeText lined(ObjNum(*doc, 7));
    EXPECT_EQ(3, lined.GetLineColor().second);
    EXPECT_EQ(1, lined.GetLineColor().first.GetAt(2));
    EXPECT_EQ(1, lined.GetTextColor().second);
    EXPECT_EQ(0.5, lined.GetTextColor().first.GetAt(0));
    // Without /LineColor the line has one component, so it does not take the three of /TextColor.
    EXPECT_EQ(1, Annots::FreeText(ObjNum(*doc, 4)).GetLineColor().second);
}

// An appearance that draws "Hi" in the subset font at 11.996 points in blue.
const char* const kDrawnText = "BT /F1 11.996 Tf 0 0 1 rg 1 0 0 1 2 4 Tm (Hi) Tj ET";

TEST_F(FreeTextStyle, FontSizeOfDAAndStyleDecidedByTheAppearance) {
    auto doc = MakeAppearanceDoc(
        {{4, "<< /Subtype /FreeText /DA (/Helv 12 Tf) /DS (font-size: 12.05pt) >>"},
         {5, "<< /Subtype /FreeText >>"},
         {6, "<< /Subtype /FreeText /DA (/Helv 0 Tf) /DS (font-size: 9pt) >>"},
         {7,
          "<< /Subtype /FreeText /Rect [0 0 50 20] /DA (/Helv 12 Tf) /DS (font-size: 10pt) "
          "/AP << /N 20 0 R >> >>"},
         {8, "<< /Subtype /FreeText /DA (/Helv 12 Tf) /DS (font-size: 10pt) >>"},
         {9, "<< /Subtype /FreeText /DA (/Helv 12 Tf /) /DS (font-size: 10pt) >>"},
         {10, Type1Font("ABCDEF+Helvetica")}},
        {{20, {"/BBox [0 0 50 20] /Resources << /Font << /F1 10 0 R >> >>", kDrawnText}}});
    struct Case {
        std::uint32_t annot;
        double size;
    };
    // With no appearance to decide, /DS wins over /DA (4 and 8), a /DA size of 0 gives way to /DS
    // (6), and 12 is the default when both are absent (5). In 7 the appearance draws at 11.996 in
    // a box as large as the rectangle, which backs the 12 of /DA against the 10 of /DS.
    const Case cases[] = {{4, 12.05}, {5, 12}, {6, 9}, {7, 12}, {8, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annot);
        EXPECT_DOUBLE_EQ(c.size, Annots::FreeText(ObjNum(*doc, c.annot)).GetFontSize());
    }
}

TEST_F(FreeTextStyle, StyleReadBackFromTheAppearance) {
    auto doc = MakeAppearanceDoc(
        {{4, "<< /Subtype /FreeText /Rect [0 0 100 40] /Q 1 /AP << /N 20 0 R >> >>"},
         {5, "<< /Subtype /FreeText /Rect [0 0 100 40] /DS (font: Times 9pt) >>"},
         {6, "<< /Subtype /Square /Rect [0 0 100 40] /AP << /N 20 0 R >> >>"},
         {10, Type1Font("ABCDEF+Helvetica")}},
        {{20, {"/BBox [0 0 50 20] /Resources << /Font << /F1 10 0 R >> >>", kDrawnText}}});
    std::string style = "unchanged";
    std::string colour = "unchanged";
    SDF::Obj* drawn = ObjNum(*doc, 4);
    // The drawn 11.996 is given as 12, the subset prefix ABCDEF+ is dropped, and /Q 1 becomes the
    // centred alignment. The size is not scaled here, although the rectangle is twice the form's
    // box.
    Annots::FreeText::GetStyleFromAppearance(drawn, true, style, colour);
    EXPECT_EQ("font: Helvetica 12pt;color: #0000FF;text-align:center", style);
    EXPECT_EQ("#0000FF", colour);
    // Scaled by the rectangle over the box: twice the size.
    EXPECT_EQ("font: Helvetica 24pt;color: #0000FF;text-align:center",
              Annots::FreeText::GetAppearanceOrDefaultStyle(drawn));
    // Without an appearance the existing /DS is the answer.
    EXPECT_EQ("font: Times 9pt", Annots::FreeText::GetAppearanceOrDefaultStyle(ObjNum(*doc, 5)));
    style = "unchanged";
    // The square has the same appearance stream, but it is no free text annotation, so the output
    // string is left alone. It was reset above because the first call had overwritten it.
    Annots::FreeText::GetStyleFromAppearance(ObjNum(*doc, 6), true, style, colour);
    EXPECT_EQ("unchanged", style);
}

// An appearance whose forms each place the next one twice, 30 deep, with the text drawn in the
// innermost: the survey enters a bounded number of forms and still finds the text, and among
// sizes and colours counted alike the one first in their order wins (8 points before 12, blue
// before red).
TEST_F(FreeTextStyle, StyleOfAnAppearanceOfFormsPlacedOverAndOver) {
    std::map<std::uint32_t, testing::StreamText> streams;
    // Two placements on each of 30 levels reach the innermost form 2^30 times, over a billion, so
    // a survey without a bound would not end in reasonable time.
    constexpr std::uint32_t kLevels = 30;
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        // Objects 20 to 49 each name the next one as /X; the last of them leads to object 50,
        // which holds the text.
        streams[20 + level] = {"/BBox [0 0 50 20] /Resources << /XObject << /X " +
                                   std::to_string(21 + level) + " 0 R >> >>",
                               "/X Do /X Do"};
    }
    // Each visit draws "Hi" once at 12 points in blue and once at 8 points in red, so sizes and
    // colours tie however often the form is entered.
    streams[20 + kLevels] = {"/BBox [0 0 50 20] /Resources << /Font << /F1 10 0 R >> >>",
                             std::string(kDrawnText) + " BT /F1 8 Tf 1 0 0 rg (Hi) Tj ET"};
    auto doc =
        MakeAppearanceDoc({{4, "<< /Subtype /FreeText /Rect [0 0 50 20] /AP << /N 20 0 R >> >>"},
                           {10, Type1Font("ABCDEF+Helvetica")}},
                          streams);
    std::string style;
    std::string colour;
    Annots::FreeText::GetStyleFromAppearance(ObjNum(*doc, 4), true, style, colour);
    // Size and colour are counted apart: the 8 comes from the red text and the blue from the 12
    // point text.
    EXPECT_EQ("font: Helvetica 8pt;color: #0000FF", style);
}

// The font is the font dictionary drawn with most: two dictionaries of one name count apart.
// Red is drawn first and more often than blue, so red wins whatever the order of the colours.
TEST_F(FreeTextStyle, TheMostUsedFontDictionaryAndColourNameTheStyle) {
    // Times-Roman shows three strings and each Helvetica dictionary two. Counted by name,
    // Helvetica would have four and win. Red stays set across the change from F1 to F2, so it has
    // four strings against three in blue.
    auto doc = MakeAppearanceDoc(
        {{4, "<< /Subtype /FreeText /Rect [0 0 50 20] /AP << /N 20 0 R >> >>"},
         {10, Type1Font("Helvetica")},
         {11, Type1Font("Helvetica")},
         {12, Type1Font("Times-Roman")}},
        {{20,
          {"/BBox [0 0 50 20] /Resources << /Font << /F1 10 0 R /F2 11 0 R /F3 12 0 R >> >>",
           "BT 1 0 0 rg /F1 9 Tf (a) Tj (b) Tj /F2 9 Tf (c) Tj (d) Tj 0 0 1 rg /F3 9 Tf (e) Tj "
           "(f) Tj (g) Tj ET"}}});
    std::string style;
    std::string colour;
    Annots::FreeText::GetStyleFromAppearance(ObjNum(*doc, 4), true, style, colour);
    // The font and the colour come from different text, as no string is drawn in Times-Roman and
    // red.
    EXPECT_EQ("font: Times-Roman 9pt;color: #FF0000", style);
    EXPECT_EQ("#FF0000", colour);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
