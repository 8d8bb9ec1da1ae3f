// The measures of text runs read from small pages, and the style survey of content with forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Common/ColorComponents.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/GState.h"
#include "PDF/Content/GStateImpl.h"
#include "PDF/Content/Styles.h"
#include "PDF/Content/TextRunState.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Page.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

// /Length counts the data alone; the line break before endstream is not part of it.
std::string Stream(const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Serves one-page documents built from a content string. The Base 14 metrics exist only between
// SetUp and TearDown, and the Helvetica font used here has no widths or descriptor of its own, so
// measuring it has to happen inside a test.
class TextRunStateTest : public ::testing::Test {
protected:
    void SetUp() override { Fnt::BuildBase14Metrics(); }
    void TearDown() override { Fnt::ReleaseBase14Metrics(); }

    // A page (3) of content `data` (4) with font F1 (5) and the caller's objects from 6 on.
    void Open(const std::string& data, const std::string& font,
              std::map<std::uint32_t, std::string> objects = {}, const std::string& xobjects = "") {
        // Entries 1 to 5 are overwritten, which is why callers number their own objects from 6.
        // `xobjects` is pasted as it is into the resource dictionary and must be a complete key
        // and value.
        objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        objects[3] =
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> " +
            xobjects + " >> >>";
        objects[4] = Stream(data);
        objects[5] = font;
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"));
    }
    Page GetPage() { return Page(m_doc->GetEntryOrNull(3)->GetDirectObj(true)); }
    // The state of the page's first text run.
    TRunState FirstRun(std::int32_t& result) {
        ElementReader reader;
        reader.Begin(GetPage());
        TRunState state;
        // -1 stays when the page has no text run, which keeps that case apart from the 0 and 1
        // that ComposeTRunState returns.
        result = -1;
        while (Element* element = reader.Next()) {
            if (element->GetType() == Element::e_text) {
                // Composed while the reader still stands on the element; the state is then
                // returned by value, after the reader has ended.
                result = ComposeTRunState(*element, *element->GetGState(), state, true);
                break;
            }
        }
        reader.End();
        return state;
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

const char* const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

TEST_F(TextRunStateTest, OrientationSectorsFollowTheBaseline) {
    struct Case {
        double degrees;
        std::int32_t sector;
    };
    // There are 40 sectors of 9 degrees, rounded to the nearest: 355 / 9 = 39.4 gives 39, while
    // 357 / 9 = 39.7 rounds to 40 and wraps to 0.
    const Case cases[] = {{0, 0}, {90, 10}, {180, 20}, {357, 0}, {355, 39}};
    for (const Case& c : cases) {
        const double r = c.degrees * M_PI / 180;
        // std::to_string writes six decimals, hence the tolerance of 1e-6 on the entries that
        // should vanish once the rotation is removed.
        const std::string tm = std::to_string(std::cos(r)) + " " + std::to_string(std::sin(r)) +
                               " " + std::to_string(-std::sin(r)) + " " +
                               std::to_string(std::cos(r)) + " 0 0 Tm";
        Open("BT /F1 10 Tf " + tm + " (a) Tj ET", kHelvetica);
        std::int32_t result = 0;
        const TRunState state = FirstRun(result);
        EXPECT_EQ(1, result);
        EXPECT_EQ(c.sector, state.orientation) << c.degrees;
        EXPECT_NEAR(0, state.unrotated.m_b, 1e-6) << c.degrees;
        EXPECT_NEAR(0, state.unrotated.m_c, 1e-6) << c.degrees;
    }
}

TEST_F(TextRunStateTest, IdentityRunSizesAndColour) {
    // The matrix doubles the height only and has a vertical offset of 0.00005, small enough to be
    // taken as 0.
    Open("BT /F1 12 Tf 1 0 0 2 30 0.00005 Tm 1 0.5 0 rg (a) Tj ET", kHelvetica);
    std::int32_t result = 0;
    const TRunState state = FirstRun(result);
    EXPECT_EQ(1, result);
    EXPECT_EQ(0, state.orientation);
    EXPECT_EQ(1, state.cos);
    EXPECT_EQ(0, state.minus_sin);
    EXPECT_EQ(30, state.offset_x);
    EXPECT_EQ(0, state.offset_y);  // at most 0.0001
    EXPECT_FALSE(state.unrotated.NotEqual(state.text_to_user));
    EXPECT_EQ(12, state.font_size);
    // 12 times the vertical scale of 2. The ascent below stays with the plain font size: 718 x 12
    // / 1000 = 8.616.
    EXPECT_EQ(24, state.effective_size);
    EXPECT_NEAR(718 * 12 / 1000.0, state.ascent, 1e-9);
    EXPECT_EQ(255, state.fill_rgb[0]);
    // 0.5 x 255 = 127.5 is cut down, not rounded up to 128.
    EXPECT_EQ(127, state.fill_rgb[1]);
    EXPECT_EQ(0, state.fill_rgb[2]);
}

TEST_F(TextRunStateTest, DegenerateMatricesAndType3Boxes) {
    std::int32_t result = -1;
    // The first two entries are 0, so the matrix flattens the x axis and has no inverse; 0 reports
    // that no state could be composed.
    Open("BT /F1 10 Tf 0 0 0 1 0 0 Tm (a) Tj ET", kHelvetica);
    FirstRun(result);
    EXPECT_EQ(0, result);

    // The box names its upper edge first, 800 before -200, and the font matrix scales x and y
    // differently, so a mix-up of edges or axes would show in the results.
    Open("BT /F1 10 Tf (a) Tj ET",
         "<< /Type /Font /Subtype /Type3 /FontBBox [0 800 1000 -200] /FontMatrix [0.001 0 0 "
         "0.002 0 0] /CharProcs << /a 6 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar "
         "97 /LastChar 97 /Widths [1000] >>",
         {{6, Stream("1000 0 d0")}});
    const TRunState type3 = FirstRun(result);
    EXPECT_EQ(1, result);
    // The scale follows the horizontal entry of the font matrix, while ascent and descent use the
    // vertical one: 800 x 10 x 0.002 = 16 and -200 x 10 x 0.002 = -4.
    EXPECT_DOUBLE_EQ(0.001, type3.type3_scale);
    EXPECT_NEAR(800 * 10 * 0.002, type3.ascent, 1e-9);
    EXPECT_NEAR(-200 * 10 * 0.002, type3.descent, 1e-9);
}

// A font whose ascent and descent are both 0.
class FlatFont : public FontImpl {
public:
    explicit FlatFont(SDF::Obj* dict) : FontImpl(dict) {}
    Font::Type GetType() const override { return Font::e_Type1; }
    bool IsHorizontalMode() const override { return true; }
    double GetWidth(std::uint32_t, std::uint32_t) override { return 500; }
    double GetMaxWidth() override { return 500; }
    const char* const* GetEncoding() override { return nullptr; }
    bool MapToUnicode(std::uint32_t, std::uint32_t&, std::uint16_t*, std::int32_t,
                      std::int32_t& count, std::uint8_t) override {
        // Zero units and false: this font maps no code to Unicode.
        count = 0;
        return false;
    }
    double GetAscent() override { return 0; }
    double GetDescent() override { return 0; }
};

TEST(TextRunState, AFlatFontBoxWarnsAndIsMeasuredWithDefaults) {
    SDF::Dict dict;
    const Font font(new FlatFont(&dict));
    ElementBuilderImpl element;
    element.Reset();
    element.GetGStateImpl().SetFont(font, 10);
    TestSupport::WarningRecorder warnings;
    TRunState state;
    // No run is made here; the font and size in the state are enough, and a box without height
    // still gives 1.
    EXPECT_EQ(1, ComposeTRunState(element, element.GetGStateImpl(), state, false));
    EXPECT_TRUE(warnings.Has("Bad bbox"));
    // The defaults are 0.95 and -0.35 of the font size, here 10.
    EXPECT_NEAR(9.5, state.ascent, 1e-12);
    EXPECT_NEAR(-3.5, state.descent, 1e-12);
}

TEST_F(TextRunStateTest, StylesCountTextInFormsAndRectangleColours) {
    // The form is placed while the fill is still blue, since ET does not reset the colour and
    // green is set only afterwards. The form sets no colour itself.
    Open("BT /F1 10 Tf 0 0 1 rg (a) Tj ET /Fm0 Do 1 0 0 RG 0 1 0 rg 0 0 10 10 re B 0 0 m 5 5 l S",
         kHelvetica,
         {{6,
           "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [2 0 0 2 0 0] "
           "/Resources << /Font << /F1 5 0 R >> >> /Length 22 >>\nstream\nBT /F1 10 Tf (b) Tj "
           "ET\nendstream"}},
         "/XObject << /Fm0 6 0 R >>");
    ElementReader reader;
    reader.Begin(GetPage());
    ContentStyles styles;
    CollectContentStyles(reader, styles, 1.5);
    reader.End();
    // Page and form name the same font object 5, so both runs fall under one key.
    ASSERT_EQ(1u, styles.font_counts.size());
    EXPECT_EQ(2, styles.font_counts.begin()->second);
    EXPECT_EQ(m_doc->GetEntryOrNull(5)->GetDirectObj(true),
              styles.font_counts.begin()->first->GetDirectObj(true));
    // 10 x 1.5, and inside the form 10 x 1.5 x 2.
    EXPECT_EQ((std::map<double, std::int32_t>{{15, 1}, {30, 1}}), styles.size_counts);
    // The form's text keeps the colour of the state it is placed in.
    EXPECT_EQ((std::map<std::string, std::int32_t>{{"#0000FF", 2}}), styles.colour_counts);
    // One B paints the rectangle both ways, so its fill and its stroke colour are each noted.
    EXPECT_EQ(std::set<std::string>{"#00FF00"}, styles.rectangle_fills);
    EXPECT_EQ(std::set<std::string>{"#FF0000"}, styles.rectangle_strokes);
}

TEST_F(TextRunStateTest, TheSurveyEntersAtMostItsBoundOfForms) {
    // Form 6 + k places form 7 + k twice, down to a form of one text run: 2^13 placements.
    std::map<std::uint32_t, std::string> objects;
    // 14 levels give objects 6 to 19. The form with the text, 19, would be entered 8192 times if
    // nothing stopped the survey.
    const std::uint32_t kLevels = 14;
    for (std::uint32_t k = 0; k < kLevels; ++k) {
        const std::string data = k + 1 < kLevels ? "/X Do /X Do" : "BT /F1 10 Tf (a) Tj ET";
        const std::string resources = k + 1 < kLevels
                                          ? "/XObject << /X " + std::to_string(7 + k) + " 0 R >>"
                                          : "/Font << /F1 5 0 R >>";
        objects[6 + k] = "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << " +
                         resources + " >> /Length " + std::to_string(data.size()) +
                         " >>\nstream\n" + data + "\nendstream";
    }
    Open("/X Do", kHelvetica, objects, "/XObject << /X 6 0 R >>");
    ElementReader reader;
    reader.Begin(GetPage());
    ContentStyles styles;
    CollectContentStyles(reader, styles, 1);
    reader.End();
    // The runs all have size 10 and no form has a matrix, so the first entry of the map counts
    // every run found.
    const std::int32_t runs = styles.size_counts.begin()->second;
    // The bound must still leave room for one whole path of 14 nested forms, or no text would be
    // reached. Each run costs at least one form entry, so the runs cannot outnumber the bound.
    EXPECT_GT(runs, 0);
    EXPECT_LE(runs, kMaxSurveyedForms);
}

TEST(ContentStyles, ColourTextsAndPlacement) {
    ColorComponents orange(1, 0.5, 0, 0);
    // The constructor takes four components; the count of 3 makes this an RGB colour.
    orange.SetCount(3);
    EXPECT_EQ("#FF7F00", ColorToHexString(ColorSpace::CreateDeviceRGB(), orange));
    // The object's corner is its own anchor here, so the move by o - p is zero and the scaled
    // object is simply put back at (10, 20).
    const Matrix2D m = ObjectPlacementMatrix({10, 20}, 2, 3, {10, 20}, Matrix2D());
    EXPECT_FALSE(m.NotEqual(Matrix2D(2, 0, 0, 3, 10, 20)));
    // Turned by 90 degrees about the anchor (0, 0): (1, 0) scales to (2, 0), moves by o - p
    // to (12, 20) and turns to (-20, 12).
    const Matrix2D turned =
        ObjectPlacementMatrix({10, 20}, 2, 3, {0, 0}, Matrix2D(0, 1, -1, 0, 0, 0));
    double x = 1;
    double y = 0;
    // Mult changes x and y in place. The order of steps matters: turning before the move would
    // give (10, 22).
    turned.Mult(x, y);
    EXPECT_DOUBLE_EQ(-20, x);
    EXPECT_DOUBLE_EQ(12, y);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
