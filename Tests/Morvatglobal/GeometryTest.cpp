// The engine's geometry: rectangles, quadrilateral angles and unions, the page rotation.
#include <gtest/gtest.h>

#include "Morvat/global/geometry.h"

namespace qel {
namespace {

// A box of the width and height at the origin, turned about the origin by the angle.
MvtQuad TurnedBox(float width, float height, float degrees, float dx = 0.0f) {
    // The braces fill top, left, bottom and right in that order. dx shifts the box before the
    // turn, so the shift runs along the turned baseline and not along x.
    const MvtRect r{height, dx, 0.0f, dx + width};
    MvtQuad q;
    quadFromRect(&q, &r);
    quadRotate(&q, degrees, 0.0f, 0.0f);
    return q;
}

TEST(Geometry, BaselineAngle) {
    struct Case {
        MvtQuad quad;
        float angle;
    };
    // The corners run bottom left, top left, top right, bottom right, and the angle is that of the
    // line from the first to the last. In the first case the plain angle would be about 0.003
    // degrees, well above the tolerance, so the small rise really has to be dropped.
    const Case cases[] = {
        // A rise below a hundredth counts as none.
        {{{{0, 0}, {0, 10}, {100, 10.005f}, {100, 0.005f}}}, 0.0f},
        {{{{0, 0}, {-10, 10}, {90, 110}, {100, 100}}}, 45.0f},
        {{{{0, 0}, {0, 10}, {-100, 10}, {-100, 0}}}, 180.0f},
        // A baseline of no length: 90 plus the angle of the left edge.
        {{{{5, 5}, {5, 15}, {5, 15}, {5, 5}}}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.angle, quadAngle(&c.quad), 1e-4);
    }
    EXPECT_EQ(0.0f, quadAngle(nullptr));
}

TEST(Geometry, UnionKeepsACommonRotation) {
    const MvtQuad zero{};
    const MvtQuad b = TurnedBox(10, 5, 30);
    MvtQuad dest;
    // An all-zero quad adds nothing to the union, so the result is b with its 30 degrees kept. The
    // 1 reports a common rotation.
    EXPECT_EQ(1, quadUnion(&dest, &zero, &b));
    EXPECT_NEAR(b.p[2].x, dest.p[2].x, 1e-5);

    const MvtQuad a30 = TurnedBox(10, 5, 30);
    const MvtQuad a305 = TurnedBox(10, 5, 30.5f, 20);
    // Half a degree apart still counts as a common rotation, and the result takes the angle of the
    // first quad, 30 and not 30.5.
    EXPECT_EQ(1, quadUnion(&dest, &a30, &a305));
    EXPECT_NEAR(30.0, quadAngle(&dest), 1e-3);

    const MvtQuad a45 = TurnedBox(10, 5, 45, 20);
    // 15 degrees apart is too much: the 0 is no error, it says that dest is now the upright box
    // around both quads.
    EXPECT_EQ(0, quadUnion(&dest, &a30, &a45));
    EXPECT_NEAR(0.0, quadAngle(&dest), 1e-6);
    MvtRect bounds;
    quadBounds(&bounds, &dest);
    MvtRect ra;
    MvtRect rb;
    quadBounds(&ra, &a30);
    quadBounds(&rb, &a45);
    EXPECT_FLOAT_EQ(std::min(ra.left, rb.left), bounds.left);
    EXPECT_FLOAT_EQ(std::max(ra.top, rb.top), bounds.top);
}

TEST(Geometry, PageRotationMapsPoints) {
    // The last member counts quarter turns, so 1 is 90 degrees; 600 and 800 are the width and
    // height before the turn.
    const MvtPageGeometry page{600, 800, nullptr, nullptr, 1};
    MvtQuad q{{{10, 20}, {10, 20}, {10, 20}, {10, 20}}};
    // A quarter turn is clockwise, as a viewer shows /Rotate 90: (x, y) goes to (y, 600 - x).
    quadRotatePage(&page, &q);
    EXPECT_FLOAT_EQ(20, q.p[0].x);
    EXPECT_FLOAT_EQ(590, q.p[0].y);
    struct Case {
        std::uint8_t rotation;
        MvtPoint expected;
    };
    // The same point (10, 20) for the other turns: a half turn gives (600 - 10, 800 - 20), three
    // quarters give (800 - 20, 10).
    for (const Case& c : {Case{0, {10, 20}}, Case{2, {590, 780}}, Case{3, {780, 10}}}) {
        const MvtPageGeometry turned{600, 800, nullptr, nullptr, c.rotation};
        MvtQuad p{{{10, 20}, {10, 20}, {10, 20}, {10, 20}}};
        quadRotatePage(&turned, &p);
        EXPECT_FLOAT_EQ(c.expected.x, p.p[3].x);
        EXPECT_FLOAT_EQ(c.expected.y, p.p[3].y);
    }
    // Without a page the quad stays as it is, so x is still the 20 of the first turn.
    quadRotatePage(nullptr, &q);
    EXPECT_FLOAT_EQ(20, q.p[0].x);
}

TEST(Geometry, FlippingPagesMirrorInX) {
    const MvtPageGeometry page{600, 800, &flipCoordinates, nullptr, 0};
    MvtRect r{40, 10, 20, 30};
    // Mirroring swaps the vertical edges: left becomes 600 - 30 = 570 and right 600 - 10 = 590,
    // which keeps left below right.
    rectToPage(&page, &r);
    EXPECT_FLOAT_EQ(570, r.left);
    EXPECT_FLOAT_EQ(590, r.right);
    EXPECT_FLOAT_EQ(40, r.top);
    MvtPoint points[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    flipCoordinates(&page, points);
    EXPECT_FLOAT_EQ(599, points[0].x);
    EXPECT_FLOAT_EQ(593, points[3].x);
}

TEST(Geometry, RectangleOperations) {
    const MvtRect point{5, 5, 5, 5};
    const MvtRect real{10, 0, 0, 20};
    MvtRect dest{};
    rectUnionChecked(&dest, &point, &real);
    EXPECT_FLOAT_EQ(20, dest.right);
    EXPECT_FLOAT_EQ(0, dest.left);
    // Refilled with ones, so that the 20 below has to come from this second call, with the
    // arguments swapped.
    dest = MvtRect{1, 1, 1, 1};
    rectUnionChecked(&dest, &real, &point);
    EXPECT_FLOAT_EQ(20, dest.right);
    rectUnion(&dest, &point, &real);
    EXPECT_FLOAT_EQ(10, dest.top);

    MvtRect grown = real;
    // The first amount widens left and right, the second top and bottom: the top goes from 10 to
    // 13.
    rectGrow(&grown, 2, 3);
    EXPECT_FLOAT_EQ(-2, grown.left);
    EXPECT_FLOAT_EQ(13, grown.top);
    EXPECT_FLOAT_EQ(-3, grown.bottom);
    const MvtPoint p{30, -4};
    rectAddPoint(&p, &grown);
    EXPECT_FLOAT_EQ(30, grown.right);
    EXPECT_FLOAT_EQ(-4, grown.bottom);
    rectClear(&grown);
    EXPECT_FLOAT_EQ(0, grown.right);
}

TEST(Geometry, RotationAndAngles) {
    MvtPoint p{1, 0};
    // A positive angle turns counterclockwise here, from (1, 0) to (0, 1), the opposite sense to
    // the page rotation.
    pointRotate(&p, 90, 0, 0);
    EXPECT_NEAR(0, p.x, 1e-6);
    EXPECT_NEAR(1, p.y, 1e-6);
    MvtQuad q{{{1, 0}, {1, 0}, {1, 0}, {1, 0}}};
    quadRotate(&q, 0.0004f, 0, 0);
    EXPECT_FLOAT_EQ(1, q.p[0].x);
    EXPECT_DOUBLE_EQ(180.0, radToDeg(3.141592653589793));
    EXPECT_DOUBLE_EQ(1.7453292519943295e-2, degToRad(1.0));
    const MvtPoint a{0, 0};
    const MvtPoint b{0, 2};
    // Measured from the first point to the second and in radians, where quadAngle answers in
    // degrees.
    EXPECT_NEAR(1.5707963, pointAngle(&a, &b), 1e-6);
}

}  // namespace
}  // namespace qel
