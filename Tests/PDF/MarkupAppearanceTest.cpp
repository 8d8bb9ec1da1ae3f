// The appearances that a refresh draws for squares, circles, text markups, carets, links and
// icons: the written operators, the boxes and the entries they change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PDF/Annots/Annots.h"
#include "PDF/Annots/RefreshOptions.h"
#include "SDF/Array.h"
#include "SDF/Obj.h"
#include "SDF/SaveFlags.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;
using testing::WrittenValue;

// The operators and operands of the annotation's normal appearance, one blank between them.
std::string Content(SDF::Obj* annot) {
    std::istringstream in(StreamBytes(Annot(annot).GetNormalAppearance()));
    const std::vector<std::string> tokens{std::istream_iterator<std::string>(in),
                                          std::istream_iterator<std::string>()};
    std::string text;
    for (const std::string& token : tokens) {
        text += (text.empty() ? "" : " ") + token;
    }
    return text;
}

// Refreshes annotation `number` and gives its content.
std::string Refresh(SDF::SDFDoc& doc, std::uint32_t number) {
    SDF::Obj* annot = ObjNum(doc, number);
    Annot(annot).RefreshAppearanceWithDefaults();
    return Content(annot);
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

std::string BBoxOf(SDF::Obj* annot) {
    return EntryOf(Annot(annot).GetNormalAppearance(), "BBox");
}

TEST(MarkupAppearance, SquaresAndCircles) {
    auto doc = MakeAnnotDoc({
        {4, "<< /Subtype /Square /Rect [10 10 110 60] /C [1 0 0] /BS << /W 2 >> >>"},
        {5, "<< /Subtype /Square /Rect [10 10 110 60] /IC [0 0 1] /BS << /W 2 >> >>"},
        {6, "<< /Subtype /Square /Rect [10 10 110 60] /C [1] /IC [0 1 0] /BS << /W 0 >> >>"},
        {7, "<< /Subtype /Square /Rect [10 10 110 60] /C [0 0 0 1] /IC [0.5] >>"},
        {8, "<< /Subtype /Circle /Rect [10 10 14 30] /C [1 0 0] /BS << /W 6 >> >>"},
        {9, "<< /Subtype /Circle /Rect [10 10 30 30] /C [1 0 0] /BS << /W 6 >> >>"},
        {10, "<< /Subtype /Circle /Rect [10 10 30 30] /RD [2 2 2 2] /BS << /W 6 >> >>"},
    });
    // Inset by half the width; the stroked box is the old rectangle, which stays.
    EXPECT_EQ("/G0 gs 1 0 0 RG 2 w [] 0 d 11 11 98 48 re S", Refresh(*doc, 4));
    EXPECT_EQ("[10 10 110 60]", EntryOf(ObjNum(*doc, 4), "Rect"));
    EXPECT_EQ("[0 0 0 0]", EntryOf(ObjNum(*doc, 4), "RD"));
    EXPECT_EQ("[10 10 110 60]", BBoxOf(ObjNum(*doc, 4)));
    // No /C: filled only; width 0: not stroked; both: "B*" with the even-odd rule.
    EXPECT_EQ("/G0 gs 0 0 1 rg 2 w [] 0 d 11 11 98 48 re f*", Refresh(*doc, 5));
    EXPECT_EQ("/G0 gs 0 1 0 rg 0 w [] 0 d 10 10 100 50 re f*", Refresh(*doc, 6));
    EXPECT_EQ("/G0 gs 0 0 0 1 K 0.5 g 1 w [] 0 d 10.5 10.5 99 49 re B*", Refresh(*doc, 7));

    // 4 wide with width 6: the ellipse stays on the rectangle, which grows by 3.
    const std::string narrow = Refresh(*doc, 8);
    EXPECT_EQ("[7 7 17 33]", EntryOf(ObjNum(*doc, 8), "Rect"));
    EXPECT_EQ(0u, narrow.find("/G0 gs 1 0 0 RG 6 w [] 0 d 14 20 m")) << narrow;
    // 20 wide: the ellipse shrinks by 3 instead.
    const std::string wide = Refresh(*doc, 9);
    EXPECT_EQ("[10 10 30 30]", EntryOf(ObjNum(*doc, 9), "Rect"));
    EXPECT_EQ(0u, wide.find("/G0 gs 1 0 0 RG 6 w [] 0 d 27 20 m")) << wide;
    EXPECT_EQ(4u, Count(wide, " c"));
    // With /RD the inner rectangle is drawn as it is; no colour: neither filled nor stroked.
    const std::string inset = Refresh(*doc, 10);
    EXPECT_EQ(0u, inset.find("/G0 gs 6 w [] 0 d 28 20 m")) << inset;
    EXPECT_EQ("h n", inset.substr(inset.size() - 3));
}

TEST(MarkupAppearance, CloudySquareKeepsItsInnerRectangle) {
    auto doc = MakeAnnotDoc({
        {4, "<< /Subtype /Square /Rect [10 10 110 60] /C [1 0 0] /BE << /S /C /I 1 >> >>"},
        {5, "<< /Subtype /Square /Rect [10 10 110 60] >>"},
    });
    const Annots::Square cloudy(ObjNum(*doc, 4));
    const Rect inner = cloudy.GetInnerRect();
    const double outset = cloudy.CloudyBorderOutset(inner);
    EXPECT_GT(outset, 3);
    EXPECT_LT(outset, 5);
    EXPECT_EQ(0, Annots::Square(ObjNum(*doc, 5)).CloudyBorderOutset(Rect(0, 0, 10, 10)));

    const std::string content = Refresh(*doc, 4);
    EXPECT_GT(Count(content, " c"), 20u);
    const Rect grown = cloudy.GetRect();
    EXPECT_LT(grown.m_x1, 10);
    EXPECT_GT(grown.m_y2, 60);
    EXPECT_TRUE(cloudy.GetInnerRect().IsAlmostEqual(inner));
    // The outset of the unstroked cloud, widened as a stroked box is: the clouds' joins are
    // mitred and not axis-aligned, so by half the miter length (limit 10 times width 1).
    EXPECT_NEAR(std::max(grown.m_x2 - 110, grown.m_y2 - 60), outset + 5, 1e-9);
}

TEST(MarkupAppearance, ATargetOfAnotherDocumentTakesTheBox) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Circle /Rect [10 10 14 30] /BS << /W 6 >> >>"}});
    auto other = MakeAnnotDoc({{4, "<< /Length 0 >> stream\nendstream"}});
    SDF::Obj* target = ObjNum(*other, 4);
    RefreshOptions options;
    Annot(ObjNum(*doc, 4)).RefreshAppearance(options, target);
    EXPECT_EQ("[10 10 14 30]", EntryOf(ObjNum(*doc, 4), "Rect"));
    EXPECT_EQ("none", EntryOf(ObjNum(*doc, 4), "RD"));
    EXPECT_EQ("none", EntryOf(ObjNum(*doc, 4), "AP"));
    EXPECT_EQ("[7 7 17 33]", EntryOf(target, "AnnotBBox"));
    EXPECT_EQ("[7 7 17 33]", EntryOf(target, "BBox"));
}

