/*
 * Checks the factoring of affine matrices by multiplying the factors back together, since the
 * factors themselves are not always unique. A test builds a 3x3 block, Embed puts it with a
 * translation into a Matrix4x4, and AffineDecompose fills an AffineFactors. ExpectFactorsRecompose
 * then rebuilds the block with the small Mat3 helpers, which share no code with the functions
 * under test. PolarDecompose and SpectralDecompose are also called directly, for singular input
 * and for a symmetric matrix.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Common/MatrixDecomposition.h"
#include "Common/Random.h"

namespace qel {
namespace {

// Wrapping the array in a struct lets the helpers return it and copy it by value.
struct Mat3 {
    double m[3][3];
};

Mat3 Multiply(const Mat3& a, const Mat3& b) {
    // The zero start matters, because the inner loop adds to each element.
    Mat3 ab{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                ab.m[i][j] += a.m[i][k] * b.m[k][j];
            }
        }
    }
    return ab;
}

Mat3 Transpose(const Mat3& a) {
    Mat3 t{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            t.m[i][j] = a.m[j][i];
        }
    }
    return t;
}

// Gives the matrix that acts on column vectors, and is a rotation only for a quaternion of length
// 1. With z = w = sqrt(0.5) and x = y = 0, element [1][0] is 2 * w * z = 1 and [0][1] is -1, a
// quarter turn about z.
Mat3 RotationOf(const Quaternion& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    return Mat3{{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                 {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                 {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

Mat3 Diagonal(double a, double b, double c) {
    return Mat3{{{a, 0, 0}, {0, b, 0}, {0, 0, c}}};
}

// Writes all 16 elements, since callers pass an uninitialised matrix. The translation goes into
// the last column and the last row becomes 0, 0, 0, 1.
void Embed(const Mat3& block, const double t[3], Matrix4x4& a) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            a[i][j] = block.m[i][j];
        }
        a[i][3] = t[i];
        a[3][i] = 0;
    }
    a[3][3] = 1;
}

double QuaternionLength(const Quaternion& q) {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

// Checks A = T * F * R(q) * R(u) * K * R(u)^T on the 3x3 block and the translation.
void ExpectFactorsRecompose(const Mat3& block, const double t[3]) {
    Matrix4x4 a;
    Embed(block, t, a);
    AffineFactors f;
    AffineDecompose(a, f);
    // RotationOf relies on both lengths being 1, so a failure here also explains any mismatch in
    // the product below.
    EXPECT_NEAR(1.0, QuaternionLength(f.m_q), 1e-12);
    EXPECT_NEAR(1.0, QuaternionLength(f.m_u), 1e-12);
    EXPECT_EQ(1.0, f.m_k.w);
    EXPECT_EQ(0.0, f.m_t.w);
    // Exact comparison: the translation must come through without any rounding.
    EXPECT_EQ(t[0], f.m_t.x);
    EXPECT_EQ(t[1], f.m_t.y);
    EXPECT_EQ(t[2], f.m_t.z);
    // The columns of this matrix are the axes along which m_k stretches, so R(u) * K * R(u)^T is a
    // symmetric stretch.
    const Mat3 ru = RotationOf(f.m_u);
    Mat3 product =
        Multiply(Multiply(Multiply(RotationOf(f.m_q), ru), Diagonal(f.m_k.x, f.m_k.y, f.m_k.z)),
                 Transpose(ru));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The sign m_f multiplies the whole block, not one axis, and the translation stays
            // outside it.
            EXPECT_NEAR(block.m[i][j], f.m_f * product.m[i][j], 1e-9) << i << "," << j;
        }
    }
}

TEST(AffineDecompose, PureTranslation) {
    const double t[3] = {3, -4, 5};
    Matrix4x4 a;
    Embed(Diagonal(1, 1, 1), t, a);
    AffineFactors f;
    EXPECT_EQ(1.0, AffineDecompose(a, f));
    EXPECT_EQ(1.0, f.m_f);
    for (const Quaternion& q : {f.m_q, f.m_u}) {
        EXPECT_DOUBLE_EQ(0, q.x);
        EXPECT_DOUBLE_EQ(0, q.y);
        EXPECT_DOUBLE_EQ(0, q.z);
        EXPECT_DOUBLE_EQ(1, q.w);
    }
    EXPECT_EQ(1.0, f.m_k.x);
    EXPECT_EQ(1.0, f.m_k.y);
    EXPECT_EQ(1.0, f.m_k.z);
    EXPECT_EQ(3.0, f.m_t.x);
    EXPECT_EQ(-4.0, f.m_t.y);
    EXPECT_EQ(5.0, f.m_t.z);
}

TEST(AffineDecompose, UniformScaleHasNoRotation) {
    const double t[3] = {0, 0, 0};
    Matrix4x4 a;
    Embed(Diagonal(2, 2, 2), t, a);
    AffineFactors f;
    // Only the sign is checked. The value comes from the last Newton step of the polar
    // decomposition and not from the input, whose determinant is 8.
    EXPECT_GT(AffineDecompose(a, f), 0.0);
    EXPECT_EQ(1.0, f.m_f);
    EXPECT_DOUBLE_EQ(2, f.m_k.x);
    EXPECT_DOUBLE_EQ(2, f.m_k.y);
    EXPECT_DOUBLE_EQ(2, f.m_k.z);
    for (const Quaternion& q : {f.m_q, f.m_u}) {
        EXPECT_DOUBLE_EQ(0, q.x);
        EXPECT_DOUBLE_EQ(0, q.y);
        EXPECT_DOUBLE_EQ(0, q.z);
        EXPECT_DOUBLE_EQ(1, q.w);
    }
}

// A mirror cannot be written as a rotation, so the sign is taken out first: diag(-1, 1, 1) is -1
// times diag(1, -1, -1), a half turn about x. In the same way diag(3, -2, 0.5) is -1 times a half
// turn about y times the stretch diag(3, 2, 0.5).
TEST(AffineDecompose, MirrorGivesNegativeSignAndProperRotation) {
    const double t[3] = {0, 0, 0};
    Matrix4x4 a;
    Embed(Diagonal(-1, 1, 1), t, a);
    AffineFactors f;
    EXPECT_DOUBLE_EQ(-1.0, AffineDecompose(a, f));
    EXPECT_EQ(-1.0, f.m_f);
    ExpectFactorsRecompose(Diagonal(-1, 1, 1), t);
    ExpectFactorsRecompose(Diagonal(3, -2, 0.5), t);
}

TEST(AffineDecompose, ZeroMatrixEndsWithZeroStretch) {
    Matrix4x4 a = {};
    AffineFactors f;
    EXPECT_EQ(0.0, AffineDecompose(a, f));
    EXPECT_EQ(0.0, f.m_k.x);
    EXPECT_EQ(0.0, f.m_k.y);
    EXPECT_EQ(0.0, f.m_k.z);
    // Any rotation times a zero stretch gives zero, so only the quaternion's length can be asked
    // for.
    EXPECT_NEAR(1.0, QuaternionLength(f.m_q), 1e-12);
}

TEST(AffineDecompose, EqualStretchFactorsInEveryPairStillRecompose) {
    const double t[3] = {1, 2, 3};
    // w is chosen to make the length 1: the squares of x, y and z sum to 0.35, which leaves 0.65.
    const Quaternion turn = {0.3, -0.5, 0.1, std::sqrt(1 - 0.09 - 0.25 - 0.01)};
    const Mat3 r = RotationOf(turn);
    // Two equal stretches leave the axes in their plane undetermined, so many values of m_u are
    // right and only the product is tested. The first three put the equal pair on x and z, y and
    // z, then x and y; the last has no equal pair.
    const Mat3 stretches[] = {Diagonal(1, 2, 1), Diagonal(2, 1, 1), Diagonal(1, 1, 2),
                              Diagonal(2, 2, 5), Diagonal(5, 2, 2), Diagonal(2, 5, 2),
                              Diagonal(2, 3, 4)};
    for (const Mat3& k : stretches) {
        ExpectFactorsRecompose(k, t);
        ExpectFactorsRecompose(Multiply(Multiply(r, k), Transpose(r)), t);  // symmetric
        ExpectFactorsRecompose(Multiply(r, k), t);
    }
}

TEST(AffineDecompose, RandomMatricesRecompose) {
    XorShiftRandom random;
    // The fixed seed gives the same 200 matrices on every run, so a failure can be repeated.
    random.Seed(2024);
    // Divides by 2^31 and subtracts 1, so a draw of 0 gives -1 and a draw of 2^31 gives 0.
    auto next = [&random] { return random.Next() / 2147483648.0 - 1.0; };
    for (int n = 0; n < 200; ++n) {
        Mat3 block;
        for (auto& row : block.m) {
            for (double& value : row) {
                value = next() * 10;
            }
        }
        // A braced list is evaluated from left to right, so these three draws keep a fixed order.
        const double t[3] = {next(), next(), next()};
        ExpectFactorsRecompose(block, t);
    }
}

TEST(PolarDecompose, RankDeficientMatricesTakeTheReflectorFallback) {
    const Mat3 blocks[] = {
        {{{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}},  // rank 2
        {{{1, 2, 3}, {2, 4, 6}, {0, 0, 0}}},  // rank 1
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}},  // rank 1, the embedded zero plane matrix
    };
    const double t[3] = {0, 0, 0};
    for (const Mat3& block : blocks) {
        Matrix4x4 m;
        Embed(block, t, m);
        Matrix4x4 q;
        Matrix4x4 s;
        // Zero is returned exactly, not just approximately, for a singular block.
        EXPECT_EQ(0.0, PolarDecompose(m, q, s));
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double qs = 0;
                double qqt = 0;
                // For singular input the orthogonal factor is not unique, so its properties are
                // tested: Q * S gives back the block, and the rows of Q have length 1 and are
                // perpendicular to each other.
                for (int k = 0; k < 3; ++k) {
                    qs += q[i][k] * s[k][j];
                    qqt += q[i][k] * q[j][k];
                }
                EXPECT_NEAR(block.m[i][j], qs, 1e-12);
                EXPECT_NEAR(i == j ? 1.0 : 0.0, qqt, 1e-12);
                // Exact equality: the two halves of S may not differ even in the last bit.
                EXPECT_EQ(s[i][j], s[j][i]);
            }
            EXPECT_EQ(0.0, q[i][3]);
            EXPECT_EQ(0.0, s[3][i]);
        }
        EXPECT_EQ(1.0, q[3][3]);
        EXPECT_EQ(1.0, s[3][3]);
    }
}

TEST(PolarDecompose, NearlySingularMatrixIsNotTreatedAsSingular) {
    // The determinant is 1 * (4 + 1e-9) - 2 * 2, about 1e-9: small, but not zero.
    const Mat3 block = {{{1, 2, 0}, {2, 4 + 1e-9, 0}, {0, 0, 1}}};
    const double t[3] = {0, 0, 0};
    Matrix4x4 m;
    Embed(block, t, m);
    Matrix4x4 q;
    Matrix4x4 s;
    // The determinant returned is that of the last Newton step, whose sign is the matrix's.
    EXPECT_GT(PolarDecompose(m, q, s), 0.0);
    ExpectFactorsRecompose(block, t);
}

TEST(SpectralDecompose, EigenvectorsDiagonaliseASymmetricMatrix) {
    Matrix4x4 s = {{4, 1, 0.5, 0}, {1, 3, 0.25, 0}, {0.5, 0.25, 2, 0}, {0, 0, 0, 1}};
    Matrix4x4 u;
    const Vector4 k = SpectralDecompose(s, u);
    EXPECT_EQ(1.0, k.w);
    const double diagonal[3] = {k.x, k.y, k.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int e = 0; e < 3; ++e) {
                // The eigenvectors are the columns of u, so the second index of u goes with the
                // stretch of the same number. The sum is element i, j of U * K * U^T, which holds
                // for any order of the eigenvalues.
                sum += u[i][e] * diagonal[e] * u[j][e];
            }
            EXPECT_NEAR(s[i][j], sum, 1e-12);
        }
    }
    EXPECT_NEAR(9.0, k.x + k.y + k.z, 1e-12);  // the trace
}

}  // namespace
}  // namespace qel
