// The bounding-box finder: what each drawing call adds to the box, arcs by their exact extent,
// transforms about the current point and the start of the box.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"

namespace qel {
namespace Layout {
namespace {

constexpr double kPi = 3.14159265358979323846;

ArcSegment Arc(std::int32_t rx, std::int32_t ry, std::int32_t dx, std::int32_t dy, double rotation,
               std::int32_t kind) {
    ArcSegment arc;
    arc.m_rx = rx;
    arc.m_ry = ry;
    arc.m_dx = dx;
    arc.m_dy = dy;
    arc.m_rotation = rotation;
    arc.m_arc_kind = kind;
    return arc;
}

TEST(BBoxFindingStream, StartsAtTheFirstDrawingCall) {
    BBoxFindingStream nothing(false);
    EXPECT_EQ(IntBox(), nothing.GetBox());
    EXPECT_FALSE(nothing.IsStarted());

    struct Case {
        const char* name;
        std::function<void(BBoxFindingStream&)> draw;
        IntBox box;
    };
    const Case cases[] = {
        {"a move alone", [](BBoxFindingStream& f) { f.MoveRelative(100, 50); }, {0, 0, 0, 0}},
        {"a line after a move",
         [](BBoxFindingStream& f) {
             f.MoveRelative(100, 50);
             f.LineRelative(20, 0);
         },
         {100, 50, 20, 0}},
        // The midpoint of the controls, (-3 + 0) / 2, truncates to -1.
        {"a curve",
         [](BBoxFindingStream& f) {
             f.CurveRelative({-3, 10, 0, 10, 10, 0});
         },
         {-1, 0, 11, 10}},
        {"a quadratic curve",
         [](BBoxFindingStream& f) {
             f.QuadCurveRelative({5, -8, 10, 0});
         },
         {0, -8, 10, 8}},
        {"a rectangle first",
         [](BBoxFindingStream& f) {
             f.RectRelative(5, 5, 10, 10);
             EXPECT_EQ(0, f.GetPosition().x);
         },
         {5, 5, 10, 10}},
        {"a box of an uncounted kind",
         [](BBoxFindingStream& f) {
             f.MoveRelative(7, 9);
             f.OnBoundingBox(1, 1, 50, 50, 16);
         },
         {7, 9, 0, 0}},
        {"a box of kind 2",
         [](BBoxFindingStream& f) {
             f.MoveRelative(7, 9);
             f.OnBoundingBox(1, 1, 50, 50, 2);
         },
         {8, 10, 50, 50}},
        {"a box of kind 8, not counted",
         [](BBoxFindingStream& f) {
             f.MoveRelative(7, 9);
             f.OnBoundingBox(1, 1, 50, 50, 8);
         },
         {7, 9, 0, 0}},
        {"an image with its repeats",
         [](BBoxFindingStream& f) {
             ObjectDescription image;
             image.m_width = 30;
             image.m_height = 20;
             image.m_repeat_x = -2;
             image.m_rotation = 45;
             f.MoveRelative(5, 5);
             f.OnImage(image);
         },
         {5, 5, 60, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BBoxFindingStream finder(false);
        c.draw(finder);
        EXPECT_EQ(c.box, finder.GetBox());
    }

    BBoxFindingStream counting(true);
    counting.MoveRelative(7, 9);
    counting.OnBoundingBox(1, 1, 50, 50, 8);
    EXPECT_EQ((IntBox{8, 10, 50, 50}), counting.GetBox());
}

TEST(BBoxFindingStream, GlyphOffsetsFollowTheTextScale) {
    BBoxFindingStream finder(false);
    TextStyleRecord style;
    style.m_width_factor = 0.5;
    finder.SetTextStyle(style);
    const PositionedGlyph glyphs[2] = {{10, 0, 1, 0, 0, 0}, {15, 0, 2, 0, 0, 0}};
    finder.AddGlyphs(GlyphSpan(glyphs, 2));
    // 7.5 rounds to 8.
    EXPECT_EQ((IntBox{0, 0, 8, 0}), finder.GetBox());
    EXPECT_EQ(0, finder.GetPosition().x);
}

TEST(BBoxFindingStream, ArcsCountByTheirExtent) {
    struct Case {
        ArcSegment arc;
        IntBox box;
    };
    const Case cases[] = {
        // The half circle below the chord for kind 3, above it for kind 4.
        {Arc(10, 10, 20, 0, 0, 3), {0, 0, 20, 10}},
        {Arc(10, 10, 20, 0, 0, 4), {0, -10, 20, 10}},
        // A circle bigger than the chord: the small arc for kind 4, the large one for kind 2.
        {Arc(20, 20, 20, 0, 0, 4), {0, -3, 20, 3}},
        {Arc(20, 20, 20, 0, 0, 2), {-10, -38, 40, 38}},
        // Radii too small for the chord are scaled up to half of it.
        {Arc(1, 1, 20, 0, 0, 3), {0, 0, 20, 10}},
        // Turned ellipses, whose extremes lie off the axes.
        {Arc(20, 10, 20, 0, kPi / 4, 3), {0, 0, 20, 7}},
        {Arc(20, 10, 20, 0, kPi / 4, 2), {-12, -26, 33, 26}},
        {Arc(30, 10, 40, 10, 0.3, 1), {-8, 0, 59, 26}},
        {Arc(10, 10, 0, 20, kPi / 2, 3), {-10, 0, 10, 20}},
        // A radius of 0 gives the box of the ends.
        {Arc(0, 10, 20, 30, 0, 1), {0, 0, 20, 30}},
        // An arc back to its start covers the ellipse standing on the start with kinds 1 and 2
        // (above it with 1), and is the start alone with kinds 3 and 4.
        {Arc(10, 5, 0, 0, 0, 1), {-10, -10, 20, 10}},
        {Arc(10, 5, 0, 0, 0, 2), {-10, 0, 20, 10}},
        {Arc(10, 5, 0, 0, 0, 3), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.arc.m_rx) + " " + std::to_string(c.arc.m_arc_kind) + " " +
                     std::to_string(c.arc.m_rotation));
        BBoxFindingStream finder(false);
        finder.ArcRelative(c.arc);
        EXPECT_EQ(c.box, finder.GetBox());
        EXPECT_EQ(c.arc.m_dx, finder.GetPosition().x);
        EXPECT_EQ(c.arc.m_dy, finder.GetPosition().y);
    }
}

TEST(BBoxFindingStream, TransformsApplyAboutTheCurrentPointUntilPopped) {
    BBoxFindingStream finder(false);
    finder.MoveRelative(10, 10);
    // (x, y) to (-y, x).
    finder.PushTransform("turn", Matrix2D(0, 1, -1, 0, 0, 0));
    finder.RectRelative(0, 0, 20, 10);
    EXPECT_EQ((IntBox{0, 10, 10, 20}), finder.GetBox());
    // Pushes compose, the inner one applied first.
    finder.PushTransform("double", Matrix2D(2, 0, 0, 2, 0, 0));
    finder.LineRelative(5, 0);
    EXPECT_EQ((IntBox{0, 10, 10, 20}), finder.GetBox());
    finder.LineRelative(0, 10);
    EXPECT_EQ((IntBox{-10, 10, 20, 20}), finder.GetBox());
    finder.PopTransform("double");
    finder.PopTransform("turn");
    finder.PopTransform("unpaired");
    finder.LineRelative(100, 0);
    EXPECT_EQ((IntBox{-10, 10, 125, 20}), finder.GetBox());
}

TEST(BBoxFindingStream, MeasuresReplayedContentAsDirectCallsAndForwardsTheRest) {
    const auto draw = [](iContentHandler& handler) {
        handler.MoveRelative(-5, 3);
        handler.SetLineWidth(40);
        handler.LineRelative(10, 10);
        handler.ArcRelative(Arc(10, 10, 20, 0, 0, 4));
        handler.OnBoundingBox(0, 0, 4, 60, 1);
        handler.ClosePath();
    };
    BBoxFindingStream direct(false);
    draw(direct);
    EXPECT_EQ((IntBox{-5, 2, 34, 71}), direct.GetBox());
    // Only the line width went on to the null stream; the drawing calls are not forwarded.
    EXPECT_EQ(2u, direct.GetPassThroughCount());

    ContentBufferSink sink;
    draw(sink);
    BBoxFindingStream replayed(false);
    replayed.AddElements(std::as_const(sink).SavedStream(false));
    EXPECT_EQ(direct.GetBox(), replayed.GetBox());
    EXPECT_EQ(direct.GetPosition(), replayed.GetPosition());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
