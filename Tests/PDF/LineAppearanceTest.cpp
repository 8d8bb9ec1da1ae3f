// Line appearances: the leader shift and leader lines, lines stopping short of their ending
// shapes, the inline caption's gap and the caption above the line with arrows outside, and the
// caption style read from rich text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "PDF/Annots/Annots.h"
#include "PDF/Annots/LineCaption.h"
#include "PDF/Annots/TextBlock.h"
#include "PDF/Font/Font.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;

// The content's path segments: "x y m" and "x y l" pairs in order, as (operator, x, y).
struct Segment {
    std::string op;
    double x;
    double y;
};

std::vector<Segment> MovesAndLines(const std::string& content) {
    std::vector<Segment> segments;
    std::istringstream in(content);
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token) {
        if ((token == "m" || token == "l") && tokens.size() >= 2) {
            segments.push_back({token, std::atof(tokens[tokens.size() - 2].c_str()),
                                std::atof(tokens[tokens.size() - 1].c_str())});
        }
        tokens.push_back(token);
    }
    return segments;
}

class LineAppearance : public StandardFontsTest {
protected:
    void TearDown() override {
        m_doc = nullptr;
        StandardFontsTest::TearDown();
    }

    // Refreshes the line annotation object 4 of a document holding `entries` and gives its
    // normal appearance's content.
    std::string Refresh(const std::string& entries) {
        m_doc = MakeAnnotDoc(
            {{4, "<< /Type /Annot /Subtype /Line /Rect [0 0 300 100] " + entries + " >>"}});
        Annot(ObjNum(*m_doc, 4)).RefreshAppearanceWithDefaults();
        return NormalAppearance(ObjNum(*m_doc, 4));
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

// Whether the segments hold a move to `from` followed by a line to `to`.
bool HasLine(const std::vector<Segment>& segments, double x1, double y1, double x2, double y2) {
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i].op == "m" && segments[i + 1].op == "l" &&
            std::fabs(segments[i].x - x1) < 1e-3 && std::fabs(segments[i].y - y1) < 1e-3 &&
            std::fabs(segments[i + 1].x - x2) < 1e-3 && std::fabs(segments[i + 1].y - y2) < 1e-3) {
            return true;
        }
    }
    return false;
}

// The translation of the content's first text matrix.
double TextBaseline(const std::string& content) {
    std::istringstream in(content);
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token) {
        if (token == "Tm") {
            return std::atof(tokens.back().c_str());
        }
        tokens.push_back(token);
    }
    return -999;
}

TEST_F(LineAppearance, LeaderLinesShiftTheLine) {
    // Seen along the line (to the right), left is up: the line moves 25 up, and the leader lines
    // run from 5 to 35 above the points; a negative length puts both below.
    const std::vector<Segment> up =
        MovesAndLines(Refresh("/L [0 0 100 0] /C [1 0 0] /LL 20 /LLO 5 /LLE 10"));
    EXPECT_TRUE(HasLine(up, 0, 25, 100, 25));
    EXPECT_TRUE(HasLine(up, 0, 5, 0, 35));
    EXPECT_TRUE(HasLine(up, 100, 5, 100, 35));
    // The rectangle becomes the drawn box: the leader lines with their stroke.
    EXPECT_EQ("[-0.5 4.5 100.5 35.5]", EntryOf(ObjNum(*m_doc, 4), "Rect"));
    const std::vector<Segment> down =
        MovesAndLines(Refresh("/L [0 0 100 0] /C [1 0 0] /LL -20 /LLO 5 /LLE 10"));
    EXPECT_TRUE(HasLine(down, 0, -25, 100, -25));
    EXPECT_TRUE(HasLine(down, 0, -5, 0, -35));
    EXPECT_EQ("[-0.5 -35.5 100.5 -4.5]", EntryOf(ObjNum(*m_doc, 4), "Rect"));
}

TEST_F(LineAppearance, LineStopsShortOfDrawnShapes) {
    const struct {
        const char* endings;
        double from;
        double to;
    } cases[] = {{"/ClosedArrow /ClosedArrow", 2, 98},
                 {"/Butt /Butt", 0, 100},
                 {"/Square /Slash", 2, 100},
                 {"/None /None", 0, 100}};
    for (const auto& c : cases) {
        const std::string content = Refresh(
            std::string("/L [0 0 100 0] /C [0 0 1] /BS << /W 2 >> /LE [") + c.endings + "]");
        EXPECT_TRUE(HasLine(MovesAndLines(content), c.from, 0, c.to, 0)) << c.endings << content;
    }
}