TEST(MarkupAppearance, LineMarks) {
    auto doc = MakeAnnotDoc({
        {4,
         "<< /Subtype /Underline /Rect [0 0 200 200] /C [1 0 0] "
         "/QuadPoints [10 30 110 30 10 20 110 20] >>"},
        {5,
         "<< /Subtype /StrikeOut /Rect [0 0 200 200] /C [0 0 1] /BS << /W 2 >> "
         "/QuadPoints [10 37 110 37 10 30 110 30] >>"},
        {6, "<< /Subtype /Underline /Rect [5 5 20 20] /QuadPoints [1 2 3 4 5 6] >>"},
        {7, "<< /Subtype /Underline /Rect [5 5 20 20] >>"},
        {8,
         "<< /Subtype /Underline /Rect [50 50 60 60] /QuadPoints [10 30 110 30 10 20 110 20] "
         ">>"},
    });
    EXPECT_EQ("/G0 gs 1 0 0 RG 1 w [] 0 d 10 20 m 110 20 l S", Refresh(*doc, 4));
    EXPECT_EQ("[0 0 200 200]", EntryOf(ObjNum(*doc, 4), "Rect"));
    EXPECT_EQ("/G0 gs 0 0 1 RG 2 w [] 0 d 10 33.0 m 110 33.0 l S", Refresh(*doc, 5));
    // Fewer than eight numbers: only the state; no /C: stroked in CMYK black.
    EXPECT_EQ("/G0 gs 0 0 0 1 K 1 w [] 0 d", Refresh(*doc, 6));
    EXPECT_EQ("[5 5 20 20]", EntryOf(ObjNum(*doc, 6), "Rect"));
    // Without /QuadPoints the rectangle is marked along its base.
    EXPECT_EQ("/G0 gs 0 0 0 1 K 1 w [] 0 d 5 5 m 20 5 l S", Refresh(*doc, 7));
    // A rectangle away from the marks grows to hold them, stroke included.
    Refresh(*doc, 8);
    EXPECT_EQ("[9.5 19.5 110.5 60]", EntryOf(ObjNum(*doc, 8), "Rect"));
}

