#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDF/Annots/Annot.h"
#include "PDF/Annots/AnnotNames.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/Date.h"
#include "PDF/Annots/InkSmoothing.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Font/Base14Metrics.h"
#include "SDF/Obj.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;

TEST(AnnotAppearance, StreamsOfKindsAndStates) {
    auto doc = MakeAnnotDoc({{4, "<< /AP << /N << /Off 8 0 R /Yes 9 0 R >> >> /AS /Yes >>"},
                             {5, "<< /AP << /N << /Off 8 0 R /Yes 9 0 R >> >> /AS /Maybe >>"},
                             {6, "<< /AP << /N << /Off 8 0 R /Yes 9 0 R >> >> >>"},
                             {7, "<< /AP << /N 9 0 R >> >>"},
                             {8, "<< /Length 0 >>\nstream\n\nendstream"},
                             {9, "<< /Length 0 >>\nstream\n\nendstream"}});
    SDF::Obj* off = ObjNum(*doc, 8);
    SDF::Obj* yes = ObjNum(*doc, 9);
    EXPECT_EQ(yes, Annot(ObjNum(*doc, 4)).GetNormalAppearance());
    EXPECT_EQ(nullptr, Annot(ObjNum(*doc, 5)).GetNormalAppearance());
    EXPECT_EQ(off, Annot(ObjNum(*doc, 6)).GetNormalAppearance());
    EXPECT_EQ(off, Annot(ObjNum(*doc, 6)).GetAppearance(Annot::e_normal, "Off"));
    const Annot single(ObjNum(*doc, 7));
    EXPECT_EQ(yes, single.GetNormalAppearance());
    EXPECT_EQ(nullptr, single.GetAppearance(Annot::e_normal, "On"));
    EXPECT_EQ(nullptr, single.GetAppearance(Annot::e_rollover));

    std::vector<std::string> states;
    Annot(ObjNum(*doc, 4)).GetAppearanceStateList(states, Annot::e_normal);
    single.GetAppearanceStateList(states, Annot::e_normal);
    EXPECT_EQ((std::vector<std::string>{"Off", "Yes"}), states);
    EXPECT_STREQ("Yes", Annot(ObjNum(*doc, 4)).GetActiveAppearanceState());
}

TEST(AnnotAppearance, SetAppearanceMakesOrReplacesEntries) {
    auto doc = MakeAnnotDoc({{4, "<< >>"},
                             {5, "<< /AP << /N 9 0 R >> >>"},
                             {8, "<< /Length 0 >>\nstream\n\nendstream"},
                             {9, "<< /Length 0 >>\nstream\n\nendstream"}});
    SDF::Obj* stream = ObjNum(*doc, 8);
    Annot(ObjNum(*doc, 4)).SetAppearance(stream, Annot::e_normal, "Yes");
    EXPECT_EQ("<</N<</Yes 8 0 R>>>>", EntryOf(ObjNum(*doc, 4), "AP"));
    Annot(ObjNum(*doc, 5)).SetAppearance(stream, Annot::e_normal, "Yes");
    Annot(ObjNum(*doc, 5)).SetAppearance(stream, Annot::e_down);
    EXPECT_EQ("<</D 8 0 R/N 8 0 R>>", EntryOf(ObjNum(*doc, 5), "AP"));

    Annot::AddDefaultApp(stream, Rect(10, 10, 0, 0));
    EXPECT_EQ("[10 10 0 0]", EntryOf(stream, "BBox"));
    EXPECT_EQ("1", EntryOf(stream, "FormType"));
    EXPECT_EQ(" Annot::AddDefaultApp(): argument is a 0 pointer.",
              TestSupport::CaughtMessage([] { Annot::AddDefaultApp(nullptr, Rect()); }));
}

