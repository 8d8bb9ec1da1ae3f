/*
 * Checks how annotation wrapper classes read and write the entries of their PDF objects, with
 * emphasis on missing, short and wrongly typed entries. A test builds a small document with
 * MakeAnnotDoc from pairs of object number and object text, wraps one object by its number, then
 * compares getter results or the stored entry as text. EntryOf yields "none" for an absent entry,
 * and CaughtMessage turns an exception into its message, or an empty string if nothing was thrown.
 * Tests share no document, but setters change the object inside a test, so later expectations
 * depend on the calls before them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Navigation/Action.h"
#include "PDF/Page.h"
#include "SDF/Obj.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;
using Point = Annot::Point;

// std::to_string prints six decimals for a floating-point value, so 30 becomes "30.000000";
// expected strings must be spelled that way.
std::string PointText(const Point& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

TEST(LineEntries, EndsLeaderLinesAndCaptions) {
    auto doc = MakeAnnotDoc(
        {{4,
          "<< /Subtype /Line /L [10 20 30 40] /LE [/OpenArrow /Butt] /LL 5 /LLE 2 /LLO 1 "
          "/Cap true /CP /Top /CO [3 4] >>"},
         {5, "<< /Subtype /Line /L [10 20 30] /LE [/Circle] /CP /Inline /CO [3] >>"},
         {6, "<< /Subtype /Line /L [10 20] /LE [/Wavy /None] >>"},
         {7, "<< /Subtype /Line /L [1 2 3 4] /LE /Square /LL /Five >>"}});
    using Style = Annots::Line::EndingStyle;
    const Annots::Line full(ObjNum(*doc, 4));
    EXPECT_EQ(Style::e_open_arrow, full.GetStartStyle());
    EXPECT_EQ(Style::e_butt, full.GetEndStyle());
    EXPECT_EQ(5, full.GetLeaderLineLength());
    EXPECT_EQ(2, full.GetLeaderLineExtensionLength());
    EXPECT_EQ(1, full.GetLeaderLineOffset());
    EXPECT_TRUE(full.GetShowCaption());
    // Caption position is 1 for /Top and 0 for /Inline; object 6, which has no /CP, also gives 0.
    EXPECT_EQ(1, full.GetCaptionPosition());
    EXPECT_EQ(3, full.GetTextHOffset());
    EXPECT_EQ(4, full.GetTextVOffset());
    EXPECT_EQ("30.000000,40.000000", PointText(full.GetEndPoint()));

    const Annots::Line short_line(ObjNum(*doc, 5));
    EXPECT_EQ(Style::e_circle, short_line.GetStartStyle());
    // /LE holds one style here, so the missing end style reads as none, not as unknown.
    EXPECT_EQ(Style::e_none, short_line.GetEndStyle());
    EXPECT_EQ(0, short_line.GetCaptionPosition());
    EXPECT_EQ(3, short_line.GetTextHOffset());
    EXPECT_EQ(0, short_line.GetTextVOffset());
    EXPECT_EQ(0, short_line.GetLeaderLineLength());
    EXPECT_FALSE(short_line.GetShowCaption());
    // Three numbers in /L are enough: the end point takes x from the third, and the missing y
    // reads as 0. With only two numbers, as in object 6, the end point has no x and the call
    // raises.
    EXPECT_EQ("30.000000,0.000000", PointText(short_line.GetEndPoint()));

    const Annots::Line two_numbers(ObjNum(*doc, 6));
    // A name that is present but not recognised gives e_unknown, which keeps it distinct from the
    // e_none of a missing style.
    EXPECT_EQ(Style::e_unknown, two_numbers.GetStartStyle());
    EXPECT_EQ(0, two_numbers.GetCaptionPosition());
    EXPECT_EQ("Line annotation does not have a correct L entry, which is required.",
              TestSupport::CaughtMessage([&] { two_numbers.GetEndPoint(); }));

    // /LE that is no array reads as no styles; a leader length that is no number fails.
    const Annots::Line wrong_kinds(ObjNum(*doc, 7));
    EXPECT_EQ(Style::e_none, wrong_kinds.GetStartStyle());
    EXPECT_NE("", TestSupport::CaughtMessage([&] { wrong_kinds.GetLeaderLineLength(); }));
    // A default-constructed wrapper has no object behind it, so the getter raises instead of
    // returning a default.
    EXPECT_EQ("Operation on invalid object",
              TestSupport::CaughtMessage([] { Annots::Line().GetStartStyle(); }));
}

TEST(PolyLineEntries, VertexPastTheEndRaises) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /PolyLine /Vertices [0 0 10] >>"}});
    const Annots::PolyLine polyline(ObjNum(*doc, 4));
    // Only whole pairs count: three numbers make one vertex, and the leftover 10 is ignored. Index
    // 1 equals the count and is therefore already out of range.
    EXPECT_EQ(1u, polyline.GetVertexCount());
    EXPECT_EQ("PolyLine::GetVertex(): vertex index out of bounds.",
              TestSupport::CaughtMessage([&] { polyline.GetVertex(1); }));
}

TEST(AnnotIcons, NamesThroughTheIconTables) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Text >>"},
                             {5, "<< /Subtype /Text /Name (Comment) >>"},
                             {6, "<< /Subtype /Text /Name /Star >>"},
                             {7, "<< /Subtype /FileAttachment >>"},
                             {8, "<< /Subtype /FileAttachment /Name (Tag) >>"},
                             {9, "<< /Subtype /Stamp >>"},
                             {10, "<< /Subtype /Stamp /Name /SBApproved >>"},
                             {11, "<< /Subtype /Stamp /Name /TopSecret >>"},
                             {12, "<< /Subtype /Sound >>"},
                             {13, "<< /Subtype /Sound /Name /Mic >>"},
                             {14, "<< /Subtype /Sound /Name /mic >>"},
                             {15, "<< /Subtype /Text /Name 7 >>"}});
    // The wrappers have separate icon enums, so each lambda casts to a plain integer and
    // std::function lets one table drive them all.
    struct Case {
        std::uint32_t object;
        std::function<std::int32_t(SDF::Obj*)> icon;
        std::int32_t expected;
    };
    const auto text = [](SDF::Obj* o) {
        return static_cast<std::int32_t>(Annots::Text(o).GetIcon());
    };
    const auto attachment = [](SDF::Obj* o) {
        return static_cast<std::int32_t>(Annots::FileAttachment(o).GetIcon());
    };
    const auto stamp = [](SDF::Obj* o) {
        return static_cast<std::int32_t>(Annots::RubberStamp(o).GetIcon());
    };
    const auto sound = [](SDF::Obj* o) {
        return static_cast<std::int32_t>(Annots::Sound(o).GetIcon());
    };
    // Objects without /Name give the defaults: 6 for text, 1 for attachment, 13 for stamp, 2 for
    // sound. The number in object 15 also falls back to 6, while the strings in objects 5 and 8
    // are accepted like names. Matching is case-sensitive: /Mic gives 1, but /mic gives 2, the
    // same value as no name.
    const Case cases[] = {
        {4, text, 6},       {5, text, 0},       {6, text, 8},   {15, text, 6},
        {7, attachment, 1}, {8, attachment, 3}, {9, stamp, 13}, {10, stamp, 14},
        {11, stamp, 11},    {12, sound, 2},     {13, sound, 1}, {14, sound, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.icon(ObjNum(*doc, c.object))) << c.object;
    }
    // The stamp's name comes back as text: "Draft" when /Name is absent, otherwise the stored
    // name.
    EXPECT_STREQ("Draft", Annots::RubberStamp(ObjNum(*doc, 9)).GetIconName());
    EXPECT_STREQ("SBApproved", Annots::RubberStamp(ObjNum(*doc, 10)).GetIconName());

    auto carets = MakeAnnotDoc({{4, "<< /Subtype /Caret >>"}, {5, "<< /Subtype /Caret /Sy /P >>"}});
    EXPECT_STREQ("None", Annots::Caret(ObjNum(*carets, 4)).GetSymbol());
    EXPECT_STREQ("P", Annots::Caret(ObjNum(*carets, 5)).GetSymbol());
}

TEST(LinkAction, DestinationFirstAndSettersEraseTheOther) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Link /A << /S /URI >> /Dest 6 0 R >>"},
                             {5, "<< /S /URI /URI (https://example.org) >>"},
                             {6, "[3 0 R /Fit]"},
                             {7, "<< /Subtype /Link >>"},
                             {8, "<< /Subtype /Link /A [3 0 R /Fit] >>"}});
    const Annots::Link link(ObjNum(*doc, 4));
    // Object 4 has both /A and /Dest, and /Dest wins. The comparison is by pointer, so the
    // reference must resolve to object 6 itself and not to a copy.
    EXPECT_EQ(ObjNum(*doc, 6), link.GetAction().GetSDFObj());
    // An action dictionary goes to /A, and /Dest must go too: it is read first and would otherwise
    // hide the new action. The link is const, yet its object changes, because const covers only
    // the wrapper.
    link.SetAction(Action(ObjNum(*doc, 5)));
    EXPECT_EQ("none", EntryOf(link.GetSDFObj(), "Dest"));
    EXPECT_EQ(ObjNum(*doc, 5), link.GetAction().GetSDFObj());
    // Object 6 is an array, which counts as a destination, so it is stored under /Dest and /A is
    // erased.
    link.SetAction(Action(ObjNum(*doc, 6)));
    EXPECT_EQ("none", EntryOf(link.GetSDFObj(), "A"));
    EXPECT_EQ(ObjNum(*doc, 6), link.GetAction().GetSDFObj());
    // A link with neither entry gives an action with a null object and does not raise.
    EXPECT_EQ(nullptr, Annots::Link(ObjNum(*doc, 7)).GetAction().GetSDFObj());
    // A destination stored under /A moves to /Dest.
    const Annots::Link misplaced(ObjNum(*doc, 8));
    misplaced.SetAction(misplaced.GetAction());
    EXPECT_EQ("none", EntryOf(misplaced.GetSDFObj(), "A"));
    EXPECT_EQ("[3 0 R /Fit]", EntryOf(misplaced.GetSDFObj(), "Dest"));
}

TEST(FreeTextEntries, CalloutIntentAndDefaultAppearance) {
    auto doc =
        MakeAnnotDoc({{4, "<< /Subtype /FreeText /CL [10 20 30 40] /IT /FreeTextTypewriter >>"},
                      {5, "<< /Subtype /FreeText /CL [1 2 3] >>"},
                      {6, "<< /Subtype /FreeText /Rect [0 0 10 10] /RD [1 1 1 1] >>"}});
    const Annots::FreeText four(ObjNum(*doc, 4));
    // The value -1 marks the points as unwritten, so a call that leaves them alone can be told
    // from one that stores zeros.
    Point p1{-1, -1};
    Point p2{-1, -1};
    Point p3{-1, -1};
    // Four numbers describe a callout of two points; the third output then repeats the second,
    // (30, 40).
    four.GetCalloutLinePoints(p1, p2, p3);
    EXPECT_EQ("10.000000,20.000000 30.000000,40.000000 30.000000,40.000000",
              PointText(p1) + " " + PointText(p2) + " " + PointText(p3));
    EXPECT_EQ(Annots::FreeText::IntentName::e_unknown, four.GetIntentName());
    // Object 4 has no /DA, so this is the built-in default, including its leading and trailing
    // spaces.
    EXPECT_EQ(" 1 0 0 RG 0 0 1 rg /Helv 12 Tf ", four.GetDefaultAppearance().ConvertToUtf8());

    // The first call overwrote p1, so it is reset before checking that three numbers in /CL leave
    // the output untouched.
    p1 = Point{-1, -1};
    Annots::FreeText(ObjNum(*doc, 5)).GetCalloutLinePoints(p1, p2, p3);
    EXPECT_EQ("-1.000000,-1.000000", PointText(p1));

    // The callout grows the rectangle around the text box, which stays: /RD grows.
    const Annots::FreeText box(ObjNum(*doc, 6));
    EXPECT_EQ(Annots::FreeText::IntentName::e_free_text, box.GetIntentName());
    // The text box is /Rect less /RD, [1 1 9 9]. The points span x -5 to 20 and y 5 to 20, so
    // /Rect becomes [-5 0 20 20]. Each margin grows by the distance its side moved: left 1+5,
    // bottom 1+0, right 1+10, top 1+10. The call also sets the intent to the callout one.
    box.SetCalloutLinePoints(Point{-5, 5}, Point{20, 20}, Point{5, 5});
    EXPECT_EQ("[-5 5 20 20 5 5]", EntryOf(box.GetSDFObj(), "CL"));
    EXPECT_EQ("/FreeTextCallout", EntryOf(box.GetSDFObj(), "IT"));
    EXPECT_EQ("[-5 0 20 20]", EntryOf(box.GetSDFObj(), "Rect"));
    EXPECT_EQ("[6 1 11 11]", EntryOf(box.GetSDFObj(), "RD"));
    box.SetIntentName(Annots::FreeText::IntentName::e_unknown);
    EXPECT_EQ("/Unknown", EntryOf(box.GetSDFObj(), "IT"));
}

TEST(FreeTextEntries, WrappedLinesBecomeContents) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A leading empty line adds no newline, while an empty line between two others keeps its own.
    // Text that is not JSON and JSON that is not an array share one message.
    const Case cases[] = {
        {R"(["a","b"])", "a\nb"},
        {R"(["","a"])", "a"},
        {R"(["a","","b"])", "a\n\nb"},
        {"[]", ""},
        {R"(["a",1])", "Expected JSON string"},
        {R"({"a":"b"})", "Expected JSON array"},
        {"not json", "Expected JSON array"},
    };
    for (const Case& c : cases) {
        std::string result;
        const std::string message = TestSupport::CaughtMessage(
            [&] { result = Annots::FreeText::CreateContentsFromQelWrappedTextLines(c.json); });
        // One column holds either the text or the error: an empty message means nothing was
        // thrown, so the result is compared instead.
        EXPECT_EQ(c.expected, message.empty() ? result : message) << c.json;
    }
}

TEST(InkEntries, PathsPointsSmoothingAndIntent) {
    auto doc = MakeAnnotDoc(
        {{4, "<< /Subtype /Ink /InkList [[0 0 10 10 20 0] [5 5]] /IT /InkHighlight >>"},
         {5, "<< /Subtype /Ink /Rect [0 0 10 10] /MK << >> /IT (InkHighlight) >>"},
         {6, "<< /Subtype /Ink /InkList [5 [1 2]] /MK << /__smooth_with_bezier_curve false >> >>"},
         {7, "<< /Subtype /Ink /MK << /__smooth_with_bezier_curve /No >> >>"}});
    const Annots::Ink ink(ObjNum(*doc, 4));
    EXPECT_EQ(2, ink.GetPathCount());
    EXPECT_EQ(3, ink.GetPointCount(0));
    EXPECT_EQ(1, ink.GetPointCount(1));
    // Reading past the end is tolerated: a missing path has 0 points and a missing point reads as
    // (0, 0). Only the setter raises on a large index.
    EXPECT_EQ(0, ink.GetPointCount(7));
    EXPECT_EQ("10.000000,10.000000", PointText(ink.GetPoint(0, 1)));
    EXPECT_EQ("0.000000,0.000000", PointText(ink.GetPoint(0, 5)));
    EXPECT_EQ("0.000000,0.000000", PointText(ink.GetPoint(7, 0)));
    EXPECT_TRUE(ink.GetSmoothing());
    EXPECT_TRUE(ink.GetHighlightIntent());

    const Annots::Ink empty(ObjNum(*doc, 5));
    EXPECT_EQ(0, empty.GetPathCount());
    // Setting a point fills the gaps before it: path 0 is created empty, and path 1 gets two (0,
    // 0) points ahead of index 2. /Rect then grows to take in (30, 40).
    empty.SetPoint(1, 2, Point{30, 40});
    EXPECT_EQ("[[] [0 0 0 0 30 40]]", EntryOf(empty.GetSDFObj(), "InkList"));
    EXPECT_EQ("[0 0 30 40]", EntryOf(empty.GetSDFObj(), "Rect"));
    EXPECT_TRUE(empty.GetSmoothing());
    // The intent must be a name; the same word stored as a string does not count.
    EXPECT_FALSE(empty.GetHighlightIntent());
    EXPECT_EQ("index out of bounds.", TestSupport::CaughtMessage([&] {
                  empty.SetPoint(0, 1u << 19, Point{0, 0});
              }));
    EXPECT_EQ("index out of bounds.", TestSupport::CaughtMessage([&] {
                  empty.SetPoint(1u << 20, 0, Point{0, 0});
              }));
    // The refused calls left the list as it was, so the index check has to come before any padding
    // is added.
    EXPECT_EQ("[[] [0 0 0 0 30 40]]", EntryOf(empty.GetSDFObj(), "InkList"));

    // An entry that is no path moves on behind a new path.
    const Annots::Ink mixed(ObjNum(*doc, 6));
    EXPECT_EQ(0, mixed.GetPointCount(0));
    mixed.SetPoint(0, 0, Point{7, 8});
    // The new path is inserted at index 0 instead of replacing the 5, so [1 2] moves from index 1
    // to 2. Path indexes taken before such a call are no longer valid.
    EXPECT_EQ("[[7 8] 5 [1 2]]", EntryOf(mixed.GetSDFObj(), "InkList"));
    EXPECT_FALSE(mixed.GetSmoothing());
    // Only a boolean false turns smoothing off; the name /No leaves the default of true.
    EXPECT_TRUE(Annots::Ink(ObjNum(*doc, 7)).GetSmoothing());
}

TEST(AnnotIncludeRectangle, GrowsTheRectangleOrTheForeignBox) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Square /Rect [0 0 10 10] >>"},
                             {5, "<< /Subtype /Ink /Rect [0 0 10 10] >>"}});
    auto scratch = MakeAnnotDoc({{4, "<< /BBox [0 0 1 1] >>"}});
    const Annots::Markup square(ObjNum(*doc, 4));
    SDF::Obj* before = square.GetSDFObj()->FindObj(SDF::Name("Rect"));
    // The added area already lies inside /Rect, so nothing is written: the same array object stays
    // in place and no /RD appears.
    square.IncludeRectangle(Rect(5, 5, 2, 2), nullptr);
    EXPECT_EQ(before, square.GetSDFObj()->FindObj(SDF::Name("Rect")));
    EXPECT_EQ("none", EntryOf(square.GetSDFObj(), "RD"));
    // The union with [0 0 10 10] is [-5 0 10 12]. /RD records the growth as left 5, bottom 0,
    // right 0, top 2, so the inner box is still [0 0 10 10].
    square.IncludeRectangle(Rect(-5, 2, 8, 12), nullptr);
    EXPECT_EQ("[-5 0 10 12]", EntryOf(square.GetSDFObj(), "Rect"));
    EXPECT_EQ("[5 0 0 2]", EntryOf(square.GetSDFObj(), "RD"));

    const Annots::Markup ink(ObjNum(*doc, 5));
    ink.IncludeRectangle(Rect(-5, 2, 8, 12), nullptr);
    EXPECT_EQ("[-5 0 10 12]", EntryOf(ink.GetSDFObj(), "Rect"));
    // For ink the rectangle grows in the same way, but no /RD is written.
    EXPECT_EQ("none", EntryOf(ink.GetSDFObj(), "RD"));

    SDF::Obj* target = ObjNum(*scratch, 4);
    // With a target object the box starts from the annotation's /Rect, [-5 0 10 12], not from the
    // target's /BBox. This area is already inside it, so no /AnnotBBox is stored.
    ink.IncludeRectangle(Rect(0, 0, 3, 3), target);
    EXPECT_EQ("none", EntryOf(target, "AnnotBBox"));
    ink.IncludeRectangle(Rect(0, 0, 20, 3), target);
    EXPECT_EQ("[-5 0 20 12]", EntryOf(target, "AnnotBBox"));
    // Later calls extend the stored /AnnotBBox: the right edge stays at 20 from the call before,
    // while the annotation's own /Rect is unchanged.
    ink.IncludeRectangle(Rect(0, -4, 1, 1), target);
    EXPECT_EQ("[-5 -4 20 12]", EntryOf(target, "AnnotBBox"));
    EXPECT_EQ("[-5 0 10 12]", EntryOf(ink.GetSDFObj(), "Rect"));
    EXPECT_EQ("Operation on invalid object", TestSupport::CaughtMessage([] {
                  Annots::Markup().IncludeRectangle(Rect(0, 0, 1, 1), nullptr);
              }));
}

TEST(AnnotPlacementRect, CommentIconStaysUprightAtTheDisplayedCorner) {
    // /F 24 combines the PDF flags NoZoom (8) and NoRotate (16); object 6 has only NoZoom. Objects
    // 5 to 8 each differ from object 4 in one respect: icon name, flags, subtype or a zero-width
    // rectangle. Each of these is enough to get /Rect back unchanged.
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Text /Name /Comment /F 24 /Rect [10 10 30 40] >>"},
                             {5, "<< /Subtype /Text /Name /Note /F 24 /Rect [10 10 30 40] >>"},
                             {6, "<< /Subtype /Text /Name /Comment /F 8 /Rect [10 10 30 40] >>"},
                             {7, "<< /Subtype /Square /F 24 /Rect [10 10 30 40] >>"},
                             {8, "<< /Subtype /Text /Name /Comment /F 24 /Rect [10 10 10 40] >>"},
                             {9, "<< /Type /Page /MediaBox [0 0 100 100] /Rotate 90 >>"}});
    // Object 3 is the page that MakeAnnotDoc supplies itself, which is why the objects listed in
    // these tests start at 4.
    const Page upright(ObjNum(*doc, 3));
    const Page turned(ObjNum(*doc, 9));
    struct Case {
        std::uint32_t annot;
        // A reference, so both pages must outlive the table.
        const Page& page;
        Rect expected;
    };
    // Object 4 yields a 20 by 20 square hung from the displayed upper-left corner. Upright, it
    // runs down from (10, 40) to y 20; on the turned page it starts at (10, 10) and ends at (30,
    // 30).
    const Case cases[] = {
        // Displayed upper-left: (10, 40) upright, (10, 10) on the page turned by 90 degrees.
        {4, upright, Rect(10, 20, 30, 40)}, {4, turned, Rect(10, 10, 30, 30)},
        {5, turned, Rect(10, 10, 30, 40)},  {6, turned, Rect(10, 10, 30, 40)},
        {7, turned, Rect(10, 10, 30, 40)},  {8, turned, Rect(10, 10, 10, 40)},
    };
    for (const Case& c : cases) {
        const Rect place = Annots::GetPlacementRect(Annot(ObjNum(*doc, c.annot)), c.page);
        EXPECT_TRUE(place.IsAlmostEqual(c.expected))
            << c.annot << ": " << place.m_x1 << " " << place.m_y1 << " " << place.m_x2 << " "
            << place.m_y2;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
