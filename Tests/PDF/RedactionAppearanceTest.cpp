/*
 * Refreshes the appearances of redaction annotations and checks the content streams that result,
 * as text and by object identity. Each test builds a small document from literal dictionaries,
 * runs Refresh on an annotation by its object number, then reads the mark from AP/N and the
 * overlay form from RO. The numbers in the expected strings follow from each annotation's Rect,
 * border width, quad points and text. Refresh has to come before the reads, because they look at
 * what it leaves in the dictionaries.
 */
#include <gtest/gtest.h>

#include <string>

#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "SDF/DictIterator.h"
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
class RedactionAppearance : public StandardFontsTest {
    testing::ScopedTextLayoutFake m_layout;
};

void Refresh(SDF::Obj* annot) {
    // The Annot is a temporary handle: the result lands in the annotation's own dictionary, where
    // the tests look for it afterwards.
    Annot(annot).RefreshAppearanceWithDefaults();
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(RedactionAppearance, MarkOutlinesAndOverlayFillsTheAreas) {
    auto doc = MakeAppearanceDoc(
        {{4, "<< /Subtype /Redact /Rect [10 10 110 30] /C [1 0 0] /IC [0 0 1] /BS << /W 2 >> >>"},
         {5,
          "<< /Subtype /Redact /Rect [0 0 10 10] /C [1 0 0] /IC [0 0 1] "
          "/QuadPoints [10 30 60 30 10 10 60 10 70 90 90 90 70 60 90 60] >>"},
         {6,
          "<< /Subtype /Redact /Rect [10 10 110 30] /C [1 0 0] /IC [0 0 1] /BS << /W 2 >> "
          "/QuadPoints [10 30 60] >>"}},
        {}, "[4 0 R 5 0 R 6 0 R]");
    SDF::Obj* plain = ObjNum(*doc, 4);
    Refresh(plain);
    const std::string mark = StreamBytes(plain->FindObjWithPath("AP/N"));
    // The outline is moved in by half the border width so that the stroke stays inside Rect: with
    // W 2 the corner 10 becomes 10 + 1 = 11, and the size 100 by 20 becomes 98 by 18.
    EXPECT_NE(std::string::npos, mark.find("11 11 98 18 re")) << mark;
    EXPECT_EQ(1u, Count(mark, " re")) << mark;
    SDF::Obj* overlay = plain->FindObj(SDF::Name("RO"));
    ASSERT_NE(nullptr, overlay);
    // Pointers are compared, so one form must serve as RO, rollover and down appearance, not three
    // equal copies.
    EXPECT_EQ(overlay, plain->FindObjWithPath("AP/R"));
    EXPECT_EQ(overlay, plain->FindObjWithPath("AP/D"));
    const std::string filled = StreamBytes(overlay);
    EXPECT_NE(std::string::npos, filled.find("10 10 100 20 re")) << filled;
    EXPECT_NE(std::string::npos, filled.find("0 0 1 rg")) << filled;
    // The form is drawn in page coordinates, and the matrix takes the corner 10 10 to the origin.
    EXPECT_EQ("[1 0 0 1 -10 -10]", EntryOf(overlay, "Matrix"));

    SDF::Obj* quads = ObjNum(*doc, 5);
    Refresh(quads);
    // Sixteen numbers make two quadrilaterals of eight, so both streams hold two rectangles.
    EXPECT_EQ(2u, Count(StreamBytes(quads->FindObjWithPath("AP/N")), " re"));
    EXPECT_EQ(2u, Count(StreamBytes(quads->FindObj(SDF::Name("RO"))), " re"));
    // Rect was 0 0 10 10, smaller than the quads that reach to x 90 and y 90, so the refresh must
    // widen it around them.
    const Rect grown = Annot(quads).GetRect();
    EXPECT_LE(grown.m_x1, 0);
    EXPECT_GE(grown.m_x2, 90);
    EXPECT_GE(grown.m_y2, 90);

    // Quad points that hold no quadrilateral mark the rectangle, as no quad points do.
    SDF::Obj* damaged = ObjNum(*doc, 6);
    Refresh(damaged);
    const std::string damaged_mark = StreamBytes(damaged->FindObjWithPath("AP/N"));
    EXPECT_NE(std::string::npos, damaged_mark.find("11 11 98 18 re")) << damaged_mark;
    const std::string damaged_fill = StreamBytes(damaged->FindObj(SDF::Name("RO")));
    EXPECT_NE(std::string::npos, damaged_fill.find("10 10 100 20 re")) << damaged_fill;
    testing::ExpectCheckedAndDrawn(*doc, "redaction-appearance");
}

TEST_F(RedactionAppearance, OverlayTextRepeatedOrInTheAnnotationColour) {
    auto doc = MakeAppearanceDoc(
        {{4,
          "<< /Subtype /Redact /Rect [0 0 100 20] /OverlayText (ab) /Repeat true "
          "/DA (0 0 1 RG /Helv 10 Tf) >>"},
         {5, "<< /Subtype /Redact /Rect [0 0 100 20] /C [1 0 0] /OverlayText (Gone) >>"},
         {6, "<< /Subtype /Redact /Rect [0 0 100 20] /RO 7 0 R >>"},
         {8,
          "<< /Subtype /Redact /Rect [0 0 100 20] /OverlayText (x) /Repeat true "
          "/DA (/Helv 0 Tf) >>"},
         {9,
          "<< /Subtype /Redact /Rect [0 0 100 20] /OverlayText (x) /Repeat true "
          "/DA (/Helv -3 Tf) >>"},
         {10,
          "<< /Subtype /Redact /Rect [0 0 100 20] /OverlayText (ab) /Repeat true "
          "/DA (/Helv 0.01 Tf) >>"}},
        {{7, {"/BBox [0 0 100 20]", "0 0 1 1 re f"}}}, "[4 0 R 5 0 R 6 0 R 8 0 R 9 0 R 10 0 R]");
    // The overlay forms' drawing and the length of the first string it shows.
    const auto repeated_text = [&](std::uint32_t annot, std::size_t& length) {
        Refresh(ObjNum(*doc, annot));
        SDF::Obj* form =
            ObjNum(*doc, annot)->FindObj(SDF::Name("RO"))->FindObjWithPath("Resources/XObject");
        // The repeated text is drawn in forms nested in the overlay, so the streams of all its
        // XObjects are joined before the search.
        std::string drawn;
        if (SDF::ObjIsDict(form)) {
            for (SDF::DictIterator it = form->DictBegin(); it.HasNext(); it.Next()) {
                drawn += StreamBytes(form->FindObj(*it.Key()));
            }
        }
        const std::size_t open = drawn.find('(');
        const std::size_t close = drawn.find(')', open);
        length = close == std::string::npos ? 0 : close - open - 1;
        return drawn;
    };
    std::size_t length = 0;
    const std::string drawn = repeated_text(4, length);
    EXPECT_GE(length, 160u) << drawn;
    // The DA string sets its colour with RG, the stroking operator, yet the text must be filled
    // with that colour, hence rg.
    EXPECT_NE(std::string::npos, drawn.find("0 0 1 rg")) << drawn;

    SDF::Obj* plain = ObjNum(*doc, 5);
    Refresh(plain);
    const std::string overlay = StreamBytes(plain->FindObj(SDF::Name("RO")));
    EXPECT_NE(std::string::npos, overlay.find("12 Tf")) << overlay;
    EXPECT_NE(std::string::npos, overlay.find("1 0 0 rg")) << overlay;
    EXPECT_NE(std::string::npos, overlay.find("(Gone)")) << overlay;

    // An overlay form that exists is kept.
    SDF::Obj* kept = ObjNum(*doc, 6);
    Refresh(kept);
    EXPECT_EQ(ObjNum(*doc, 7), kept->FindObj(SDF::Name("RO")));
    EXPECT_EQ(ObjNum(*doc, 7), kept->FindObjWithPath("AP/R"));
    EXPECT_EQ(ObjNum(*doc, 7), kept->FindObjWithPath("AP/D"));
    EXPECT_NE(nullptr, kept->FindObjWithPath("AP/N"));

    // A DA size of 0 (or less) repeats the text as for 12 points: 111 characters are asked
    // for, so "x" doubles to 127 (at 10 points it would be 255). A tiny size asks for billions,
    // and the text stops growing before it passes 100,000 characters.
    struct Repeat {
        std::uint32_t annot;
        std::size_t least;
        std::size_t most;
    };
    // A step that joins the text to itself with one character between takes n to 2n + 1: 1, 3, 7,
    // 15, 31, 63, 127. From the two characters of (ab) the same steps end at 98303, since the
    // next, 196607, would pass the limit. The lower bound of 50000 holds because a text shorter
    // than half the limit could still double.
    const Repeat repeats[] = {{8, 127, 127}, {9, 127, 127}, {10, 50000, 100000}};
    for (const Repeat& r : repeats) {
        SCOPED_TRACE(r.annot);
        repeated_text(r.annot, length);
        EXPECT_GE(length, r.least);
        EXPECT_LE(length, r.most);
    }
    testing::ExpectCheckedAndDrawn(*doc, "redaction-overlay");
}

}  // namespace
}  // namespace PDF
}  // namespace qel