TEST(AnnotAppearance, DefaultAppearanceOfAWidget) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Widget /Parent 5 0 R >>"},
                             {5, "<< /FT /Tx /DA (/Helv 12 Tf 0 g) >>"},
                             {6, "<< /Subtype /Widget /FT /Tx >>"}});
    EXPECT_EQ("/Helv 12 Tf 0 g",
              Annots::Widget(ObjNum(*doc, 4)).GetDefaultAppearance().ConvertToUtf8());
    EXPECT_EQ("/Helv 0 Tf 0 g ",
              Annots::Widget(ObjNum(*doc, 6)).GetDefaultAppearance().ConvertToUtf8());
}

TEST(AnnotBorderStyle, ReadFromBorderAndBS) {
    struct Case {
        const char* entries;
        double width;
        std::int32_t style;
        std::vector<double> dash;
        double h_radius;
        bool from_bs;
    };
    const Case cases[] = {
        {"", 1, Annot::BorderStyle::e_solid, {}, 0, false},
        {"/Border [5]", 1, Annot::BorderStyle::e_solid, {}, 5, false},
        {"/Border [0 0 2]", 2, Annot::BorderStyle::e_solid, {}, 0, false},
        {"/Border [0 0 2 [3 2]]", 2, Annot::BorderStyle::e_solid, {3, 2}, 0, false},
        {"/Border [0 0 2 [0 0]]", 0, Annot::BorderStyle::e_solid, {}, 0, false},
        {"/Border [0 0 2 /X]", 0, Annot::BorderStyle::e_solid, {}, 0, false},
        {"/Border [0 0 2 []]", 2, Annot::BorderStyle::e_solid, {}, 0, false},
        {"/BS << /W 3 /S /D /D [4 1] >> /Border [2 2 9]",
         3,
         Annot::BorderStyle::e_dashed,
         {4, 1},
         2,
         true},
        {"/BS << /S /Dashed >>", 1, Annot::BorderStyle::e_solid, {}, 0, true},
        {"/BS 7 /Border [0 0 4]", 4, Annot::BorderStyle::e_solid, {}, 0, false},
    };
    for (const Case& c : cases) {
        auto doc = MakeAnnotDoc({{4, std::string("<< ") + c.entries + " >>"}});
        const Annot::BorderStyle style = Annot(ObjNum(*doc, 4)).GetBorderStyle();
        EXPECT_EQ(c.width, style.m_width) << c.entries;
        EXPECT_EQ(c.style, style.m_style) << c.entries;
        EXPECT_EQ(c.dash, style.m_dash) << c.entries;
        EXPECT_EQ(c.h_radius, style.m_horizontal_radius) << c.entries;
        EXPECT_EQ(c.from_bs, style.m_from_bs) << c.entries;
    }
}

TEST(AnnotBorderStyle, WritesBothEntries) {
    auto doc = MakeAnnotDoc({{4, "<< >>"}});
    const Annot annot(ObjNum(*doc, 4));
    Annot::BorderStyle style;
    style.m_style = Annot::BorderStyle::e_underline;
    style.m_width = 1.5;
    annot.SetBorderStyle(style);
    EXPECT_EQ("[0 0 1.5]", EntryOf(annot.GetSDFObj(), "Border"));
    EXPECT_EQ("<</S/U/Type/Border/W 1.5>>", EntryOf(annot.GetSDFObj(), "BS"));
    style.m_style = 7;
    style.m_dash = {2, 1};
    annot.SetBorderStyle(style);
    EXPECT_EQ("[0 0 1.5 [2 1]]", EntryOf(annot.GetSDFObj(), "Border"));
    EXPECT_EQ("<</D[2 1]/S/S/Type/Border/W 1.5>>", EntryOf(annot.GetSDFObj(), "BS"));
}

