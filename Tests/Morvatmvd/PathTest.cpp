// Paths and clips: segments, the path object with its paint code, width and bounds, the thin
// line under a skewed transformation, empty and single-line clips.
#include <gtest/gtest.h>

#include <cmath>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipgstate.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

// Feeds segments into the page's pending path, paints it with a numeric paint code and checks the
// path object that comes back: its code, colour, width, bounds and outline. The tests share the
// page of the fixture, so the order of steps matters: the graphics state is set first, then
// segments are added, then the path is painted. Painting with a stroke or fill empties the pending
// path, while a clip leaves it in place. The last two tests need no pending path and check the
// code predicates and the text matrix directly.
class Paths : public testing::EngineFixture {
protected:
    // The ASSERT leaves only this helper, not the test that called it, so a refused segment is
    // reported and the test runs on with a shorter path.
    void Segment(std::uint8_t op, std::initializer_list<float> floats) {
        ASSERT_EQ(0, ipPathAddSegment(m_page, op, floats.begin(),
                                      static_cast<std::uint32_t>(floats.size())));
    }
    // Gives null when painting makes no path, so callers that may meet that case check the result
    // before reading it.
    IPVisPath* Line(float x0, float y0, float x1, float y1, std::uint16_t code) {
        Segment(IPPATH_MOVE, {x0, y0});
        Segment(IPPATH_LINE, {x1, y1});
        IPVisPath* path = nullptr;
        EXPECT_EQ(0, ipPathPaint(m_page, 0, code, &path));
        return path;
    }
};

TEST_F(Paths, MovesAfterMovesReplaceTheirPoint) {
    // The second move overwrites the first, so the head holds (2, 3) and its second float is 3.
    // With the line, exactly two segments remain, which is why the head's next is the tail.
    Segment(IPPATH_MOVE, {1, 1});
    Segment(IPPATH_MOVE, {2, 3});
    Segment(IPPATH_LINE, {4, 5});
    ASSERT_NE(nullptr, m_page->path.head);
    EXPECT_FLOAT_EQ(3, ipPathSegFloats(m_page->path.head)[1]);
    EXPECT_EQ(m_page->path.head->next, m_page->path.tail);
    const MvtPoint square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The last argument closes the polygon: a close segment ends the list and the path's closed
    // flag is set.
    ASSERT_EQ(0, ipPathAddPolygon(m_page, square, 4, 1));
    EXPECT_EQ(IPPATH_CLOSE, ipPathSegOp(m_page->path.tail));
    EXPECT_EQ(1, m_page->path.closed);
}

TEST_F(Paths, EmptyClipHandsTheClipToTheNextUnpaintedPath) {
    // A rectangle without area, painted with the clip code 18, is no error but gives no path.
    // Nothing joins the page and the state's clip stays null; only emptyClip remembers that a clip
    // was asked for.
    Segment(IPPATH_RECT, {0, 0, 0, 0});
    IPVisPath* clip = nullptr;
    EXPECT_EQ(0, ipPathPaint(m_page, 0, 18, &clip));
    EXPECT_EQ(nullptr, clip);
    EXPECT_EQ(1, m_page->emptyClip);
    EXPECT_EQ(nullptr, m_page->gstate.clip);
    EXPECT_EQ(nullptr, ipPageGetTail(m_page));
    ipPathClearPending(m_page);
    // Code 10 neither strokes, fills nor clips, yet the waiting flag turns this path into the
    // clip: its code becomes 18, the state points to it and the flag is cleared, so one empty clip
    // affects one path.
    IPVisPath* next = Line(0, 0, 10, 10, 10);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(18, next->paintCode);
    EXPECT_EQ(&next->vis, m_page->gstate.clip);
    EXPECT_EQ(0, m_page->emptyClip);
    EXPECT_NE(nullptr, m_page->path.head);  // a clip keeps the pending path
}

TEST_F(Paths, ASingleLineIsNoClip) {
    Segment(IPPATH_MOVE, {10, 10});
    Segment(IPPATH_LINE, {20, 20});
    // The close adds no area to the one line, so the clip request is refused with an error and a
    // flag of its own, unlike the empty rectangle, which returns 0.
    Segment(IPPATH_CLOSE, {});
    IPVisPath* clip = nullptr;
    EXPECT_EQ(MVT_ERR_CLIP_UNSUPPORTED, ipPathPaint(m_page, 0, 18, &clip));
    EXPECT_STREQ("single line clip", mvtCurrentErrorRecord()->message);
    EXPECT_EQ(1, m_page->singleLineClip);
    EXPECT_EQ(nullptr, clip);
}

