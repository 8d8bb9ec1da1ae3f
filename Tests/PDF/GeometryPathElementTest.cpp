// Path elements of appearances replayed as layout drawing, checked against a recorder of the
// handler's calls; and the blend kinds of appearances.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "PDF/Annots/GeometryCollector.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/BlendKind.h"
#include "PDF/Content/ElementBuilder.h"

namespace qel {
namespace PDF {
namespace {

using Calls = std::vector<std::string>;

// Records every call as text.
class Recorder : public Layout::NullContentStream {
public:
    void MoveRelative(std::int32_t dx, std::int32_t dy) override { Add("move", {dx, dy}); }
    void LineRelative(std::int32_t dx, std::int32_t dy) override { Add("line", {dx, dy}); }
    void CurveRelative(const std::int32_t (&v)[6]) override {
        Add("cubic", {v[0], v[1], v[2], v[3], v[4], v[5]});
    }
    void QuadCurveRelative(const std::int32_t (&v)[4]) override {
        Add("quad", {v[0], v[1], v[2], v[3]});
    }
    void ClosePath() override { m_calls.push_back("close"); }
    void SetFillColor(std::uint32_t argb) override { AddHex("fill", argb); }
    void SetStrokeColor(std::uint32_t argb) override { AddHex("stroke", argb); }
    void SetLineWidth(std::int32_t width) override { Add("width", {width}); }
    void SetLineStartCap(std::int32_t cap) override { Add("cap", {cap}); }
    void SetLineEndCap(std::int32_t cap) override { Add("end cap", {cap}); }
    void SetLineJoin(std::int32_t join) override { Add("join", {join}); }
    void SetMiterLimit(double limit) override {
        // The cast drops any fraction, so the expected texts can name a limit such as 4 without
        // decimals.
        m_calls.push_back("miter " + std::to_string(static_cast<int>(limit)));
    }
    void SetFillRule(std::int32_t rule) override { Add("rule", {rule}); }

    // The calls since the last Take.
    Calls Take() {
        Calls calls;
        // Swapping with an empty list hands over the calls and clears the record in one step, so
        // the next check does not see calls of an earlier path.
        calls.swap(m_calls);
        return calls;
    }

private:
    void Add(const char* name, std::initializer_list<std::int32_t> values) {
        std::string text = name;
        for (const std::int32_t value : values) {
            text += " " + std::to_string(value);
        }
        m_calls.push_back(text);
    }
    void AddHex(const char* name, std::uint32_t value) {
        char text[32];
        // Eight digits keep the leading zeros, so a colour with zero alpha reads 00000000. The
        // longest text, stroke with its colour, takes 15 characters and fits the buffer.
        std::snprintf(text, sizeof text, "%s %08X", name, value);
        m_calls.push_back(text);
    }

    Calls m_calls;
};

// Coordinates come out as whole numbers after this scale: the 10 by 20 rectangle of Rect is 400 by
// 800 for the handler.
const Matrix2D kScale40(40, 0, 0, 40, 0, 0);

class GeometryPathElementTest : public ::testing::Test {
protected:
    // The collector gets the recorder's address. The recorder is declared before it and so is
    // destroyed after it.
    GeometryPathElementTest() { m_collector.mp_handler = &m_recorder; }

    // A path of the builder with the painting flags given and the default graphics state. The
    // builder has one element record: the path stays valid until the next one is made.
    Element& Path(const std::vector<double>& coordinates, const std::vector<std::uint8_t>& codes,
                  bool fill, bool stroke) {
        // The reset comes before the path is made, so that opacity, dashes or colour spaces set on
        // the previous path do not carry over.
        m_builder.Reset();
        Element* path =
            m_builder.CreatePath(coordinates.data(), static_cast<std::int32_t>(coordinates.size()),
                                 codes.data(), static_cast<std::int32_t>(codes.size()));
        path->SetFillFlag(fill);
        path->SetStrokeFlag(stroke);
        path->SetFillNonzero(true);
        return *path;
    }
    // Code 5 is a whole rectangle and takes four numbers: x, y, width and height.
    Element& Rect(bool fill, bool stroke) { return Path({0, 0, 10, 20}, {5}, fill, stroke); }