TEST(AnnotDates, PDFTextAndTheVersionCounter) {
    Date date;
    date.year = 2024;
    date.month = 3;
    date.day = 5;
    date.hour = 14;
    date.minute = 7;
    date.second = 9;
    date.UT = 'Z';
    EXPECT_EQ("D:20240305140709Z", date.FormatPDFText());
    date.UT = '-';
    date.UT_hour = 5;
    date.UT_minutes = 30;
    EXPECT_EQ("D:20240305140709-05'30'", date.FormatPDFText());
    EXPECT_FALSE(date.WriteToString(nullptr));

    auto doc = MakeAnnotDoc({{4, "<< >>"}});
    const Annot annot(ObjNum(*doc, 4));
    annot.SetDate(date);
    EXPECT_EQ("none", EntryOf(annot.GetSDFObj(), "__qelVersion"));
    annot.SetDate(date);
    EXPECT_EQ("1", EntryOf(annot.GetSDFObj(), "__qelVersion"));
    annot.SetDate(date);
    EXPECT_EQ("2", EntryOf(annot.GetSDFObj(), "__qelVersion"));
    date.second = 10;
    annot.SetDate(date);
    EXPECT_EQ("none", EntryOf(annot.GetSDFObj(), "__qelVersion"));
    EXPECT_EQ("(D:20240305140710-05'30')", EntryOf(annot.GetSDFObj(), "M"));
}

TEST(AnnotCustomData, StringValuesAndDeletion) {
    auto doc = MakeAnnotDoc({{4, "<< /QelCustomData ({\"a\":\"1\",\"b\":2}) >>"},
                             {5, "<< /QelCustomData (not json) >>"}});
    const Annot annot(ObjNum(*doc, 4));
    auto get = [&](const Annot& a, const char* key) {
        return a.GetCustomData(UString(StringRef(key))).ConvertToUtf8();
    };
    EXPECT_EQ("1", get(annot, "a"));
    EXPECT_EQ("", get(annot, "b"));
    EXPECT_EQ("", get(annot, "c"));
    annot.DeleteCustomData(UString(StringRef("a")));
    EXPECT_EQ("({\"b\":2})", EntryOf(annot.GetSDFObj(), "QelCustomData"));
    annot.DeleteCustomData(UString(StringRef("b")));
    EXPECT_EQ("none", EntryOf(annot.GetSDFObj(), "QelCustomData"));

    const Annot other(ObjNum(*doc, 5));
    EXPECT_EQ("", get(other, "a"));
    other.DeleteCustomData(UString(StringRef("a")));
    EXPECT_EQ("(not json)", EntryOf(other.GetSDFObj(), "QelCustomData"));
}

TEST(AnnotNames, GeneratedFromTheIdentifierAndTheObjectNumber) {
    auto plain = MakeAnnotDoc(
        {{5, "<< /Subtype /Text >>"}, {6, "<< /NM (55deab8f03673f40-13b5a26648e7ab1c) >>"}});
    EXPECT_EQ("55deab8f03673f40-13b5a26648e7ab1c", GenerateName(ObjNum(*plain, 5), false));
    EXPECT_TRUE(AnnotationContext::CompareName(ObjNum(*plain, 5), ObjNum(*plain, 6)));
    EXPECT_FALSE(AnnotationContext::CompareName(ObjNum(*plain, 5), ObjNum(*plain, 5)));

    // Sixteen bytes stand over the words least significant byte first; the flag ignores them.
    auto bytes = MakeAnnotDoc({{5, "<< >>"}}, " /ID [<01000000020000000300000004000000> <00>]");
    EXPECT_EQ("0000000600000007-fffffffeffffffff", GenerateName(ObjNum(*bytes, 5), false));
    EXPECT_EQ("55deab8f03673f40-13b5a26648e7ab1c", GenerateName(ObjNum(*bytes, 5), true));

    // A GUID is read as text; groups of zeros or of f digits keep the default word.
    auto guid = MakeAnnotDoc({{5, "<< >>"}}, " /ID [(00000000-1111-1111-2222-2222ffffffff) (x)]");
    EXPECT_EQ("55deab8f11111116-2222221d48e7ab1c", GenerateName(ObjNum(*guid, 5), false));
}

