// The size of the current face for superscript and subscript text by layout mode, the vertical
// metrics of faces with chosen OS/2 and horizontal header values, the baseline shift of raised
// and lowered text, the line metrics of the current face and of paragraph styles, and the faces
// kept for output.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"

namespace qel {
namespace Layout {
namespace {

// A pagination whose only fonts are the document's embedded metrics fonts.
class FaceMetrics : public ::testing::Test {
protected:
    FaceMetrics() {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
    }
    void Embed(const std::string& family, const std::string& arguments) {
        m_document.GetFonts().AddEmbeddedFont(family, false, false,
                                              Testing::MetricsFont(family, arguments));
    }
    FontState& Fonts() {
        if (!m_context) {
            PaginationFontSources sources;
            sources.m_font_library = &m_library;
            m_context = std::make_unique<PaginationContext>(
                m_document, m_document.GetPaginationDescription(), nullptr, nullptr, sources);
        }
        return m_context->GetFontState();
    }
    // Loads the style of the family at the size, raised or lowered (0 neither, 1 superscript, 2
    // subscript).
    void Load(const std::string& family, double points, int script) {
        m_styles.push_back(std::make_unique<SimpleTextStyle>());
        SimpleTextStyle& style = *m_styles.back();
        style.SetFontFace(family);
        style.SetFontSize(points);
        style.SetSuperscript(script == 1);
        style.SetSubscript(script == 2);
        // An unchanged request at an unchanged size answers false, the face staying.
        Fonts().LoadFontForStyle(style, false);
        ASSERT_TRUE(Fonts().GetCurrentFace()) << family;
    }
    void SetMode(std::int32_t mode) {
        m_document.LeaveLayoutMode1();
        m_document.LeaveLayoutMode2();
        m_document.LeaveLayoutMode3();
        if (mode == 1) {
            m_document.EnterLayoutMode1();
        } else if (mode == 2) {
            m_document.EnterLayoutMode2();
        } else if (mode == 3) {
            m_document.EnterLayoutMode3();
        }
    }

    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    std::unique_ptr<PaginationContext> m_context;
    std::vector<std::unique_ptr<SimpleTextStyle>> m_styles;
};

TEST_F(FaceMetrics, ScriptTextIsScaledByLayoutMode) {
    Embed("Plain", "");
    Embed("Wide Em", "--upem 2048 --sup=1331,600");
    // Script sizes that are none or larger than the em keep the default.
    Embed("Huge Sup", "--sup=32767,0");
    Embed("No Sup", "--sup=0,0");
    struct Case {
        std::int32_t mode;
        const char* family;
        double points;
        int script;
        std::int32_t size;
    };
    const Case cases[] = {
        {2, "Plain", 10, 1, 427},   {3, "Plain", 10, 1, 422}, {0, "Plain", 10, 1, 384},
        {0, "Plain", 10, 0, 640},   {2, "Plain", 10, 2, 427}, {2, "Plain", 12, 0, 768},
        {1, "Wide Em", 12, 1, 499}, {1, "Plain", 12, 1, 499}, {1, "Huge Sup", 12, 1, 461},
        {1, "No Sup", 12, 1, 461},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        Load(c.family, c.points, c.script);
        const auto size = Fonts().ComputeScaledSize();
        EXPECT_EQ(c.size, size.first) << c.family << " mode " << c.mode;
        EXPECT_EQ(c.size, size.second);
        if (c.mode == 1 && std::string(c.family) == "Wide Em") {
            EXPECT_DOUBLE_EQ(0.64990234375, Fonts().GetScaleFactor());
        }
        // The face takes the scaled size at the context's resolution.
        EXPECT_EQ(std::make_pair(c.size, c.size), Fonts().CurrentFontFace()->GetCharSize());
        EXPECT_EQ(720, Fonts().CurrentFontFace()->GetResolution());
    }
}

TEST_F(FaceMetrics, VerticalMetricsFollowTheOs2AndHeaderValues) {
    struct Case {
        const char* family;
        const char* arguments;
        std::int32_t ascent;
        std::int32_t descent;
    };
    const Case cases[] = {
        {"Typo", "--use-typo --typo=800,-250,200", 1000, 250},
        {"Typo Negative", "--use-typo --typo=-100,100,0", 0, 0},
        {"Cjk", "--cjk --win=880,120", 1030, 270},
        {"Cjk Typo", "--cjk --use-typo --typo=800,-200,0", 950, 350},
        {"Win", "--win=900,300 --hhea=800,-200,0", 900, 300},
        {"Tall Header", "--win=900,300 --hhea=1000,-300,200", 1200, 300},
    };
    for (const Case& c : cases) {
        Embed(c.family, c.arguments);
    }
    for (const Case& c : cases) {
        Load(c.family, 12, 0);
        const auto face = Fonts().CurrentFontFace();
        std::int32_t ascent = -1;
        std::int32_t descent = -1;
        Fonts().FaceVerticalMetrics(face->GetOS2Table(), ascent, descent);
        EXPECT_EQ(c.ascent, ascent) << c.family;
        EXPECT_EQ(c.descent, descent) << c.family;
    }
}

TEST_F(FaceMetrics, LineMetricsOfTheCurrentFaceByLayoutMode) {
    Embed("Lines", "--win=900,300 --hhea=800,-200,100");
    // Without a face the style's size gives the metrics.
    SimpleTextStyle ten;
    ten.SetFontFace("Lines");
    ten.SetFontSize(10);
    Fonts().SetCurrentStyle(ten);
    const LineMetrics none = CurrentLineMetrics(*m_context);
    EXPECT_EQ(none.m_ascent, 400);
    EXPECT_EQ(none.m_above, 440);
    EXPECT_EQ(none.m_below, 100);

    struct Case {
        std::int32_t mode;
        double points;
        LineMetrics expected;
    };
    // At 12 pt the face is 480 units; at 10.15 pt it is 650/64 pt (406.25 units) except in
    // mode 1, which keeps the style's 406 units.
    const Case cases[] = {
        {0, 12, {384, 96, 48, 432, 144}},
        {3, 12, {449, 127, 0, 449, 127}},
        {2, 10.15, {325, 81, 41, 366, 122}},
        {1, 10.15, {325, 81, 41, 365, 122}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetMode(c.mode);
        Load("Lines", c.points, 0);
        const LineMetrics got = CurrentLineMetrics(*m_context);
        EXPECT_EQ(got.m_ascent, c.expected.m_ascent);
        EXPECT_EQ(got.m_descent, c.expected.m_descent);
        EXPECT_EQ(got.m_gap, c.expected.m_gap);
        EXPECT_EQ(got.m_above, c.expected.m_above);
        EXPECT_EQ(got.m_below, c.expected.m_below);
    }
}

std::vector<std::int32_t> Edges(const PaddingX4& edges) {
    return {edges.m_left, edges.m_top, edges.m_right, edges.m_bottom};
}

TEST_F(FaceMetrics, LineMetricsOfATextStyleUnderTheParagraphRules) {
    Embed("Lines", "--win=900,300 --hhea=800,-200,100");
    SimpleTextStyle text;
    text.SetFontFace("Lines");
    text.SetFontSize(12);
    Fonts();
    // The face gives 432 above and 144 below at 12 pt; one and a half lines add 288 below.
    SimpleParagraphStyle multiple;
    multiple.SetLineHeightMultiple(1.5);
    PaddingX4 hard;
    PaddingX4 soft;
    ApplyLineMetrics(text, multiple, *m_context, hard, soft, 3, false);
    EXPECT_TRUE(Fonts().GetCurrentFace());
    EXPECT_EQ(Edges(hard), Edges({0, 432, 0, 144}));
    EXPECT_EQ(Edges(soft), Edges({0, 0, 0, 288}));
    // An exact height ignores the face.
    SimpleParagraphStyle exactly;
    exactly.SetLineHeightExactly(20);
    PaddingX4 exact_hard;
    PaddingX4 exact_soft;
    ApplyLineMetrics(text, exactly, *m_context, exact_hard, exact_soft, 3, false);
    EXPECT_EQ(Edges(exact_hard), Edges({0, 640, 0, 160}));
    EXPECT_EQ(Edges(exact_soft), Edges({}));
}

TEST_F(FaceMetrics, InlineElementsMeasureTheirOwnSizeAndKeepPreciseExtents) {
    Embed("Lines", "--win=900,300 --hhea=800,-200,100");
    SimpleTextStyle text;
    text.SetFontFace("Lines");
    text.SetFontSize(12);
    SimpleParagraphStyle paragraph;
    Fonts();
    struct Case {
        const char* name;
        std::int32_t mode;
        double size;
        bool marker;
        bool precise;
        bool always;
        bool with_paragraph;
        PaddingX4 expected;
    };
    const Case cases[] = {
        {"the text style", 0, 0, false, false, false, true, {0, 432, 0, 144}},
        {"an own size", 0, 24, false, false, false, true, {0, 864, 0, 288}},
        {"precise text keeps its extents", 0, 0, false, true, false, true, {}},
        {"unless asked always", 0, 0, false, true, true, true, {0, 432, 0, 144}},
        {"no paragraph style", 0, 0, false, false, false, false, {}},
        {"a marker in mode 1 has no descent", 1, 0, true, false, false, true, {0, 432, 0, 0}},
        {"a marker in mode 3 is skipped", 3, 0, true, false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(c.mode);
        text.SetUsePreciseAscender(c.precise);
        text.SetUsePreciseDescender(c.precise);
        PaddingX4 hard;
        PaddingX4 soft;
        ApplyElementLineMetrics(text, c.with_paragraph ? &paragraph : nullptr, c.marker ? 0x8 : 0,
                                c.size, *m_context, hard, soft, 3, c.always);
        EXPECT_EQ(Edges(hard), Edges(c.expected));
        EXPECT_EQ(Edges(soft), Edges({}));
    }
    // After an own size the text style's font is current again.
    EXPECT_DOUBLE_EQ(Fonts().GetCurrentStyle().GetFontSize(), 12);
}

TEST_F(FaceMetrics, SpaceAfterThePreviousParagraphFollowsItsLineHeight) {
    Embed("Lines", "--win=900,300 --hhea=800,-200,100");
    Fonts();
    // A 12 pt line of the face is 576 units (14.4 pt) high; its extra spacing does not count.
    SimpleParagraphStyle previous;
    previous.SetFontFace("Lines");
    previous.SetFontSize(12);
    previous.SetLineHeightMultiple(2);
    previous.SetSpaceAfterLines(50);
    EXPECT_EQ(PreviousSpaceAfter(previous, *m_context), 288);
    previous.SetSpaceAfterAuto(true);
    EXPECT_EQ(PreviousSpaceAfter(previous, *m_context), 576);
    // An exact height replaces the face's.
    previous.SetLineHeightExactly(20);
    EXPECT_EQ(PreviousSpaceAfter(previous, *m_context), 800);
}

TEST_F(FaceMetrics, BaselineShiftsOfRaisedAndLoweredText) {
    Embed("Plain", "--win=900,300 --sup=650,450 --sub=650,140");
    struct Case {
        std::int32_t mode;
        int script;
        std::int32_t shift;
    };
    // Mode 0 at 12 points: the superscript face is 7.2 points, its ascent round(900 × 7.2 × 40 /
    // 1000) = 259 units; the shift is −round(40 × min(0.45 × 12, 0.35 × 6.475)) = −91. The
    // subscript descent is round(300 × 7.2 × 40 / 1000) = 86 units: round(40 × min(0.14 × 12,
    // 0.35 × 2.15)) = 30.
    const Case cases[] = {{2, 2, 96}, {2, 1, -240}, {3, 1, -144}, {3, 2, 120},
                          {2, 0, 0},  {0, 1, -91},  {0, 2, 30}};
    for (const Case& c : cases) {
        SetMode(c.mode);
        Load("Plain", 12, c.script);
        EXPECT_EQ(c.shift, Fonts().ScriptBaselineShift()) << c.mode << " " << c.script;
    }
}

TEST_F(FaceMetrics, AFaceIsKeptOnceAndSizesChangeOnlyWhenDifferent) {
    Embed("Plain", "");
    EXPECT_FALSE(Fonts().ApplyFaceSize(100, 100));
    Load("Plain", 12, 0);
    EXPECT_FALSE(Fonts().ApplyFaceSize(768, 768));
    EXPECT_TRUE(Fonts().ApplyFaceSize(640, 640));
    Fonts().RetainCurrentFace();
    Fonts().RetainCurrentFace();
    EXPECT_EQ(Fonts().CurrentFaceForOutput(), Fonts().GetCurrentFace());
    EXPECT_EQ(1u, Fonts().GetUsedFaces().size());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