    ElementBuilder m_builder;
    Recorder m_recorder;
    ElementReaderGeometryCollector m_collector;
};

TEST_F(GeometryPathElementTest, ARectangleAtScale40) {
    EXPECT_TRUE(m_collector.ConvertPathElement(Rect(true, false), kScale40));
    // Style calls come before geometry. An unstroked path still sends width 0 and a transparent
    // stroke. Only three edges are lines, 10 × 40 = 400 and 20 × 40 = 800 long; the close draws
    // the fourth.
    EXPECT_EQ((Calls{"fill FF000000", "rule 1", "width 0", "stroke 00000000", "move 0 0",
                     "line 400 0", "line 0 800", "line -400 0", "close"}),
              m_recorder.Take());
    // The rule is sent only when it changes.
    Element& even_odd = Rect(true, false);
    even_odd.SetFillNonzero(false);
    EXPECT_TRUE(m_collector.ConvertPathElement(even_odd, kScale40));
    EXPECT_EQ("rule 2", m_recorder.Take()[1]);
    EXPECT_TRUE(m_collector.ConvertPathElement(even_odd, kScale40));
    // Width now stands where the rule stood, because the collector remembers that rule 2 was the
    // last one sent.
    EXPECT_EQ("width 0", m_recorder.Take()[1]);
}

TEST_F(GeometryPathElementTest, TransformsAndSegments) {
    // Under a quarter turn the rectangle still has axis-parallel edges between its two
    // mapped corners; the pen ends back at the origin.
    Element& turned = Rect(true, false);
    // The turn takes (x, y) to (-y, x), so the corner (10, 20) becomes (-20, 10) and, scaled by
    // 40, (-800, 400). The first edge therefore runs along x by -800.
    turned.GetGState()->Concat(Matrix2D(0, 1, -1, 0, 0, 0));
    EXPECT_TRUE(m_collector.ConvertPathElement(turned, kScale40));
    Calls calls = m_recorder.Take();
    EXPECT_EQ((Calls{"move 0 0", "line -800 0", "line 0 400", "line 800 0", "close"}),
              Calls(calls.begin() + 4, calls.end()));

    // Moves relative to each other, a curve, a quadratic curve, a skipped point, types that
    // draw nothing, a close back to the subpath's start, and a line ending at the origin.
    EXPECT_TRUE(m_collector.ConvertPathElement(
        Path({1, 1, 2, 3, 3, 3, 4, 4, 5, 3, 6, 6, 7, 7, 9, 9, 0.5, 0.5},
             {1, 1, 3, 4, 7, 0, 9, 6, 2}, false, true),
        Matrix2D()));
    calls = m_recorder.Take();
    // Curve points are all relative to the pen at the curve's start: from (2, 3) the cubic's (3,
    // 3), (4, 4), (5, 3) become 1 0, 2 1, 3 0. The close returns the pen to (2, 3), and (0.5, 0.5)
    // rounds to the origin before the difference is taken, which gives -2 -3 and no closing move.
    EXPECT_EQ(
        (Calls{"move 1 1", "move 1 2", "cubic 1 0 2 1 3 0", "quad 1 3 2 4", "close", "line -2 -3"}),
        Calls(calls.begin() + 7, calls.end()));
    // Halves round to even; the pen is moved back to the origin.
    EXPECT_TRUE(m_collector.ConvertPathElement(Path({2.5, 3.5, 0.5, 1.5}, {1, 2}, true, false),
                                               Matrix2D()));
    calls = m_recorder.Take();
    // The points round to (2, 4) and (0, 2), so the line is -2 -2 and the last move undoes the
    // remaining 2. Only three style calls are skipped here, as rule 1 was already sent for the
    // turned rectangle.
    EXPECT_EQ((Calls{"move 2 4", "line -2 -2", "move 0 -2"}),
              Calls(calls.begin() + 3, calls.end()));
}

TEST_F(GeometryPathElementTest, StrokeParameters) {
    Element& stroked = Rect(false, true);
    GState& gs = *stroked.GetGState();
    gs.SetLineWidth(0.5);
    gs.SetLineCap(1);
    gs.SetLineJoin(0);
    gs.SetMiterLimit(4);
    gs.SetStrokeColorSpace(ColorSpace::CreateDeviceRGB());
    gs.SetStrokeColor(ColorComponents(1.2, -0.5, std::nan(""), 0));  // kept within 0 to 255
    gs.SetStrokeOpacity(0.5);
    EXPECT_TRUE(m_collector.ConvertPathElement(stroked, kScale40));
    Calls calls = m_recorder.Take();
    // The components 1.2, -0.5 and NaN become FF, 00 and 00, and the opacity 0.5 becomes the alpha
    // 80. The width is scaled with the path: 0.5 × 40 = 20.
    EXPECT_EQ((Calls{"fill 00000000", "join 2", "miter 4", "cap 1", "end cap 1", "stroke 80FF0000",
                     "width 20"}),
              Calls(calls.begin(), calls.begin() + 7));

    // The handler numbers joins and caps differently from the graphics state: join 0 was sent as 2
    // and join 2 goes out as 3; cap 1 stayed 1 and cap 2 goes out as 3. With this join no miter
    // limit is sent.
    gs.SetLineJoin(2);
    gs.SetLineCap(2);
    EXPECT_TRUE(m_collector.ConvertPathElement(stroked, kScale40));
    calls = m_recorder.Take();
    EXPECT_EQ((Calls{"fill 00000000", "join 3", "cap 3", "end cap 3"}),
              Calls(calls.begin(), calls.begin() + 4));

    // Neither filled nor stroked: nothing to draw.
    EXPECT_TRUE(m_collector.ConvertPathElement(Rect(false, false), kScale40));
    // The whole list is compared, so not even a move may follow the style calls.
    EXPECT_EQ((Calls{"fill 00000000", "width 0", "stroke 00000000"}), m_recorder.Take());
}

TEST_F(GeometryPathElementTest, ColoursAndTransparency) {
    Element& both = Rect(true, true);
    GState& gs = *both.GetGState();
    gs.SetFillOpacity(0.5);
    gs.SetStrokeOpacity(0.5);
    // The inner half of the stroke lies over the fill, and with both half transparent the two
    // would show through each other there; the collector reports that it cannot convert this.
    EXPECT_FALSE(m_collector.ConvertPathElement(both, kScale40));  // overlapping transparency
    m_recorder.Take();
    // At width 0 no stroke covers the fill, and the same opacities are accepted.
    gs.SetLineWidth(0);
    EXPECT_TRUE(m_collector.ConvertPathElement(both, kScale40));
    m_recorder.Take();

    // No fill alpha: no fill rule.
    Element& clear = Rect(true, false);
    clear.GetGState()->SetFillOpacity(0);
    EXPECT_TRUE(m_collector.ConvertPathElement(clear, kScale40));
    Calls calls = m_recorder.Take();
    EXPECT_EQ((Calls{"fill 00000000", "width 0"}), Calls(calls.begin(), calls.begin() + 2));
    // The collector above may leave the rule out just because it was sent before. One that has
    // sent no rule yet shows that a transparent fill alone is reason enough.
    ElementReaderGeometryCollector fresh;
    fresh.mp_handler = &m_recorder;
    EXPECT_TRUE(fresh.ConvertPathElement(clear, kScale40));
    EXPECT_EQ("width 0", m_recorder.Take()[1]);

    // CMYK without a colour engine.
    Element& cmyk = Rect(true, false);
    cmyk.GetGState()->SetFillColorSpace(ColorSpace::CreateDeviceCMYK());
    cmyk.GetGState()->SetFillColor(ColorComponents(0, 0, 0, 1));
    EXPECT_TRUE(m_collector.ConvertPathElement(cmyk, kScale40));
    // Full K alone gives the dark grey 231F20 and not 000000.
    EXPECT_EQ("fill FF231F20", m_recorder.Take()[0]);

    // The mapper sees the RGB colour.
    struct Inverter : ElementReaderGeometryCollector::iColorMapper {
        ColorComponents Map(const ColorComponents& rgb) const override {
            return ColorComponents(1 - rgb.GetAt(0), 1 - rgb.GetAt(1), 1 - rgb.GetAt(2), 0);
        }
    } inverter;
    // The collector is handed the address of a local object, so the mapper serves only conversions
    // made within this test.
    m_collector.mp_color_mapper = &inverter;
    EXPECT_TRUE(m_collector.ConvertPathElement(Rect(true, false), kScale40));
    EXPECT_EQ("fill FFFFFFFF", m_recorder.Take()[0]);
}

TEST_F(GeometryPathElementTest, WhatCannotBeRepresented) {
    Element& dashed = Rect(true, false);
    // The path is only filled, yet a dash pattern in its state is enough to refuse it.
    dashed.GetGState()->SetDash({3, 1}, 0);
    EXPECT_FALSE(m_collector.ConvertPathElement(dashed, kScale40));

    Element& blended = Rect(true, false);
    blended.GetGState()->SetBlendMode(2);
    EXPECT_FALSE(m_collector.ConvertPathElement(blended, kScale40));

    Element& pattern = Rect(true, false);
    pattern.GetGState()->SetFillColorSpace(ColorSpace::SharedPatternHandle());
    EXPECT_FALSE(m_collector.ConvertPathElement(pattern, kScale40));

    // Code 8 is no known segment type; the complete move before it does not save the path.
    EXPECT_FALSE(m_collector.ConvertPathElement(Path({1, 1}, {1, 8}, true, false), kScale40));
    // One number is too few for each of these codes, since even a move needs two. The skipped
    // point 7 is held to this as well, although it draws nothing.
    for (const std::uint8_t code : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(static_cast<int>(code));
        EXPECT_FALSE(m_collector.ConvertPathElement(Path({1}, {code}, true, false), kScale40));
    }
    ElementReaderGeometryCollector without_handler;
    EXPECT_FALSE(without_handler.ConvertPathElement(Rect(true, false), kScale40));
}

TEST(BlendKind, SetsTheBlendModeOfKinds2To9) {
    // Indexed by kind - 2, so kind 4 gives mode 11 and kind 9 gives mode 10; the modes do not
    // simply follow the kinds.
    const std::int32_t kModes[] = {2, 3, 11, 5, 6, 7, 8, 10};
    ElementBuilder builder;
    Element* path = builder.CreateRect(0, 0, 1, 1);
    GState& gs = *path->GetGState();
    for (const std::int32_t kind : {-1, 0, 1, 10, 99}) {
        // Set anew for each kind, so that every one starts from mode 1 and has to end there.
        gs.SetBlendMode(1);
        ApplyBlendKind(gs, kind);
        EXPECT_EQ(1, gs.GetBlendMode()) << kind;
    }
    // The mode is not reset in this loop: neighbouring entries of kModes differ, and the first is
    // not 1, so a kind that set nothing would leave the previous mode and fail.
    for (std::int32_t kind = 2; kind <= 9; ++kind) {
        ApplyBlendKind(gs, kind);
        EXPECT_EQ(kModes[kind - 2], gs.GetBlendMode()) << kind;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
