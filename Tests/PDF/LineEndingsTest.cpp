// The ending shapes of lines: their reach (size by border width, stroke corners), which shapes
// are filled, the segment drawn before the ending, and the callout end pulled back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PDF/Annots/LineEndings.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using Style = Annots::Line::EndingStyle;

// The content an ending writes and the box it gives.
struct Drawn {
    std::string content;
    Rect box;
};

Drawn DrawEnding(double width, double x1, double y1, double x2, double y2, bool segment,
                 Style style, bool fill, bool callout = false) {
    RefCountedPtr<SDF::SDFDoc> doc = testing::MakeAnnotDoc({});
    ElementBuilder builder;
    PathShapeWriter shapes(builder.GetImpl());
    ElementWriter writer;
    writer.BeginNewStream(*doc, false);
    Drawn drawn;
    drawn.box =
        callout
            ? Annots::WriteCalloutEnding(x1, y1, x2, y2, width, style, shapes, writer, fill)
            : Annots::WriteLineEnding(width, x1, y1, x2, y2, segment, style, shapes, writer, fill);
    drawn.content = StreamBytes(writer.End());
    return drawn;
}

// The painting operators of the content, in order.
std::vector<std::string> Paints(const std::string& content) {
    std::vector<std::string> paints;
    std::string token;
    for (const char c : content + " ") {
        if (c == ' ' || c == '\r' || c == '\n') {
            if (token == "S" || token == "s" || token == "B" || token == "B*" || token == "b" ||
                token == "b*" || token == "f" || token == "f*" || token == "n") {
                paints.push_back(token);
            }
            token.clear();
        } else {
            token += c;
        }
    }
    return paints;
}

TEST(LineEndings, SizeFollowsTheBorderWidth) {
    // A square ending reaches the size plus half the width beyond the end point.
    const struct {
        double width;
        double size;
    } cases[] = {{0.5, 3}, {1, 3}, {2, 6}};
    for (const auto& c : cases) {
        const Drawn drawn = DrawEnding(c.width, 0, 0, 100, 0, false, Style::e_square, false);
        EXPECT_DOUBLE_EQ(drawn.box.m_x2, 100 + c.size + c.width / 2) << c.width;
        EXPECT_DOUBLE_EQ(drawn.box.m_y1, -(c.size + c.width / 2)) << c.width;
        EXPECT_DOUBLE_EQ(drawn.box.m_x1, 0) << c.width;
    }
}

TEST(LineEndings, OnlyClosedShapesAreFilled) {
    const struct {
        Style style;
        bool filled;
    } cases[] = {
        {Style::e_square, true},        {Style::e_circle, true},         {Style::e_diamond, true},
        {Style::e_open_arrow, false},   {Style::e_closed_arrow, true},   {Style::e_butt, false},
        {Style::e_r_open_arrow, false}, {Style::e_r_closed_arrow, true}, {Style::e_slash, false}};
    for (const auto& c : cases) {
        const Drawn drawn = DrawEnding(1, 0, 0, 50, 20, false, c.style, true);
        const std::vector<std::string> paints = Paints(drawn.content);
        ASSERT_EQ(paints.size(), 1u) << static_cast<int>(c.style) << drawn.content;
        EXPECT_EQ(paints[0] != "S" && paints[0] != "s", c.filled)
            << static_cast<int>(c.style) << " " << paints[0];
        const Drawn unfilled = DrawEnding(1, 0, 0, 50, 20, false, c.style, false);
        EXPECT_EQ(Paints(unfilled.content)[0].substr(0, 1) == "B" ||
                      Paints(unfilled.content)[0].substr(0, 1) == "b",
                  false)
            << static_cast<int>(c.style);
    }
}