TEST(MarkupAppearance, SquigglyArches) {
    struct Case {
        const char* quad;
        std::size_t arches;
    };
    const Case cases[] = {
        {"[0 10 100 10 0 0 100 0]", 50},                       // P = 2
        {"[0 20 3 20 0 0 3 0]", 2},                            // at least 2
        {"[0 0 10 0 0 0 10 0]", 5},                            // flat: P = 2
        {"[0 0 100 0 100 0.000000001 0 0.000000001]", 10000},  // at most 10,000
    };
    for (const Case& c : cases) {
        auto doc =
            MakeAnnotDoc({{4, std::string("<< /Subtype /Squiggly /Rect [0 0 1 1] /QuadPoints ") +
                                  c.quad + " >>"}});
        const std::string content = Refresh(*doc, 4);
        EXPECT_EQ(c.arches, Count(content, " c")) << c.quad;
        EXPECT_EQ(1u, Count(content, " m")) << c.quad;
    }
    // The first arch bulges below a left-to-right base.
    auto doc = MakeAnnotDoc(
        {{4, "<< /Subtype /Squiggly /Rect [0 0 1 1] /QuadPoints [0 0 10 0 0 0 10 0] >>"}});
    EXPECT_NE(std::string::npos,
              Refresh(*doc, 4).find("0 0 m 0.707107 -0.707107 1.29289 -0.707107 2 0 c"));
}

TEST(MarkupAppearance, Highlights) {
    auto doc = MakeAnnotDoc({
        {4, "<< /Subtype /Highlight /Rect [0 0 1 1] /QuadPoints [10 30 110 30 10 20 110 20] >>"},
        {5,
         "<< /Subtype /Highlight /Rect [0 0 200 200] /C [0 1 0] "
         "/QuadPoints [10 30 110 30 10 20 110 20] >>"},
        {6, "<< /Subtype /Highlight /Rect [0 0 1 1] /QuadPoints [1 2 3] >>"},
    });
    const std::string yellow = Refresh(*doc, 4);
    EXPECT_EQ(0u, yellow.find("/G0 gs 1 1 0 rg 9.7 29.1 m 9.7 20.9 l")) << yellow;
    EXPECT_EQ(" h f", yellow.substr(yellow.size() - 4));
    // Rounded corners: ρ = 0.09 × 10, convex (the curve stays outside the inner corner).
    EXPECT_NE(std::string::npos, yellow.find("9.7 20.4029 10.1029 20 10.6 20 c")) << yellow;
    EXPECT_EQ(4u, Count(yellow, " c"));
    SDF::Obj* resources =
        Annot(ObjNum(*doc, 4)).GetNormalAppearance()->FindObj(SDF::Name("Resources"));
    EXPECT_EQ("/Multiply", WrittenValue(resources->FindObjWithPath("ExtGState/G0/BM")));
    // The rectangle was elsewhere: it becomes the widened quadrilaterals' box.
    EXPECT_EQ("[9.7 20 110.3 30]", EntryOf(ObjNum(*doc, 4), "Rect"));
    EXPECT_EQ("[9.7 20 110.3 30]", BBoxOf(ObjNum(*doc, 4)));
    // A rectangle that overlaps the marks stays.
    EXPECT_EQ(0u, Refresh(*doc, 5).find("/G0 gs 0 1 0 rg 9.7 29.1 m"));
    EXPECT_EQ("[0 0 200 200]", EntryOf(ObjNum(*doc, 5), "Rect"));
    // No quadrilateral: only the state, the rectangle stays.
    EXPECT_EQ("/G0 gs 1 1 0 rg", Refresh(*doc, 6));
    EXPECT_EQ("[0 0 1 1]", EntryOf(ObjNum(*doc, 6), "Rect"));
}

