/*
 * Checks the 2D affine matrix against results worked out by hand, exactly where the arithmetic
 * allows it and within a tolerance elsewhere. A matrix (a, b, c, d, h, v) maps a point to (a*x +
 * c*y + h, b*x + d*y + v), and products apply the right operand first; the expected values rest on
 * both rules. The decompositions are tested mostly by multiplying their factors back together, in
 * the order that each of them promises.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Common/Matrix2D.h"
#include "Common/Random.h"
#include "Common/Warning.h"

namespace qel {
namespace {

const double kPi = 3.141592653589793;

// Leaves the comparison to NotEqual of the class under test, which the Queries test checks
// separately. A matrix with a NaN fails here even against itself.
void ExpectMatrixEq(const Matrix2D& expected, const Matrix2D& actual) {
    EXPECT_FALSE(expected.NotEqual(actual))
        << "expected " << expected.ToString() << ", got " << actual.ToString();
}

// The tolerance is absolute, so it has to suit the size of the entries. The index in a failure
// message counts through a, b, c, d, h, v.
void ExpectMatrixNear(const Matrix2D& expected, const Matrix2D& actual, double tolerance) {
    const double e[6] = {expected.m_a, expected.m_b, expected.m_c,
                         expected.m_d, expected.m_h, expected.m_v};
    const double a[6] = {actual.m_a, actual.m_b, actual.m_c, actual.m_d, actual.m_h, actual.m_v};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(e[i], a[i], tolerance)
            << i << ": expected " << expected.ToString() << ", got " << actual.ToString();
    }
}

struct SeenWarning {
    int count = 0;
    std::string message;
    std::string file;
    std::string function;
    int line = 0;
};
// The observer is a plain function without state of its own, so it leaves its findings here. A
// test must reset this before it installs the observer.
SeenWarning g_seen;

// The texts are copied into strings, so the test can read them after the warning call has
// returned.
void RecordWarning(const char*, std::int32_t line, const char* file, const char* function,
                   const char* message) {
    ++g_seen.count;
    g_seen.message = message;
    g_seen.file = file;
    g_seen.function = function;
    g_seen.line = line;
}

TEST(Matrix2D, TransformRectBBoxBoundsTheFourCorners) {
    struct Case {
        Matrix2D matrix;
        double expected[4];
    };
    // The rectangle runs from (0, 0) to (2, 1), and the box is given as lowest x, lowest y,
    // highest x, highest y. In the third row x becomes -2x + 10, so the edges 0 and 2 land on 10
    // and 6 and have to change places, while y runs from 20 to 23. In the last row y becomes x +
    // y, which reaches 3 at the corner (2, 1).
    const Case cases[] = {
        // A quarter turn: (x, y) -> (-y, x).
        {Matrix2D(0, 1, -1, 0, 0, 0), {-1, 0, 0, 2}},
        {Matrix2D(), {0, 0, 2, 1}},
        {Matrix2D(-2, 0, 0, 3, 10, 20), {6, 20, 10, 23}},
        {Matrix2D(1, 1, 0, 1, 0, 0), {0, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        double box[4] = {};
        c.matrix.TransformRectBBox(0, 0, 2, 1, box[0], box[1], box[2], box[3]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(c.expected[i], box[i]) << i;
        }
    }
}

TEST(Matrix2D, InverseOfAnInvertibleMatrix) {
    // The new offsets are the old ones sent through the inverted scale and negated: -10 * 0.5 and
    // -20 * 0.25 are both -5. These values are exact in binary.
    ExpectMatrixEq(Matrix2D(0.5, 0, 0, 0.25, -5, -5), Matrix2D(2, 0, 0, 4, 10, 20).Inverse());
    const Matrix2D m(1, 2, 3, 4, 5, 6);
    ExpectMatrixNear(Matrix2D(), Matrix2D::Product(m, m.Inverse()), 1e-12);
    // No tolerance: a tiny determinant is still inverted.
    const Matrix2D tiny(1e-150, 0, 0, 1e-150, 0, 0);
    // The determinant is 1e-300, still within the normal range of a double. Entries of 1e-170
    // would make it underflow to 0.
    EXPECT_EQ(1e150, tiny.Inverse().m_a);
}

TEST(Matrix2D, InverseOfASingularMatrixWarnsAndGivesTheIdentity) {
    g_seen = SeenWarning();
    Common::SetWarningObserver(RecordWarning);
    // The determinant is 1 * 4 - 2 * 2 = 0.
    const Matrix2D singular(1, 2, 2, 4, 7, 8);
    const Matrix2D inverse = singular.Inverse();
    // The observer is removed before the checks, so warnings raised by later tests do not reach
    // RecordWarning.
    Common::SetWarningObserver(nullptr);
    ExpectMatrixEq(Matrix2D::Identity(), inverse);
    ExpectMatrixEq(Matrix2D(1, 2, 2, 4, 7, 8), singular);
    EXPECT_EQ(1, g_seen.count);
    EXPECT_EQ("non-inv mtx", g_seen.message);
    EXPECT_EQ("Common/Matrix2D", g_seen.file);
    EXPECT_EQ("Inverse", g_seen.function);
    EXPECT_EQ(135, g_seen.line);
}

TEST(Matrix2D, CompositionAppliesTheRightOperandFirst) {
    const Matrix2D q(1, 2, 3, 4, 5, 6);
    Matrix2D identity;
    identity.Concat(q);
    ExpectMatrixEq(q, identity);

    const Matrix2D translate(1, 0, 0, 1, 10, 0);
    const Matrix2D scale(2, 0, 0, 2, 0, 0);
    // The point is scaled to (2, 2) and then moved to (12, 2). The other order would give (22, 2).
    const Matrix2D::Point p = Matrix2D::Product(translate, scale).MultPoint({1, 1});
    EXPECT_EQ(12, p.x);
    EXPECT_EQ(2, p.y);

    Matrix2D m = scale;
    m.Concat6(1, 0, 0, 1, 10, 0);  // the translation in the scaled space
    ExpectMatrixEq(Matrix2D(2, 0, 0, 2, 20, 0), m);
}

TEST(Matrix2D, MultMapsBothCoordinatesFromTheOldPoint) {
    const Matrix2D m(1, 2, 3, 4, 5, 6);
    double x = 1;
    double y = 10;
    // If x were overwritten before y is computed, y would be 2 * 36 + 40 + 6 = 118 instead of 48.
    m.Mult(x, y);
    EXPECT_EQ(1 + 30 + 5, x);
    EXPECT_EQ(2 + 40 + 6, y);
}

TEST(Matrix2D, TranslationsBeforeAndAfter) {
    Matrix2D pre(2, 0, 0, 2, 5, 5);
    // The shift passes through the linear part: h becomes 2 * 1 + 5 = 7. Translate below adds to
    // the offset directly and gives 6.
    pre.PreTranslate(1, 0);
    ExpectMatrixEq(Matrix2D(2, 0, 0, 2, 7, 5), pre);

    Matrix2D post(2, 0, 0, 2, 5, 5);
    post.Translate(1, 0);
    ExpectMatrixEq(Matrix2D(2, 0, 0, 2, 6, 5), post);
    post.TranslateBy(0, -5);
    ExpectMatrixEq(Matrix2D(2, 0, 0, 2, 6, 0), post);

    // PreTranslate leaves the linear part alone, even an infinite one.
    const double inf = std::numeric_limits<double>::infinity();
    Matrix2D infinite(inf, 0, 0, 1, 0, 0);
    infinite.PreTranslate(0, 1);
    EXPECT_EQ(0, infinite.m_b);
    EXPECT_EQ(1, infinite.m_v);
}

TEST(Matrix2D, PreScaleUsesTheFullComposition) {
    Matrix2D m(1, 2, 3, 4, 5, 6);
    // a and b are multiplied by the first factor, c and d by the second, and the offset stays.
    m.PreScale(2, 3);
    ExpectMatrixEq(Matrix2D(2, 4, 9, 12, 5, 6), m);
    // The zero terms take part: 0 * infinity makes the a entry NaN.
    Matrix2D infinite(1, 0, std::numeric_limits<double>::infinity(), 1, 0, 0);
    infinite.PreScale(1, 1);
    EXPECT_TRUE(std::isnan(infinite.m_a));
}

TEST(Matrix2D, RotationMatrices) {
    // b holds the negative sine, so a positive angle takes (1, 0) to (0, -1). The tolerance is
    // needed because the cosine of the double nearest to a right angle is not exactly 0.
    const Matrix2D::Point p = Matrix2D::RotationMatrixDegrees(90).MultPoint({1, 0});
    EXPECT_NEAR(0, p.x, 1e-15);
    EXPECT_NEAR(-1, p.y, 1e-15);
    // The half turns must compare equal although the sine of the double nearest to pi is about
    // 1.2e-16 and changes its sign with the angle.
    ExpectMatrixEq(Matrix2D::RotationMatrixDegrees(180), Matrix2D::RotationMatrixDegrees(-180));
    ExpectMatrixEq(Matrix2D::RotationMatrix(-kPi), Matrix2D::RotationMatrixDegrees(180));
    ExpectMatrixNear(Matrix2D::RotationMatrixDegrees(-90), Matrix2D::RotationMatrixDegrees(270),
                     1e-15);
    const Matrix2D r = Matrix2D::RotationMatrix(0.25);
    EXPECT_EQ(std::cos(0.25), r.m_a);
    EXPECT_EQ(-std::sin(0.25), r.m_b);
    EXPECT_EQ(std::sin(0.25), r.m_c);
    EXPECT_EQ(std::cos(0.25), r.m_d);
}

TEST(Matrix2D, Queries) {
    EXPECT_TRUE(Matrix2D().IsIdentity());
    // 1 + 1e-16 already rounds to 1 as a double, so this is the plain identity. The 1e-12 in the
    // next line is kept next to 0 and counts as a difference.
    EXPECT_TRUE(Matrix2D(1 + 1e-16, 0, 0, 1, 0, 0).IsIdentity());
    EXPECT_FALSE(Matrix2D(1, 0, 0, 1, 1e-12, 0).IsIdentity());
    Matrix2D zero(1, 2, 3, 4, 5, 6);
    zero.Zero();
    EXPECT_TRUE(zero.IsZero());
    EXPECT_FALSE(Matrix2D(0, 0, 0, 0, 0, 1e-300).IsZero());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Matrix2D with_nan(1, 0, 0, 1, nan, 0);
    EXPECT_TRUE(with_nan.NotEqual(with_nan));
    EXPECT_FALSE(Matrix2D(1, 2, 3, 4, 5, 6).NotEqual(Matrix2D(1, 2, 3, 4, 5, 6)));
    EXPECT_TRUE(Matrix2D(1, 2, 3, 4, 5, 6).NotEqual(Matrix2D(1, 2, 3, 4, 5, 7)));

    EXPECT_EQ(-2, Matrix2D(1, 2, 3, 4, 5, 6).Determinant());
    // The angle follows from b and a: (a, b) = (0, 1) gives a quarter turn, and (2, -2) gives
    // minus an eighth. As RotationMatrix stores the negative sine in b, the angle read from such a
    // matrix has the opposite sign.
    EXPECT_DOUBLE_EQ(kPi / 2, Matrix2D(0, 1, -1, 0, 5, 5).RotationAngle());
    EXPECT_DOUBLE_EQ(-kPi / 4, Matrix2D(2, -2, 0, 1, 0, 0).RotationAngle());
    // The transposed linear part: a combines with b, c with d.
    const double k = 0.707106781;
    // The sums are 1 + 2 and 3 + 4, which gives about 5.385. Mapping the point (k, k) would add 1
    // + 3 and 2 + 4 and give about 5.099.
    EXPECT_DOUBLE_EQ(
        std::sqrt((k * 1 + k * 2) * (k * 1 + k * 2) + (k * 3 + k * 4) * (k * 3 + k * 4)),
        Matrix2D(1, 2, 3, 4, 0, 0).DiagonalScale());
}

TEST(Matrix2D, ToStringWritesTheDefaultStreamForm) {
    EXPECT_EQ("<1, 0, 0, 1, 0, 0>", Matrix2D().ToString());
    // The default stream precision is six significant digits, so 1234567 is shortened, and the
    // text cannot be used to restore a matrix exactly.
    EXPECT_EQ("<0.5, 0, 0, 1e-07, 100, 1.23457e+06>",
              Matrix2D(0.5, 0, 0, 1e-7, 100, 1234567).ToString());
    EXPECT_EQ("<-0, 1, 1, 1, 1, 1>", Matrix2D(-0.0, 1, 1, 1, 1, 1).ToString());
}

TEST(Matrix2D, CopyingAndSetting) {
    Matrix2D m;
    m.Set(1, 2, 3, 4, 5, 6);
    Matrix2D copy;
    copy.CopyFrom(m);
    ExpectMatrixEq(m, copy);
    Matrix2D assigned;
    assigned.Assign(m);
    ExpectMatrixEq(m, assigned);
}

TEST(Matrix2D, DecomposeBasicSplitsATextMatrix) {
    Matrix2D scale, skew, rotation, translation;
    ASSERT_TRUE(Matrix2D(2, 0, 0, 3, 4, 5).DecomposeBasic(scale, skew, rotation, translation));
    ExpectMatrixEq(Matrix2D(2, 0, 0, 3, 0, 0), scale);
    ExpectMatrixEq(Matrix2D(), skew);
    ExpectMatrixEq(Matrix2D(), rotation);
    ExpectMatrixEq(Matrix2D(1, 0, 0, 1, 4, 5), translation);

    // The nines show that a failing call still writes its outputs: three identities, and the
    // translation taken from h and v.
    scale = skew = rotation = translation = Matrix2D(9, 9, 9, 9, 9, 9);
    EXPECT_FALSE(Matrix2D(0, 0, 1, 1, 7, 8).DecomposeBasic(scale, skew, rotation, translation));
    ExpectMatrixEq(Matrix2D(), scale);
    ExpectMatrixEq(Matrix2D(), skew);
    ExpectMatrixEq(Matrix2D(), rotation);
    ExpectMatrixEq(Matrix2D(1, 0, 0, 1, 7, 8), translation);

    // A rotated, skewed text matrix with equal scales recomposes as T∘R∘S∘K.
    Matrix2D text = Matrix2D::RotationMatrix(0.3);
    // Concat adds a factor that is applied before the existing ones, so the matrix is built from
    // the outside in: rotation, scale, skew. Translate then acts last and makes the offset (100,
    // 200).
    text.Concat(Matrix2D(12, 0, 0, 12, 0, 0));
    text.Concat(Matrix2D(1, 0, 0.25, 1, 0, 0));
    text.Translate(100, 200);
    ASSERT_TRUE(text.DecomposeBasic(scale, skew, rotation, translation));
    ExpectMatrixNear(
        text,
        Matrix2D::Product(Matrix2D::Product(translation, rotation), Matrix2D::Product(scale, skew)),
        1e-12);
}

// Checks the promise of Decompose on success: T∘R∘U∘S reproduces m, T holds its translation
// and a rotation without off-diagonal terms has no -1 on its diagonal.
void ExpectDecomposes(const Matrix2D& m) {
    Matrix2D scale, skew, rotation, translation;
    // A failed ASSERT leaves just this helper, so the loops that call it go on with their next
    // matrix.
    ASSERT_TRUE(m.Decompose(scale, skew, rotation, translation)) << m.ToString();
    const Matrix2D recomposed =
        Matrix2D::Product(Matrix2D::Product(translation, rotation), Matrix2D::Product(skew, scale));
    ExpectMatrixNear(m, recomposed, 1e-8);
    ExpectMatrixEq(Matrix2D(1, 0, 0, 1, m.m_h, m.m_v), translation);
    if (rotation.m_b == 0 && rotation.m_c == 0) {
        EXPECT_NE(-1, rotation.m_a) << m.ToString();
        EXPECT_NE(-1, rotation.m_d) << m.ToString();
    }
    // An entry is either exactly 0 or larger than 1e-10 in size. Without this, rounding residue
    // would make the comparison with 0 above miss rotations that are in effect diagonal.
    for (double r : {rotation.m_a, rotation.m_b, rotation.m_c, rotation.m_d}) {
        EXPECT_FALSE(r != 0 && std::fabs(r) <= 1e-10) << m.ToString();
    }
}

TEST(Matrix2D, DecomposeRecomposesRandomNonSingularMatrices) {
    XorShiftRandom random;
    random.Seed(77);
    // Dividing by 2^31 and subtracting 1 takes an unsigned 32-bit value to the range from -1 up
    // to, but not including, 1.
    auto next = [&random] { return random.Next() / 2147483648.0 - 1.0; };
    for (int n = 0; n < 500; ++n) {
        const Matrix2D m(next() * 5, next() * 5, next() * 5, next() * 5, next() * 100,
                         next() * 100);
        // Nearly singular matrices are left out, since rounding errors can grow beyond the
        // tolerance there.
        if (std::fabs(m.Determinant()) > 1e-3) {
            ExpectDecomposes(m);
        }
    }
}

TEST(Matrix2D, DecomposeFoldsReflectionsIntoTheScale) {
    const Matrix2D cases[] = {
        Matrix2D(-1, 0, 0, 1, 0, 0),  Matrix2D(1, 0, 0, -1, 3, 4), Matrix2D(-2, 0, 0, -3, 0, 0),
        Matrix2D(2, 0, 0, 3, 10, 20), Matrix2D(0, 1, -1, 0, 0, 0), Matrix2D(3, 0, 0, 3, 0, 0),
        Matrix2D(2, 0, 1, 2, 0, 0),   Matrix2D(1, 0, 0, 1, 5, 6),  Matrix2D(1, 0, 0, 2, 0, 0),
    };
    for (const Matrix2D& m : cases) {
        ExpectDecomposes(m);
    }
    Matrix2D scale, skew, rotation, translation;
    // The rotation may not hold a -1 on its diagonal when its other terms are 0, so the sign of
    // the reflection has to appear in the scale, as -2.
    ASSERT_TRUE(Matrix2D(-2, 0, 0, 3, 0, 0).Decompose(scale, skew, rotation, translation));
    EXPECT_NEAR(-2, scale.m_a, 1e-12);
    EXPECT_NEAR(3, scale.m_d, 1e-12);
}

TEST(Matrix2D, DecomposeFindsTheFactorsOfARotatedScale) {
    Matrix2D m = Matrix2D::RotationMatrixDegrees(30);
    // The scale is applied before the rotation, the same order in which Decompose splits a matrix,
    // so the factors come back as they were put in, with no skew.
    m.Concat(Matrix2D(2, 0, 0, 3, 0, 0));
    m.Translate(7, 8);
    Matrix2D scale, skew, rotation, translation;
    ASSERT_TRUE(m.Decompose(scale, skew, rotation, translation));
    ExpectMatrixNear(Matrix2D(2, 0, 0, 3, 0, 0), scale, 1e-12);
    ExpectMatrixNear(Matrix2D(), skew, 1e-12);
    ExpectMatrixNear(Matrix2D::RotationMatrixDegrees(30), rotation, 1e-12);
    ExpectMatrixEq(Matrix2D(1, 0, 0, 1, 7, 8), translation);
}

TEST(Matrix2D, DecomposeOfNonFiniteMatricesFails) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN in the offset alone is enough to fail. The last matrix has finite entries and a
    // determinant of about 1, but the square of 1e300 is beyond a double, and it must be refused
    // as well.
    const Matrix2D cases[] = {Matrix2D(nan, 0, 0, 1, 0, 0), Matrix2D(1, 0, 0, 1, nan, 0),
                              Matrix2D(inf, 0, 0, 1, 0, 0), Matrix2D(1, inf, -inf, 1, 0, 0),
                              Matrix2D(1e300, 0, 0, 1e-300, 0, 0)};
    for (const Matrix2D& m : cases) {
        Matrix2D scale, skew, rotation, translation;
        EXPECT_FALSE(m.Decompose(scale, skew, rotation, translation)) << m.ToString();
    }
}

TEST(Matrix2D, DecomposeRejectsSingularMatrices) {
    Matrix2D scale, skew, rotation, translation;
    EXPECT_FALSE(Matrix2D(0, 0, 0, 0, 0, 0).Decompose(scale, skew, rotation, translation));
    EXPECT_FALSE(Matrix2D(1, 2, 2, 4, 5, 6).Decompose(scale, skew, rotation, translation));
    // The translation is filled in even though the call has failed.
    ExpectMatrixEq(Matrix2D(1, 0, 0, 1, 5, 6), translation);
}

}  // namespace
}  // namespace qel