TEST(AnnotNames, InReplyToComparisonAndLinks) {
    auto doc = MakeAnnotDoc({{4, "<< /NM (abc) >>"},
                             {5, "<< /IRT (x1) >>"},
                             {6, "[7 0 R]"},
                             {7, "<< /NM (x1) >>"},
                             {8, "(abc)"}});
    EXPECT_TRUE(AnnotationContext::CompareInReplyTo(nullptr, nullptr));
    EXPECT_FALSE(AnnotationContext::CompareInReplyTo(ObjNum(*doc, 4), nullptr));
    EXPECT_TRUE(AnnotationContext::CompareInReplyTo(ObjNum(*doc, 4), ObjNum(*doc, 8)));
    ResolveInReplyTo(ObjNum(*doc, 5), nullptr, ObjNum(*doc, 6));
    SDF::Obj* irt = ObjNum(*doc, 5)->FindObj(SDF::Name("IRT"));
    ASSERT_NE(nullptr, irt);
    EXPECT_EQ(7u, irt->GetObjNum());
}

TEST(TypedAnnots, FactoryGivesTheClassOfTheSubtype) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Stamp >>"},
                             {5, "<< /Subtype (Text) >>"},
                             {6, "<< >>"},
                             {7, "<< /Subtype /Redact >>"},
                             {8, "<< /Subtype /3D >>"},
                             {9, "<< /Subtype /Ink /MK << /BM /Multiply >> >>"},
                             {10, "<< /Subtype /Ink /MK << /BM /Foo >> >>"}});
    auto stamp = Annots::MakeTypedAnnot(Annot(ObjNum(*doc, 4)));
    ASSERT_NE(nullptr, dynamic_cast<Annots::RubberStamp*>(stamp.get()));
    EXPECT_TRUE(stamp->HandlesOwnRotation());
    EXPECT_EQ(nullptr, Annots::MakeTypedAnnot(Annot(ObjNum(*doc, 5))));
    EXPECT_EQ(nullptr, Annots::MakeTypedAnnot(Annot(ObjNum(*doc, 6))));
    EXPECT_EQ(nullptr, Annots::MakeTypedAnnot(Annot()));
    EXPECT_NE(nullptr, dynamic_cast<Annots::Redaction*>(
                           Annots::MakeTypedAnnot(Annot(ObjNum(*doc, 7))).get()));
    auto plain = Annots::MakeTypedAnnot(Annot(ObjNum(*doc, 8)));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, dynamic_cast<Annots::Markup*>(plain.get()));
    EXPECT_EQ(2, Annots::MakeTypedAnnot(Annot(ObjNum(*doc, 9)))->GetBlendMode());
    EXPECT_EQ(-1, Annots::MakeTypedAnnot(Annot(ObjNum(*doc, 10)))->GetBlendMode());
    EXPECT_EQ(1, stamp->GetBlendMode());
}

TEST(TypedAnnots, LineAndPolyLineFillInTheirGeometry) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Line /Rect [10 10 20 20] >>"},
                             {5, "<< /Subtype /Line /Rect [10 10 20 20] /L [1 2 3 4] >>"},
                             {6, "<< /Subtype /Polygon /Rect [10 10 20 20] >>"}});
    Annots::Line line(ObjNum(*doc, 4));
    EXPECT_EQ("[0 0 0 0]", EntryOf(ObjNum(*doc, 4), "L"));
    EXPECT_EQ("[0 0 20 20]", EntryOf(ObjNum(*doc, 4), "Rect"));
    Annots::Line kept(ObjNum(*doc, 5));
    EXPECT_EQ("[1 2 3 4]", EntryOf(ObjNum(*doc, 5), "L"));
    Annots::PolyLine polygon(ObjNum(*doc, 6));
    EXPECT_EQ("[0 0]", EntryOf(ObjNum(*doc, 6), "Vertices"));
    EXPECT_EQ("none", EntryOf(ObjNum(*doc, 6), "L"));
    polygon.SetVertex(2, Annot::Point{30, 5});
    EXPECT_EQ("[0 0 0 0 30 5]", EntryOf(ObjNum(*doc, 6), "Vertices"));
    EXPECT_EQ("[0 0 30 20]", EntryOf(ObjNum(*doc, 6), "Rect"));
    EXPECT_EQ("index out of bounds.", TestSupport::CaughtMessage([&] {
                  polygon.SetVertex(1u << 19, Annot::Point{0, 0});
              }));
}

