// The engine's single-precision matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipmatrix.h"

namespace qel {
namespace {

// Works the engine's matrix functions on numbers small enough to check by hand. An IPMatrix holds
// six floats, a to f, and takes (x, y) to (a*x + c*y + e, b*x + d*y + f). Results come back
// through a leading output pointer or as the return value. Inversion is also shown failing: it
// returns a range error, sets the message in the current error record and leaves the output matrix
// as it was.
TEST(Matrix, InverseAndItsFailure) {
    const IPMatrix m{2, 0, 0, 2, 10, 20};
    IPMatrix inverse{};
    ASSERT_EQ(0, calcInverseMatrix(&inverse, &m));
    const float expected[6] = {0.5f, 0, 0, 0.5f, -5, -10};
    const float* got = &inverse.a;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(expected[i], got[i]) << i;
    }
    // A determinant of 1e-8.
    const IPMatrix singular{1e-4f, 0, 0, 1e-4f, 3, 4};
    IPMatrix untouched{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(MVT_ERR_RANGE, calcInverseMatrix(&untouched, &singular));
    EXPECT_STREQ("non-invertible matrix", mvtCurrentErrorRecord()->message);
    EXPECT_FLOAT_EQ(9, untouched.e);
}

TEST(Matrix, ProductsAndQuarterTurns) {
    const IPMatrix scale{2, 0, 0, 3, 0, 0};
    const IPMatrix move{1, 0, 0, 1, 5, 7};
    IPMatrix out;
    // The left operand acts first: (1, 1) is scaled to (2, 3), then moved to (7, 10). The other
    // order would give (12, 24).
    ipMatrixMultiply(&out, &scale, &move);
    float x = 0;
    float y = 0;
    ipMatrixTransformPoint(&x, &y, &out, 1, 1);
    EXPECT_FLOAT_EQ(7, x);
    EXPECT_FLOAT_EQ(10, y);
    ipMatrixMultiply(&out, &out, &out);  // out may be an input
    EXPECT_FLOAT_EQ(4, out.a);

    struct Case {
        std::int32_t turns;
        IPMatrix expected;
    };
    const Case cases[] = {{0, {1, 0, 0, 1, 0, 0}},
                          {1, {0, 1, -1, 0, 0, 0}},
                          {2, {-1, 0, 0, -1, 0, 0}},
                          {3, {0, -1, 1, 0, 0, 0}},
                          {7, {1, 0, 0, 1, 0, 0}}};
    // Seven turns give the identity, not the matrix of 7 mod 4 = 3 turns. The comparison is by
    // bytes, so a -0.0 in place of 0.0 fails.
    for (const Case& c : cases) {
        ipMatrixQuarterTurn(&out, c.turns);
        EXPECT_EQ(0, std::memcmp(&c.expected, &out, sizeof(out))) << c.turns;
    }
}

TEST(Matrix, SkewTest) {
    struct Case {
        IPMatrix m;
        std::int32_t flipped;
    };
    const float c45 = std::sqrt(0.5f);
    // In the third row the second axis (2, 1) leans atan(2), about 1.11 radians, from the upright;
    // in the fourth, (0.5, 1) leans only 0.46 and is not flipped.
    const Case cases[] = {
        {{1, 0, 0, -1, 0, 0}, 0},          // a vertical flip has no b or c
        {{c45, c45, -c45, c45, 0, 0}, 0},  // a pure rotation
        {{1, 0, 2, 1, 0, 0}, 1},           // skewed past a radian
        {{1, 0, 0.5f, 1, 0, 0}, 0},       {{2 * c45, 2 * c45, 2 * c45 * 0.5f, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.flipped, ipMatrixIsFlipped(&c.m)) << c.m.c;
    }
}

TEST(Matrix, ScalesAnglesAndRotations) {
    const IPMatrix m{0, -3, 4, 0, 0, 0};
    float sx = 0;
    float sy = 0;
    ipMatrixScale(&sx, &sy, &m);
    EXPECT_FLOAT_EQ(3, sx);
    EXPECT_FLOAT_EQ(4, sy);
    ipMatrixSignedScale(&sx, &sy, &m);
    EXPECT_FLOAT_EQ(-3, sx);
    EXPECT_FLOAT_EQ(4, sy);
    // With a and b both zero the first axis has no direction, and the angle is given as 0.
    const IPMatrix none{0, 0, 1, 1, 0, 0};
    EXPECT_EQ(0.0f, ipMatrixAngle(&none));
    EXPECT_NEAR(-1.5707963, ipMatrixAngle(&m), 1e-6);

    MvtPoint p{1, 0};
    // This call takes degrees, while ipMatrixRotationAbout below takes radians.
    ipPointRotate(&p, 90, 0, 0);
    EXPECT_NEAR(0, p.x, 1e-6);
    EXPECT_NEAR(1, p.y, 1e-6);
    IPMatrix r;
    const MvtPoint centre{1, 1};
    // The point (2, 1) lies (1, 0) from the centre; a quarter turn makes that (0, 1), hence (1,
    // 2).
    ipMatrixRotationAbout(&r, 3.14159265f / 2, &centre);
    float x = 0;
    float y = 0;
    ipMatrixTransformPoint(&x, &y, &r, 2, 1);
    EXPECT_NEAR(1, x, 1e-5);
    EXPECT_NEAR(2, y, 1e-5);

    const MvtQuad q{{{0, 0}, {0, 2}, {3, 2}, {3, 0}}};
    MvtQuad t;
    const IPMatrix moved{1, 0, 0, 1, 10, 0};
    ipQuadTransform(&t, &moved, &q);
    MvtRect box;
    ipQuadBounds(&box, &t);
    EXPECT_FLOAT_EQ(10, box.left);
    EXPECT_FLOAT_EQ(13, box.right);
    EXPECT_FLOAT_EQ(2, ipRectHeight(&box));
}

}  // namespace
}  // namespace qel