TEST(MarkupAppearance, InvalidHandles) {
    auto doc = MakeAnnotDoc({{4, "[1 2]"}});
    RefreshOptions options;
    SDF::Obj* array = ObjNum(*doc, 4);
    for (const char* file :
         {"PDF/Annots/Highlight", "PDF/Annots/Underline", "PDF/Annots/Squiggly", "PDF/Annots/Link",
          "PDF/Annots/Text", "PDF/Annots/FileAttachment", "PDF/Annots/Sound"}) {
        std::unique_ptr<Annot> handle;
        const std::string name = file;
        if (name.find("Highlight") != std::string::npos) {
            handle = std::make_unique<Annots::Highlight>(array);
        } else if (name.find("Underline") != std::string::npos) {
            handle = std::make_unique<Annots::Underline>(array);
        } else if (name.find("Squiggly") != std::string::npos) {
            handle = std::make_unique<Annots::Squiggly>(array);
        } else if (name.find("Link") != std::string::npos) {
            handle = std::make_unique<Annots::Link>(array);
        } else if (name.find("Text") != std::string::npos) {
            handle = std::make_unique<Annots::Text>(array);
        } else if (name.find("File") != std::string::npos) {
            handle = std::make_unique<Annots::FileAttachment>(array);
        } else {
            handle = std::make_unique<Annots::Sound>(array);
        }
        try {
            handle->RefreshAppearanceImpl(options);
            ADD_FAILURE() << file;
        } catch (const Common::Exception& e) {
            EXPECT_EQ(std::string("Operation on invalid object"), e.GetMessage());
            EXPECT_EQ(name.substr(name.rfind('/') + 1), e.GetFileName());
            EXPECT_EQ("RefreshAppearanceImpl", e.GetFunction());
        }
    }
    // The others return silently.
    Annots::StrikeOut(array).RefreshAppearanceImpl(options);
    Annots::Square(array).RefreshAppearanceImpl(options);
    Annots::Circle(array).RefreshAppearanceImpl(options);
    Annots::Caret(array).RefreshAppearanceImpl(options);
    EXPECT_EQ("[1 2]", WrittenValue(array));
}

TEST(MarkupAppearance, GeometryTooLargeToMeasureDrawsNothing) {
    auto doc = MakeAnnotDoc({
        {4, "<< /Subtype /Square >>"},
        {5, "<< /Subtype /Circle >>"},
        {6, "<< /Subtype /Caret >>"},
        {7, "<< /Subtype /StrikeOut /Rect [0 0 1 1] >>"},
        {8, "<< /Subtype /Highlight /Rect [0 0 1 1] >>"},
        {9, "<< /Subtype /Squiggly /Rect [0 0 1 1] >>"},
    });
    const Rect huge(-1.7e308, 0, 1.7e308, 10);
    for (const std::uint32_t n : {4u, 5u, 6u}) {
        Annot(ObjNum(*doc, n)).SetRect(huge);
        EXPECT_EQ("", Refresh(*doc, n)) << n;
        EXPECT_EQ(nullptr, Annot(ObjNum(*doc, n)).GetNormalAppearance()) << n;
    }
    for (const std::uint32_t n : {7u, 8u, 9u}) {
        SDF::Obj* quads = ObjNum(*doc, n)->PutArray("QuadPoints");
        for (const double v :
             {-1.7e308, 1.7e308, 1.7e308, 1.7e308, -1.7e308, -1.7e308, 1.7e308, -1.7e308}) {
            quads->PushBackNumber(v);
        }
    }
    EXPECT_EQ("/G0 gs 0 0 0 1 K 1 w [] 0 d", Refresh(*doc, 7));
    EXPECT_EQ("/G0 gs 1 1 0 rg", Refresh(*doc, 8));
    EXPECT_EQ("/G0 gs 0 0 0 1 K 1 w [] 0 d", Refresh(*doc, 9));
    EXPECT_EQ("[0 0 1 1]", EntryOf(ObjNum(*doc, 8), "Rect"));
}