TEST(TypedAnnots, AppearanceCharacteristicsColours) {
    auto doc = MakeAnnotDoc(
        {{4, "<< /Subtype /Widget /MK << /BC [1 0 0] >> >>"}, {5, "<< /Subtype /Widget >>"}});
    EXPECT_EQ(3, Annots::GetMKColorCompNum(ObjNum(*doc, 4), "BC"));
    EXPECT_EQ(1, Annots::GetMKColor(ObjNum(*doc, 4), "BC").GetAt(0));
    EXPECT_EQ(0, Annots::GetMKColorCompNum(ObjNum(*doc, 5), "BG"));
    EXPECT_EQ(0, Annots::GetMKColor(ObjNum(*doc, 5), "BG").GetAt(3));
    EXPECT_EQ("none", EntryOf(ObjNum(*doc, 5), "MK"));
    // The field of a widget is the widget's own node, also below a parent field.
    auto parented =
        MakeAnnotDoc({{4, "<< /Subtype /Widget /Parent 5 0 R >>"}, {5, "<< /FT /Btn >>"}});
    EXPECT_EQ(ObjNum(*parented, 4), Annots::Widget(ObjNum(*parented, 4)).GetField().GetSDFObj());
}

}  // namespace
}  // namespace PDF
}  // namespace qel

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;

TEST(AnnotRectChange, GeometryFollowsTheRectangle) {
    struct Case {
        const char* annot;
        Rect rect;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"<< /Subtype /Square /Rect [0 0 100 100] /RD [10 10 10 10] >>", Rect(0, 0, 200, 50), "RD",
         "[20 5 20 5]"},
        {"<< /Subtype /Text /Rect [0 0 100 100] /RD [10 10 10 10] >>", Rect(0, 0, 200, 50), "RD",
         "[10 10 10 10]"},
        {"<< /Subtype /Line /Rect [0 0 100 100] /L [10 10 90 90] >>", Rect(0, 0, 200, 100), "L",
         "[20 10 180 90]"},
        {"<< /Subtype /PolyLine /Rect [0 0 102 102] /BS << /W 2 >> /Vertices [1 1 101 101] >>",
         Rect(0, 0, 202, 102), "Vertices", "[1 1 201 101]"},
        {"<< /Subtype /PolyLine /Rect [0 0 100 100] /BS << /W 5 >> /Vertices [0 0 100 100] >>",
         Rect(0, 0, 4, 100), "BS", "<</S/S/Type/Border/W 0>>"},
        {"<< /Subtype /PolyLine /Rect [0 0 100 100] /Vertices [] >>", Rect(0, 0, 4, 4), "Rect",
         "[0 0 100 100]"},
        {"<< /Subtype /Highlight /Rect [0 0 100 20] /QuadPoints [0 20 100 20 0 0 100 0] >>",
         Rect(0, 0, 50, 20), "QuadPoints", "[0 20 50 20 0 0 50 0]"},
        {"<< /Subtype /Highlight /Rect [0 0 100 20] /QuadPoints [0 20 100 20 0 0 100 0] >>",
         Rect(0, 0, 50, 20), "Rect", "[-0.6 0 50.6 20]"},
        {"<< /Subtype /Underline /Rect [0 0 100 20] /QuadPoints [0 0 100 0 100 20 0 20] >>",
         Rect(0, 0, 50, 20), "QuadPoints", "[0 0 50 0 50 20 0 20]"},
        {"<< /Subtype /Link /Rect [0 0 100 20] >>", Rect(0, 0, 50, 40), "QuadPoints", "none"},
        {"<< /Subtype /Link /Rect [0 0 102 22] /BS << /W 2 >> /QuadPoints [1 1 101 1 101 21 1 21] "
         ">>",
         Rect(0, 0, 52, 22), "QuadPoints", "[1 1 51 1 51 21 1 21]"},
        {"<< /Subtype /Link /Rect [0 0 100 100] /BS << /W 5 >> /QuadPoints [0 0 100 0 100 100 0 "
         "100] >>",
         Rect(0, 0, 4, 100), "BS", "<</S/S/Type/Border/W 0>>"},
        {"<< /Subtype /Ink /Rect [0 0 102 102] /BS << /W 2 >> /InkList [[1 1 101 101] [51 51]] >>",
         Rect(0, 0, 202, 102), "InkList", "[[1 1 201 101] [101 51]]"},
        {"<< /Subtype /FreeText /Rect [0 0 100 100] >>", Rect(0, 0, 200, 100), "CL", "none"},
        {"<< /Subtype /FreeText /Rect [0 0 100 100] >>", Rect(0, 0, 200, 100), "IT", "none"},
        {"<< /Subtype /FreeText /Rect [0 0 100 100] /BS << /W 0 >> /CL [0 0 50 50] >>",
         Rect(0, 0, 200, 100), "CL", "[0 0 100 50 100 50]"},
        {"<< /Subtype /FreeText /Rect [0 0 100 100] /BS << /W 0 >> /CL [0 0 50 50] >>",
         Rect(0, 0, 200, 100), "IT", "/FreeTextCallout"},
        {"<< /Subtype /FreeText /Rect [0 0 100 100] /BS << /W 0 >> /RD [10 10 10 10] /CL [0 0 50 "
         "50] >>",
         Rect(0, 0, 200, 100), "RD", "[20 10 20 10]"},
    };
    for (const Case& c : cases) {
        auto doc = MakeAnnotDoc({{4, c.annot}});
        auto typed = Annots::MakeTypedAnnot(Annot(ObjNum(*doc, 4)));
        ASSERT_NE(nullptr, typed);
        typed->ChangeRectImpl(c.rect);
        EXPECT_EQ(c.expected, EntryOf(ObjNum(*doc, 4), c.key)) << c.annot;
    }
}