TEST(LineEndings, ArrowsTurnWithTheLineAndSquaresDoNot) {
    // An open arrow pointing up along x = 0, width 1: the wings run 9 back at 30 degrees, so
    // the box reaches 4.5 sideways (plus the stroke) and the tip's stroke corner 1 beyond it.
    const Drawn arrow = DrawEnding(1, 0, 0, 0, 100, false, Style::e_open_arrow, false);
    EXPECT_NEAR(arrow.box.m_y2, 101, 1e-9);
    EXPECT_NEAR(arrow.box.m_x2, 4.5 + 0.5 * std::cos(3.14159265358979323846 / 6), 1e-9);
    EXPECT_NEAR(arrow.box.m_y1, 0, 1e-9);
    // A square at the end of a diagonal line stays axis-aligned: its box is ±3.5 about the end.
    const Drawn square = DrawEnding(1, 0, 0, 30, 40, false, Style::e_square, false);
    EXPECT_DOUBLE_EQ(square.box.m_x2, 33.5);
    EXPECT_DOUBLE_EQ(square.box.m_y2, 43.5);
}

TEST(LineEndings, SegmentNoneAndUnknownStyles) {
    // The segment is its own stroked path before the ending.
    const Drawn both = DrawEnding(2, 0, 0, 100, 0, true, Style::e_closed_arrow, true);
    EXPECT_EQ(Paints(both.content).size(), 2u) << both.content;
    EXPECT_EQ(Paints(both.content)[0], "S");
    // None: only the segment, and the box still grows by half the width on both sides of P.
    const Drawn none = DrawEnding(2, 0, 0, 100, 0, true, Style::e_none, true);
    EXPECT_EQ(Paints(none.content), std::vector<std::string>{"S"});
    EXPECT_DOUBLE_EQ(none.box.m_y1, -1);
    EXPECT_DOUBLE_EQ(none.box.m_y2, 1);
    // Unknown and larger values: nothing drawn, the box of the two points.
    for (const Style style : {Style::e_unknown, static_cast<Style>(42)}) {
        const Drawn unknown = DrawEnding(2, 10, 20, 100, 5, false, style, true);
        EXPECT_TRUE(Paints(unknown.content).empty());
        EXPECT_TRUE(unknown.box.IsAlmostEqual(Rect(10, 5, 100, 20)));
    }
    // A segment of no length still writes its (collapsed) shape and a finite box.
    const Drawn dot = DrawEnding(1, 5, 5, 5, 5, false, Style::e_slash, false);
    EXPECT_EQ(Paints(dot.content).size(), 1u);
    EXPECT_TRUE(dot.box.IsAlmostEqual(Rect(5, 5, 5, 5)));
}

TEST(LineEndings, CalloutEndPulledBackByTheWidth) {
    // A circle ending of width 2 (radius 6) at (100, 0): pulled back to 98 it reaches 98 + 7.
    const Drawn pulled = DrawEnding(2, 0, 0, 100, 0, false, Style::e_circle, false, true);
    EXPECT_DOUBLE_EQ(pulled.box.m_x2, 105);
    // Butt ends and segments shorter than twice the width keep their end point.
    const Drawn butt = DrawEnding(2, 0, 0, 100, 0, false, Style::e_butt, false, true);
    EXPECT_DOUBLE_EQ(butt.box.m_x2, 101);
    const Drawn short_one = DrawEnding(2, 0, 0, 3, 0, false, Style::e_circle, false, true);
    EXPECT_DOUBLE_EQ(short_one.box.m_x2, 10);
}

TEST(LineEndings, RectElementFilledOrStroked) {
    RefCountedPtr<SDF::SDFDoc> doc = testing::MakeAnnotDoc({});
    ElementBuilder builder;
    ElementWriter writer;
    writer.BeginNewStream(*doc, false);
    builder.GetImpl().GetGStateImpl().SetLineWidth(4);
    const Rect filled =
        Annots::WriteRectElement(Rect(10, 20, 50, 30), true, writer, builder.GetImpl());
    const Rect stroked =
        Annots::WriteRectElement(Rect(10, 20, 50, 30), false, writer, builder.GetImpl());
    EXPECT_TRUE(filled.IsAlmostEqual(Rect(10, 20, 50, 30)));
    EXPECT_TRUE(stroked.IsAlmostEqual(Rect(8, 18, 52, 32)));
    const std::vector<std::string> paints = Paints(StreamBytes(writer.End()));
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].substr(0, 1), "f");
    EXPECT_EQ(paints[1], "S");
}

}  // namespace
}  // namespace PDF
}  // namespace qel