TEST(MarkupAppearance, Carets) {
    auto doc = MakeAnnotDoc({
        {4, "<< /Subtype /Caret /Rect [10 10 11 30] >>"},
        {5, "<< /Subtype /Caret /Rect [10 10 30 30] /Sy /P /C [1 0 0] >>"},
        {6, "<< /Subtype /Caret /Rect [10 10 30 30] /Sy /None /C [1 0 0] >>"},
    });
    // 1 wide: grows by 2 and draws in the 4 × 23 inner rectangle, black in CMYK.
    const std::string small = Refresh(*doc, 4);
    EXPECT_EQ("[8 8 13 32]", EntryOf(ObjNum(*doc, 4), "Rect"));
    EXPECT_EQ("[0.5 0.5 0.5 0.5]", EntryOf(ObjNum(*doc, 4), "RD"));
    EXPECT_EQ(0u, small.find("/G0 gs 0 0 0 1 K 0 0 0 1 k 0.5 w 8.5 8.5 m")) << small;
    EXPECT_NE(std::string::npos, small.find(" 10.5 31.5 c")) << small;
    EXPECT_NE(std::string::npos, small.find(" 12.5 8.5 c 8.5 8.5 l h B*")) << small;
    EXPECT_EQ("[8 8 13 32]", BBoxOf(ObjNum(*doc, 4)));

    // The paragraph sign: 10 more to the right and 15 down, /RD grows with it.
    const std::string sign = Refresh(*doc, 5);
    EXPECT_EQ("[10 -5 40 30]", EntryOf(ObjNum(*doc, 5), "Rect"));
    EXPECT_EQ("[0 15 10 0]", EntryOf(ObjNum(*doc, 5), "RD"));
    EXPECT_EQ("[10 -5 40 30]", BBoxOf(ObjNum(*doc, 5)));
    EXPECT_NE(std::string::npos,
              sign.find("1 w 39 -5 m 39 10 l S 40 10 m 36 10 l 36 -5 l S 36 10 m 35.5 10.5 l"))
        << sign;
    EXPECT_EQ(" f*", sign.substr(sign.size() - 3));
    // Any other symbol: the caret alone.
    const std::string plain = Refresh(*doc, 6);
    EXPECT_EQ("[10 10 30 30]", EntryOf(ObjNum(*doc, 6), "Rect"));
    EXPECT_EQ(" h B*", plain.substr(plain.size() - 5));
}

TEST(MarkupAppearance, Links) {
    auto doc = MakeAnnotDoc({
        {4, "<< /Subtype /Link /Rect [10 10 60 30] /Border [0 0 0] >>"},
        {5,
         "<< /Subtype /Link /Rect [10 10 60 30] /C [0 0 1] /BS << /W 2 /S /U >> "
         "/QuadPoints [10 30 60 30 10 20 60 20 70 30 90 30 70 20 90 20] >>"},
        {6, "<< /Subtype /Link /Rect [10 10 60 30] /C [1 0 0] >>"},
    });
    EXPECT_EQ("", Refresh(*doc, 4));
    EXPECT_EQ("[10 10 60 30]", BBoxOf(ObjNum(*doc, 4)));
    // Underline: one segment per quadrilateral, along its first side as stored; /Rect only
    // grows.
    EXPECT_EQ("/G0 gs 0 0 1 RG 2 w [] 0 d 10 30 m 60 30 l h S 70 30 m 90 30 l h S",
              Refresh(*doc, 5));
    EXPECT_EQ("[9 10 91 31]", EntryOf(ObjNum(*doc, 5), "Rect"));
    // Without /QuadPoints: the rectangle inset by half the width.
    EXPECT_EQ("/G0 gs 1 0 0 RG 1 w [] 0 d 10.5 10.5 m 59.5 10.5 l 59.5 29.5 l 10.5 29.5 l h S",
              Refresh(*doc, 6));
    EXPECT_EQ("[10 10 60 30]", EntryOf(ObjNum(*doc, 6), "Rect"));
}