TEST(AnnotRectChange, InnerRectangleGrowsTheRectangleOnce) {
    auto doc = MakeAnnotDoc(
        {{4, "<< /Subtype /Square /Rect [0 0 10 10] /BE << /S /C /I 2 >> /IC [0 1 0] >>"}});
    const Annots::Markup square(ObjNum(*doc, 4));
    square.SetInnerRect(Rect(-5, 2, 8, 20));
    EXPECT_EQ("[-5 0 10 20]", EntryOf(square.GetSDFObj(), "Rect"));
    EXPECT_EQ("[0 2 2 0]", EntryOf(square.GetSDFObj(), "RD"));
    EXPECT_EQ(1, square.GetBorderEffect());
    EXPECT_EQ(2, square.GetBorderEffectIntensity());
    EXPECT_EQ(3, square.GetInteriorColorCompNum());
    EXPECT_EQ(1, square.GetInteriorColor().GetAt(1));
}

}  // namespace
}  // namespace PDF
}  // namespace qel

namespace qel {
namespace PDF {
namespace {

using testing::MakeAnnotDoc;
using testing::ObjNum;

TEST(InkSmoothing, MidpointsJoinedByCurvesOnTheSamples) {
    using P = Annot::Point;
    const std::vector<P> two = Annots::Ink::BuildSmoothedPath({{0, 0}, {10, 0}});
    ASSERT_EQ(7u, two.size());
    EXPECT_EQ(5, two[1].x);
    EXPECT_EQ(10, two[6].x);
    const std::vector<P> three = Annots::Ink::BuildSmoothedPath({{0, 0}, {10, 0}, {10, 10}});
    const double expected[10][2] = {{0, 0},  {5, 0},  {5, 0},   {5, 0},   {10, 0},
                                    {10, 0}, {10, 5}, {10, 10}, {10, 10}, {10, 10}};
    ASSERT_EQ(10u, three.size());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(expected[i][0], three[i].x) << i;
        EXPECT_EQ(expected[i][1], three[i].y) << i;
    }
    auto smoother = MidpointCubicSmoother::Create();
    smoother->AddPoint(0, 0);
    EXPECT_EQ(1u, smoother->GetOutputPointCount());
    smoother->AddPoint(10, 0);
    EXPECT_EQ(0, smoother->GetOutputX(7));
    EXPECT_STREQ("InkAnnotCubicSmoother", smoother->GetName());
}

TEST(PathShapes, ArcSegments) {
    struct Case {
        double sweep;
        std::size_t points;
    };
    const Case cases[] = {{0, 0}, {1e-11, 0}, {90.5, 4}, {91, 7}, {-91, 7}, {400, 13}};
    for (const Case& c : cases) {
        std::vector<Annot::Point> points;
        PathShapeWriter::ArcToBeziers(0, 0, 100, 100, 0, c.sweep, points);
        EXPECT_EQ(c.points, points.size()) << c.sweep;
    }
    std::vector<Annot::Point> quarter;
    PathShapeWriter::ArcToBeziers(0, 0, 100, 100, 0, 90, quarter);
    EXPECT_NEAR(100, quarter.front().x, 1e-9);
    EXPECT_NEAR(50, quarter.back().x, 1e-9);
    EXPECT_NEAR(100, quarter.back().y, 1e-9);

    std::vector<double> numbers;
    std::vector<std::uint8_t> kinds;
    PathShapeWriter::EndpointArcToBeziers(1, 1, numbers, kinds, 5, 5, 0, false, true, 1, 1);
    EXPECT_TRUE(kinds.empty());
    // Radii too small for the chord are enlarged: a half circle ending exactly at the end.
    PathShapeWriter::EndpointArcToBeziers(0, 0, numbers, kinds, 1, 1, 0, false, true, 10, 0);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(2, kinds.front());
    EXPECT_EQ(10, numbers[numbers.size() - 2]);
    EXPECT_EQ(0, numbers.back());
}

// The number of segments of each kind of the builder's path.
std::vector<int> SegmentKinds(const ElementBuilderImpl& builder) {
    std::vector<int> counts(6, 0);
    for (std::int32_t i = 0; i < builder.GetSegmentCodeCount(); ++i) {
        ++counts[builder.GetSegmentCodes()[i] % 6];
    }
    return counts;
}

TEST(PathShapes, CloudyRectangleScallops) {
    auto doc = MakeAnnotDoc(
        {{4, "<< /Subtype /Square >>"}, {5, "<< /Subtype /Square /BE << /S /C /I 0.1 >> >>"}});
    struct Case {
        std::uint32_t annot;
        Rect rect;
        int moves;
        int lines;
    };
    // Without an intensity the spacing is 13: 7 scallops on each long side and 3 on each short
    // one, the first drawn as the closing scallop, each an arc that starts with a line.
    const Case cases[] = {{4, Rect(100, 50, 0, 0), 1, 20},
                          {5, Rect(0, 0, 100, 50), 1, 4},
                          {4, Rect(0, 0, 1e-5, 1e-5), 1, 0}};
    for (const Case& c : cases) {
        ElementBuilderImpl builder;
        builder.Reset();
        builder.PrepareNewElement();
        PathShapeWriter writer(builder);
        Rect rect = c.rect;
        PathShapeWriter::CloudyRect(Annots::Markup(ObjNum(*doc, c.annot)), writer, rect);
        const std::vector<int> counts = SegmentKinds(builder);
        EXPECT_EQ(c.moves, counts[1]) << c.annot << " " << c.rect.m_x2;
        EXPECT_EQ(c.lines, counts[2]) << c.annot << " " << c.rect.m_x2;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;

TEST(RefreshOptions, OnlyMarkedKeysCount) {
    RefreshOptions fresh;
    EXPECT_FALSE(fresh.GetActiveOnly());
    EXPECT_TRUE(fresh.GetRefreshExisting());
    EXPECT_EQ(nullptr, fresh.GetStateToRefresh());
    EXPECT_EQ(nullptr, fresh.mp_target_stream);

    RefreshOptions options;
    options.GetOptions().PutBool(StringRef("BackgroundOnly"), true);
    options.MarkKeySet("ActiveOnly", 10);
    options.MarkKeySet("ActiveOnly", 10);
    options.GetOptions().PutBool(StringRef("ActiveOnly"), true);
    options.SetStateToRefresh("On");
    EXPECT_TRUE(options.GetActiveOnly());
    EXPECT_FALSE(options.GetBackgroundOnly());
    EXPECT_STREQ("On", options.GetStateToRefresh());
}

TEST(AnnotRefresh, RotateAppearanceTurnsTheMatrixAndTheRectangle) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Square /Rect [0 0 100 50] /AP << /N 6 0 R >> >>"},
                             {5, "<< /Subtype /Screen /Rect [0 0 100 50] >>"},
                             {6, "<< /BBox [0 0 100 50] /Length 0 >>\nstream\n\nendstream"},
                             {7, "<< /Subtype /Square /Rect [0 0 0 50] /AP << /N 8 0 R >> >>"},
                             {8, "<< /BBox [0 0 0 50] /Length 0 >>\nstream\n\nendstream"}});
    Annot(ObjNum(*doc, 4)).RotateAppearance(nullptr, 90);
    const Rect rect = Annot(ObjNum(*doc, 4)).GetRect();
    EXPECT_NEAR(25, rect.m_x1, 1e-9);
    EXPECT_NEAR(-25, rect.m_y1, 1e-9);
    EXPECT_NEAR(75, rect.m_x2, 1e-9);
    EXPECT_NEAR(75, rect.m_y2, 1e-9);
    const Matrix2D m = Annot(ObjNum(*doc, 4)).GetNormalAppearanceMatrix();
    const double expected[6] = {0, 1, -1, 0, 50, 0};
    const double got[6] = {m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(expected[i], got[i], 1e-9) << i;
    }
    EXPECT_EQ("[0 0 100 50]", EntryOf(ObjNum(*doc, 6), "BBox"));