TEST_F(Paths, NoPageIsABadContext) {
    // A non-null start value shows that the call itself writes null to the output. Without a page
    // it returns 0 and records no error, so a caller has to look at the path, not at the result.
    IPVisPath* path = reinterpret_cast<IPVisPath*>(1);
    EXPECT_EQ(0, ipPathPaint(nullptr, 0, 15, &path));
    EXPECT_EQ(nullptr, path);
    EXPECT_EQ(0, mvtGetError());
}

TEST_F(Paths, ThinLinesUnderSkewingTransformations) {
    // A pure rotation keeps the stroke.
    const float c45 = std::sqrt(0.5f);
    // The matrix turns by 45 degrees without skew, so code 15 comes back unchanged.
    m_page->gstate.ctm = IPMatrix{c45, c45, -c45, c45, 0, 0};
    IPVisPath* rotated = Line(0, 0, 10, 10, 15);
    EXPECT_EQ(15, rotated->paintCode);
    // A skew past a radian turns a horizontal line into a filled rectangle along it.
    m_page->gstate.ctm = IPMatrix{1, 0, 2, 1, 0, 0};
    // The ctm maps (x, y) to (x + 2y, y). Half of width 2 puts the rectangle's edges at y = -1 and
    // y = 1, and its first corner (0, -1) lands on (-2, -1).
    m_page->gstate.lineWidth = 2;
    ipColourReset(&m_page->gstate.stroke);
    m_page->gstate.stroke.components[0] = 0.5f;
    IPVisPath* skewed = Line(0, 0, 10, 0, 15);
    EXPECT_EQ(6, skewed->paintCode);
    // The rectangle is filled with the stroke colour, as it stands for a stroke. Only the path's
    // own fill changes; the fill of the graphics state stays 0.
    EXPECT_FLOAT_EQ(0.5f, skewed->fill.components[0]);
    EXPECT_FLOAT_EQ(0.0f, m_page->gstate.fill.components[0]);
    std::int32_t points = 0;
    for (const IPPathSegment* s = skewed->segments; s; s = s->next) {
        ++points;
    }
    EXPECT_EQ(5, points);
    // The polygon lies 1 either side of y = 0 in user space: (2, 1) maps from (0, 1).
    EXPECT_FLOAT_EQ(-2, ipPathSegFloats(skewed->segments)[0]);
    EXPECT_FLOAT_EQ(-1, ipPathSegFloats(skewed->segments)[1]);
}

TEST_F(Paths, TheStateWidthIsTheEffectiveWidth) {
    struct Case {
        IPMatrix ctm;
        float width;
        float stored;
    };
    // The cosine of 30 degrees: the second case scales by 2 and turns by 30. Its stored width is
    // 2, not 4, so the ctm's scale is not multiplied in. The third case shows the upper limit,
    // 2000 being cut to 1000.
    const float c30 = 0.8660254f;
    const Case cases[] = {
        {{2, 0, 0, 2, 0, 0}, 2, 2},
        {{2 * c30, 1, -1, 2 * c30, 0, 0}, 2, 2},
        {{1, 0, 0, 1, 0, 0}, 2000, 1000},
    };
    for (const Case& c : cases) {
        m_page->gstate.ctm = c.ctm;
        m_page->gstate.lineWidth = c.width;
        IPVisPath* path = Line(0, 0, 0, 10, 5);
        EXPECT_FLOAT_EQ(c.stored, path->lineWidth);
        EXPECT_FLOAT_EQ(c.stored, path->effectiveWidth);
    }
}

TEST_F(Paths, StrokedBoundsGrowByHalfTheWidth) {
    m_page->gstate.lineWidth = 4;
    // The four floats are two opposite corners, not a corner and a size. Half of width 4 is added
    // on each side, so 10 to 30 becomes 8 to 32 and 10 to 20 becomes 8 to 22.
    Segment(IPPATH_RECT, {10, 10, 30, 20});
    IPVisPath* stroked = ipPathPaintSimple(m_page, 15);
    ASSERT_NE(nullptr, stroked);
    const MvtRect box = stroked->vis.bounds;
    EXPECT_FLOAT_EQ(8, box.left);
    EXPECT_FLOAT_EQ(32, box.right);
    EXPECT_FLOAT_EQ(8, box.bottom);
    EXPECT_FLOAT_EQ(22, box.top);
    EXPECT_EQ(nullptr, m_page->path.head);  // a painted path empties the pending path

    Segment(IPPATH_RECT, {10, 10, 30, 20});
    // The line width is still 4, but a path that is only filled does not grow by it. The circle
    // below is a centre and a radius, so it spans -5 to 5.
    IPVisPath* filled = ipPathPaintSimple(m_page, 5);
    EXPECT_FLOAT_EQ(10, filled->vis.bounds.left);
    Segment(IPPATH_CIRCLE, {0, 0, 5});
    IPVisPath* circle = ipPathPaintSimple(m_page, 5);
    EXPECT_FLOAT_EQ(-5, circle->vis.bounds.left);
    EXPECT_FLOAT_EQ(5, circle->vis.bounds.top);
}