TEST(MarkupAppearance, TextIcons) {
    auto doc = MakeAnnotDoc({
        {4, "<< /Subtype /Text /Rect [10 10 110 60] /Name /Insert >>"},
        {5, "<< /Subtype /Text /Rect [10 10 30 30] /CA 0.5 /C [0.5] >>"},
        {6, "<< /Subtype /Text /Rect [10 10 30 30] /CA 0.9996 /ca 0.9996 /Name /Comment >>"},
        {7, "<< /Subtype /Text /Rect [10 10 30 30] /Name /Unknown >>"},
        {8, "<< /Subtype /Text /Rect [10 10 30 30] /Name /Note >>"},
    });
    // The drawings given as fixed bytes, with the colour where it belongs.
    const std::pair<const char*, const char*> fixed[] = {
        {"<< /Subtype /Text /Rect [10 10 110 60] /Name /Insert >>",
         "1 1 1 rg 0 G 0 i 0.59 w 4 M 0 j 0 J []0 d 10.01 0.33 m 0.54 0.33 l 5.27 8.35 l "
         "10.01 16.36 l 14.74 8.35 l 19.47 0.33 l 10.01 0.33 l h B "},
        {"<< /Subtype /Text /Rect [0 0 20 20] /Name /Check /C [0 0 1] >>",
         "0 0 1 rg  0 G 0 i 0.59 w 4 M 1 j 0 J []0 d  1 0 0 1 7.1836 1.2061 cm 0 0 m 6.691 "
         "11.152 11.31 14.196 v 10.773 15.201 9.626 16.892 8.155 17.587 c 2.293 10.706 -0.255 "
         "4.205 y -4.525 9.177 l -6.883 5.608 l h b "},
        {"<< /Subtype /Sound /Rect [0 0 20 20] /C [1 0 0] >>",
         "0 G 0 i 0.59 w 4 M 0 j 1 J []0 d  12.08 9.68 m 14.61 7.90 12.08 5.37 v S 13.77 11.99 m "
         "19.05 8.29 13.77 3.01 v S 15.74 14.56 m 24.10 8.70 15.74 0.35 v S 1 0 0 rg  1 j 0 J  "
         "9.68 14.38 m 5.43 10.05 l 5.43 10.05 l 0.38 10.05 l 0.38 5.01 l 5.43 5.01 l 5.43 5.03 "
         "l 9.68 0.70 l 9.68 14.38 l h B 0.2 w 0 j  5.19 10.07 m 5.19 5.09 l S "},
    };
    for (const auto& [dict, bytes] : fixed) {
        auto icon = MakeAnnotDoc({{4, dict}});
        Annot(ObjNum(*icon, 4)).RefreshAppearanceWithDefaults();
        EXPECT_EQ(bytes, StreamBytes(Annot(ObjNum(*icon, 4)).GetNormalAppearance())) << dict;
    }
    Refresh(*doc, 4);
    // 20 × 20 at the upper left corner, whatever the icon.
    EXPECT_EQ("[10 40 30 60]", EntryOf(ObjNum(*doc, 4), "Rect"));
    EXPECT_EQ("[0 0 20 20]", BBoxOf(ObjNum(*doc, 4)));

    const std::string translucent = Refresh(*doc, 5);
    EXPECT_EQ(0u, translucent.find("/G0 gs 0.5 0.5 0.5 rg 0 G 0 i 0.61 w")) << translucent;
    SDF::Obj* state =
        Annot(ObjNum(*doc, 5)).GetNormalAppearance()->FindObjWithPath("Resources/ExtGState/G0");
    EXPECT_EQ("<</AIS false/CA 0.5/Type/ExtGState/ca 0.5>>", WrittenValue(state));

    // 0.9996 counts as 1: no prefix and no resource.
    EXPECT_EQ(0u, Refresh(*doc, 6).find("1 1 1 rg 0 G 0 i 0.60 w"));
    EXPECT_EQ("none", EntryOf(Annot(ObjNum(*doc, 6)).GetNormalAppearance(), "Resources"));
    // Unknown draws the note.
    EXPECT_EQ(Refresh(*doc, 8), Refresh(*doc, 7));
}