    EXPECT_EQ(
        "No existing appearance, and unable to generate a rotated appearance",
        TestSupport::CaughtMessage([&] { Annot(ObjNum(*doc, 5)).RotateAppearance(nullptr, 90); }));
    {
        TestSupport::WarningRecorder warnings;
        Annot(ObjNum(*doc, 7)).RotateAppearance(nullptr, 90);
        EXPECT_EQ(1u, warnings.Get().size());
    }
    EXPECT_EQ("[0 0 0 50]", EntryOf(ObjNum(*doc, 7), "Rect"));
    EXPECT_EQ("none", EntryOf(ObjNum(*doc, 8), "Matrix"));
}

TEST(AnnotRefresh, KeepsAnExistingAppearanceWhenAsked) {
    // The text field's appearance is drawn in a standard font.
    Fnt::BuildBase14Metrics();
    auto doc = MakeAnnotDoc({{4,
                              "<< /Subtype /Widget /FT /Tx /MK << /R 45 >> /Rect [0 0 20 20]"
                              " /QelCustomData ({\"qel-unrotated-rect\":\"10, 10,110,60\"})"
                              " /AP << /N 6 0 R >> >>"},
                             {6, "<< /BBox [0 0 100 50] /Length 0 >>\nstream\n\nendstream"}});
    const Annot widget(ObjNum(*doc, 4));
    RefreshOptions keep;
    keep.MarkKeySet("RefreshExisting", 15);
    keep.GetOptions().PutBool(StringRef("RefreshExisting"), false);
    widget.RefreshAppearance(keep);
    EXPECT_EQ("[0 0 20 20]", EntryOf(widget.GetSDFObj(), "Rect"));

    RefreshOptions rotated;
    rotated.SetUseNonStandardRotation(true);
    widget.RefreshAppearance(rotated);
    // The unrotated rectangle comes back, then the appearance is turned by 45 degrees.
    const Rect rect = widget.GetRect();
    EXPECT_NEAR(60, rect.m_x1 + rect.Width() / 2, 1e-9);
    EXPECT_NEAR(35, rect.m_y1 + rect.Height() / 2, 1e-9);
    EXPECT_GT(rect.Width(), 100);
    EXPECT_EQ(0, Annots::GetMKRotation(widget.GetSDFObj()));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