TEST_F(Paths, ASlantedLineHasARotatedOutline) {
    m_page->gstate.lineWidth = 2;
    IPVisPath* line = Line(0, 0, 10, 10, 15);
    EXPECT_NEAR(45.0f, ipVisGetAngle(&line->vis), 1e-3);
    EXPECT_NEAR(45.0f, quadAngle(&line->vis.quad), 1e-2);
    // The outline lies 1 either side of the line: the corners reach sqrt(0.5) beyond it.
    EXPECT_NEAR(-std::sqrt(0.5f), line->vis.bounds.left, 1e-3);
    // The points are turned back.
    EXPECT_NEAR(10, ipPathSegFloats(line->segments->next)[0], 1e-4);
    // This line runs straight up, and its angle is 0, not 90: a line along either axis keeps an
    // upright outline.
    IPVisPath* level = Line(0, 0, 0, 10, 15);
    EXPECT_EQ(0.0f, ipVisGetAngle(&level->vis));
}

// Only a move followed by a line is outlined along its direction; a move and a curve, and a
// rectangle, keep the page's axes.
TEST_F(Paths, OnlyAMoveThenALineIsTurnedToItsDirection) {
    m_page->gstate.lineWidth = 2;
    Segment(IPPATH_MOVE, {0, 0});
    Segment(IPPATH_CURVE, {10, 10, 20, 0, 30, 0});
    IPVisPath* curve = nullptr;
    ASSERT_EQ(0, ipPathPaint(m_page, 0, 15, &curve));
    EXPECT_EQ(0.0f, ipVisGetAngle(&curve->vis));
    // The end point is (10, 5.77), as the tangent of 30 degrees is 0.577, so the outline is turned
    // by 30.
    IPVisPath* slanted = Line(0, 0, 10, 10 * std::tan(0.5235988f), 15);
    EXPECT_NEAR(30.0f, ipVisGetAngle(&slanted->vis), 1e-3);
    Segment(IPPATH_RECT, {10, 10, 30, 20});
    IPVisPath* rect = nullptr;
    ASSERT_EQ(0, ipPathPaint(m_page, 0, 15, &rect));
    EXPECT_EQ(0.0f, ipVisGetAngle(&rect->vis));
}

TEST_F(Paths, PaintQuestions) {
    struct Case {
        std::uint16_t code;
        std::int32_t stroked;
        std::int32_t filled;
        std::int32_t clip;
    };
    // Each row is a code and whether it strokes, fills and clips. Codes 20 and 23 fill and clip at
    // once, so the answers do not exclude each other.
    const Case cases[] = {{1, 1, 1, 0},  {5, 0, 1, 0},  {10, 0, 0, 0}, {15, 1, 0, 0},
                          {18, 0, 0, 1}, {20, 0, 1, 1}, {23, 0, 1, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        IPVisPath* path = MakePath(c.code);
        EXPECT_EQ(c.stroked, ipPathIsStroked(path)) << c.code;
        EXPECT_EQ(c.filled, ipPathIsFilled(path)) << c.code;
        EXPECT_EQ(c.clip, ipVisIsClipPath(&path->vis)) << c.code;
    }
    EXPECT_EQ(1, ipPathIsStrokedMode1(MakePath(21)));
    IPVisPath* path = MakePath(5);
    path->fill.components[0] = 0.25f;
    IPColour fill;
    IPColour stroke;
    ipPathColours(path, &fill, &stroke, 0);
    EXPECT_FLOAT_EQ(0.25f, fill.components[0]);
    EXPECT_EQ(5, ipPathPaintCode(path));
}

TEST_F(Paths, TheTextMatrix) {
    IPGState state;
    ipGStateReset(&state, nullptr);
    // Half of size 12 across, doubled by the ctm, gives a = 12, while d = 12 * 2 = 24 is untouched
    // by the horizontal scaling. The rise is added before the ctm applies: f = (200 + 3) * 2 =
    // 406.
    state.fontSize = 12;
    state.horizontalScaling = 50;
    state.textRise = 3;
    state.textLineMatrix = IPMatrix{1, 0, 0, 1, 100, 200};
    state.ctm = IPMatrix{2, 0, 0, 2, 0, 0};
    ipGStateTextMatrix(&state);
    const IPMatrix& m = state.textToPage;
    EXPECT_FLOAT_EQ(12, m.a);
    EXPECT_FLOAT_EQ(24, m.d);
    EXPECT_FLOAT_EQ(200, m.e);
    EXPECT_FLOAT_EQ(406, m.f);
}

}  // namespace
}  // namespace qel