TEST(MarkupAppearance, IconBoxesWidthsAndPainting) {
    struct Case {
        const char* subtype;
        const char* name;
        const char* bbox;
        // The start of the content after the colour (or, for two-piece drawings, the whole
        // first piece before it), and the painting operators in order.
        const char* width;
        std::vector<std::string> painting;
    };
    const Case cases[] = {
        {"Text", "Comment", "[0 0 20 20]", "0.60 w", {"B", "f", "f", "f"}},
        {"Text", "Key", "[0 0 20 20]", "0.59 w", {"f", "S", "f"}},
        {"Text", "Help", "[0 0 20 20]", "0.59 w", {"B", "B", "B"}},
        {"Text", "NewParagraph", "[0 0 20 20]", "0.58 w", {"B", "f", "f*"}},
        {"Text", "Paragraph", "[0 0 20 20]", "0.59 w", {"B"}},
        {"Text", "Note", "[0 0 20 20]", "0.61 w", {"B", "S", "f", "f", "f"}},
        {"Text", "Check", "[0 0 20 20]", "0.59 w", {"b"}},
        {"FileAttachment",
         "Graph",
         "[0 0 20 20]",
         "0.39 w",
         {"B", "f", "f", "f", "f", "B", "B", "B", "B"}},
        {"FileAttachment", "PushPin", "[0 0 14 20]", "0.61 w", {"B", "B", "S", "S"}},
        {"FileAttachment", "Paperclip", "[0 0 7 17]", "0.59 w", {"B*"}},
        {"FileAttachment", "Tag", "[0 0 20 16]", "0.59 w", {"f*", "S", "f", "f", "f", "S"}},
        {"FileAttachment", "Whatever", "[0 0 20 20]", "", {}},
        {"Sound", "Speaker", "[0 0 20 20]", "0.59 w", {"S", "S", "S", "B", "S"}},
        {"Sound", "Horn", "[0 0 20 20]", "0.59 w", {"S", "S", "S", "B", "S"}},
        {"Sound", "Mic", "[0 0 20 20]", "0.59 w", {"B", "f", "S", "S"}},
    };
    for (const Case& c : cases) {
        auto doc =
            MakeAnnotDoc({{4, std::string("<< /Subtype /") + c.subtype +
                                  " /Rect [10 10 40 40] /C [1 0 0] /Name /" + c.name + " >>"}});
        const std::string content = Refresh(*doc, 4);
        EXPECT_EQ(c.bbox, BBoxOf(ObjNum(*doc, 4))) << c.name;
        EXPECT_NE(std::string::npos, content.find("1 0 0 rg")) << c.name;
        EXPECT_NE(std::string::npos, content.find(c.width)) << c.name;
        std::istringstream in(content);
        std::vector<std::string> painting;
        for (std::string token; in >> token;) {
            if (token == "B" || token == "B*" || token == "b" || token == "f" || token == "f*" ||
                token == "S") {
                painting.push_back(token);
            }
        }
        EXPECT_EQ(c.painting, painting) << c.name;
    }
    // The file attachment keeps its rectangle; "1 G" alone for an icon not listed.
    auto doc =
        MakeAnnotDoc({{4, "<< /Subtype /FileAttachment /Rect [10 10 40 40] /Name /Whatever >>"}});
    EXPECT_EQ("1 1 1 rg 1 G", Refresh(*doc, 4));
    EXPECT_EQ("[10 10 40 40]", EntryOf(ObjNum(*doc, 4), "Rect"));
    // The speaker's two pieces lie around the colour.
    auto sound = MakeAnnotDoc({{4, "<< /Subtype /Sound /Rect [10 10 40 40] /CA 0.5 >>"}});
    const std::string speaker = Refresh(*sound, 4);
    EXPECT_NE(std::string::npos, speaker.find("15.74 0.35 v S 1 1 1 rg 1 j 0 J")) << speaker;
    EXPECT_EQ("none", EntryOf(Annot(ObjNum(*sound, 4)).GetNormalAppearance(), "Resources"));
}

TEST(MarkupAppearance, ATextHandleOverAnotherAnnotationTurnsWithThePage) {
    auto doc = MakeAnnotDoc({
        {4, "<< /Subtype /Square /Rect [10 10 30 30] /P 5 0 R /Name /Insert >>"},
        {5, "<< /Type /Page /Rotate 90 >>"},
        {6, "<< /Subtype /Text /Rect [10 10 30 30] /P 5 0 R /Name /Insert >>"},
    });
    RefreshOptions options;
    Annots::Text(ObjNum(*doc, 4)).RefreshAppearanceImpl(options);
    EXPECT_EQ(0u, Content(ObjNum(*doc, 4)).find("q 0 1 -1 0 20 0 cm 1 1 1 rg"));
    EXPECT_EQ(" Q", Content(ObjNum(*doc, 4)).substr(Content(ObjNum(*doc, 4)).size() - 2));
    EXPECT_EQ(0u, Refresh(*doc, 6).find("1 1 1 rg"));
}