TEST_F(LineAppearance, InlineCaptionInterruptsTheLine) {
    const std::string content = Refresh(
        "/L [0 0 300 0] /C [1 0 0] /Cap true /Contents (Hello world\\000)"
        " /LE [/OpenArrow /Circle]");
    const UString text(StringRef("Hello world"));
    const Font font = Font::CreateByName(*m_doc, "Helv", &text, 0);
    double depth = 0;
    const double tw = Annots::MeasureTextBlock(font, 9, text, &depth).Width();
    // The text plus the border width on either side, centred; the endings at the outer points.
    const std::vector<Segment> segments = MovesAndLines(content);
    EXPECT_TRUE(HasLine(segments, 150 - tw / 2 - 1, 0, 0, 0)) << content;
    EXPECT_TRUE(HasLine(segments, 150 + tw / 2 + 1, 0, 300, 0)) << content;
    const std::vector<std::string> shown = ShownTexts(ObjNum(*m_doc, 4)->FindObjWithPath("AP/N"));
    EXPECT_EQ(std::vector<std::string>{"Hello world"}, shown) << content;
    // On the line, lowered by 0.4 of how far the round letters reach below their baseline.
    EXPECT_GT(depth, 0);
    EXPECT_LT(depth, 0.2);
    EXPECT_NEAR(-0.4 * depth, TextBaseline(content), 1e-6);
}

TEST_F(LineAppearance, CaptionAboveTheLine) {
    // Too wide for the line: above it beyond the leader extension, with the equal open arrows
    // drawn outside the points on 20-unit tails and no line between them.
    const std::string wide = Refresh(
        "/L [0 0 30 0] /C [1 0 0] /Cap true /Contents (A caption wider than the line)"
        " /LE [/OpenArrow /OpenArrow] /LL 5 /LLE 4");
    const std::vector<Segment> outside = MovesAndLines(wide);
    EXPECT_TRUE(HasLine(outside, -20, 5, 0, 5)) << wide;
    EXPECT_TRUE(HasLine(outside, 50, 5, 30, 5)) << wide;
    EXPECT_FALSE(HasLine(outside, 0, 5, 30, 5));
    EXPECT_NEAR(TextBaseline(wide), 5 + 2 + 4 + 1.894, 1e-9);
    // /CP /Top: an offset below 4 counts as none, a larger one lifts the baseline by v - 4.5.
    const struct {
        const char* offset;
        double baseline;
    } tops[] = {{"[0 3]", 1.894}, {"[0 10]", 7.394}, {"[0 4.5]", 1.894}};
    for (const auto& c : tops) {
        const std::string top =
            Refresh(std::string("/L [0 0 300 0] /C [1 0 0] /Cap true /CP /Top /Contents (ab)"
                                " /CO ") +
                    c.offset);
        EXPECT_NEAR(TextBaseline(top), c.baseline, 1e-9) << c.offset;
        // The rectangle takes in the caption's text.
        EXPECT_GT(Annot(ObjNum(*m_doc, 4)).GetRect().m_y2, c.baseline + 5) << c.offset;
        EXPECT_TRUE(HasLine(MovesAndLines(top), 0, 0, 300, 0)) << top;
    }
}

TEST_F(LineAppearance, NothingWithoutColourOrLength) {
    for (const char* entries : {"/L [0 0 100 0]", "/L [5 5 5 5] /C [1 0 0]"}) {
        EXPECT_EQ(Refresh(entries), "") << entries;
        EXPECT_EQ("none", EntryOf(ObjNum(*m_doc, 4), "AP")) << entries;
    }
}

TEST_F(LineAppearance, CaptionStyleFromRichText) {
    // The style before the paragraph applies, then the paragraph's own; one only on the
    // paragraph applies nothing.
    const struct {
        const char* rich;
        const char* expected;
    } cases[] = {
        {"<body style=\"font-size:12pt\"><p style=\"color:#FF0000\">x</p></body>", "/F1 12 Tf"},
        {"<body style=\"font-size:12pt\"><p style=\"color:#FF0000\">x</p></body>", "1 0 0 rg"},
        {"<body><p style=\"font-size:12pt\">x</p></body>", "/F1 9 Tf"},
    };
    for (const auto& c : cases) {
        const std::string content = Refresh(
            std::string("/L [0 0 300 0] /C [1 0 0] /Cap true /Contents (x) /RC (") + c.rich + ")");
        EXPECT_NE(content.find(c.expected), std::string::npos) << c.rich << content;
    }
}

TEST(LineCaptionStyle, DeclarationsSetTheState) {
    const struct {
        const char* text;
        double size;
        double line_height;
    } cases[] = {{"font-size:12pt; line-height:normal\"", 12, 12},
                 {"line-height:normal; font-size:12pt\"", 12, 12},
                 {"font-size:12pt\"", 12, 9},
                 {"font-size:large; line-height:14\"", 9, 14},
                 {"line-height:2.5", 9, 2.5}};
    for (const auto& c : cases) {
        Annots::CaptionStyle style;
        Annots::ParseCaptionStyle(std::string("style=\"") + c.text, 7, style);
        EXPECT_DOUBLE_EQ(style.m_font_size, c.size) << c.text;
        EXPECT_DOUBLE_EQ(style.m_line_height, c.line_height) << c.text;
    }
    Annots::CaptionStyle style;
    Annots::ParseCaptionStyle("font-family:Cour; color:#0000FF", 0, style);
    EXPECT_EQ(style.m_font_name, "Cour");
    EXPECT_DOUBLE_EQ(style.m_color.GetAt(2), 1);
    EXPECT_EQ(style.m_color_space.GetComponentNum(), 3);
    EXPECT_EQ("Bad line-height", TestSupport::CaughtMessage([] {
                  Annots::CaptionStyle bad;
                  Annots::ParseCaptionStyle("line-height:tall", 0, bad);
              }));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