// Every annotation type of these appearances on one page, refreshed and saved: independent
// readers check the file and draw the page.
TEST(MarkupAppearance, AllTypesOnAPageSaveAndRender) {
    const char* annots[] = {
        "<< /Type /Annot /Subtype /Square /Rect [10 10 60 40] /C [1 0 0] /IC [1 1 0] >>",
        "<< /Type /Annot /Subtype /Square /Rect [70 10 120 40] /C [1 0 0] /BE << /S /C >> >>",
        "<< /Type /Annot /Subtype /Circle /Rect [130 10 180 40] /C [0 0 1] /BS << /W 3 >> >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [10 50 110 60] "
        "/QuadPoints [10 60 110 60 10 50 110 50] >>",
        "<< /Type /Annot /Subtype /Underline /Rect [10 70 110 80] /C [0 0 1] "
        "/QuadPoints [10 80 110 80 10 70 110 70] >>",
        "<< /Type /Annot /Subtype /StrikeOut /Rect [10 90 110 100] /C [1 0 0] "
        "/QuadPoints [10 100 110 100 10 90 110 90] >>",
        "<< /Type /Annot /Subtype /Squiggly /Rect [10 110 110 120] /C [0 0.5 0] "
        "/QuadPoints [10 120 110 120 10 110 110 110] >>",
        "<< /Type /Annot /Subtype /Caret /Rect [130 50 140 70] /Sy /P /C [1 0 0] >>",
        "<< /Type /Annot /Subtype /Link /Rect [130 90 180 110] /C [0 0 1] >>",
        "<< /Type /Annot /Subtype /Text /Rect [10 130 30 150] /C [1 1 0] /CA 0.5 >>",
        "<< /Type /Annot /Subtype /FileAttachment /Rect [40 130 60 150] /C [0 1 1] "
        "/FS << /Type /Filespec /F (notes.txt) >> >>",
        "<< /Type /Annot /Subtype /Sound /Rect [70 130 90 150] /C [1 0 1] /Sound 99 0 R >>",
    };
    std::map<std::uint32_t, std::string> objects;
    std::string kids;
    std::uint32_t number = 4;
    for (const char* text : annots) {
        objects[number] = text;
        kids += std::to_string(number) + " 0 R ";
        ++number;
    }
    objects[99] = "<< /Type /Sound /R 8000 /Length 0 >> stream\nendstream";
    auto doc = MakeAnnotDoc(objects);
    SDF::Obj* page = ObjNum(*doc, 3);
    page->PutRect("MediaBox", 0, 0, 200, 160);
    SDF::Obj* array = page->PutArray("Annots");
    for (std::uint32_t n = 4; n < number; ++n) {
        array->PushBack(ObjNum(*doc, n));
        Annot(ObjNum(*doc, n)).RefreshAppearanceWithDefaults();
        EXPECT_NE(nullptr, Annot(ObjNum(*doc, n)).GetNormalAppearance()) << n;
    }
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(bytes, size, SDF::SaveFlags::e_prune_unused, nullptr, "%PDF-1.7");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("markup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "page.pdf").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    EXPECT_EQ(
        0, Testing::RunCommand(
               "mutool draw -q -o " + (dir / "page.png").string() + " " + path + " 2>&1", output))
        << output;
    EXPECT_EQ(std::string::npos, output.find("error:")) << output;
    EXPECT_EQ(
        0, Testing::RunCommand(
               "pdftoppm -gray -r 36 -singlefile " + path + " " + (dir / "page").string(), output))
        << output;
    std::ifstream pgm(dir / "page.pgm", std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(pgm), std::istreambuf_iterator<char>()};
    ASSERT_GT(image.size(), 100u);
    const std::size_t dark =
        static_cast<std::size_t>(std::count_if(image.begin() + 20, image.end(), [](char c) {
            return static_cast<unsigned char>(c) < 200;
        }));
    EXPECT_GT(dark, 100u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
