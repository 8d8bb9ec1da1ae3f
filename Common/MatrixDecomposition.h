// Polar decomposition of a 4x4 affine matrix into translation, rotation, stretch and the sign of
// the determinant (Shoemake, "Polar Matrix Decomposition", Graphics Gems IV), in doubles.
#pragma once

namespace qel {

// A 4x4 matrix stored row by row, acting on column vectors: the translation stands in column 3
// and the last row is (0, 0, 0, 1).
using Matrix4x4 = double[4][4];

// Four doubles; as a quaternion, w is the scalar part.
struct Vector4 {
    double x;
    double y;
    double z;
    double w;
};
using Quaternion = Vector4;

// A = T * F * R(q) * R(u) * K * R(u)^T, with T the translation, F the multiplication by f,
// R(.) the rotation matrix of a quaternion and K = diag(k.x, k.y, k.z).
struct AffineFactors {
    Vector4 m_t;     // translation (A[0][3], A[1][3], A[2][3], 0)
    Quaternion m_q;  // essential rotation
    Quaternion m_u;  // stretch rotation: the axes along which the stretch acts
    Vector4 m_k;     // stretch factors along those axes, w component 1
    double m_f;      // -1 when the determinant is negative, else 1
};

// Factors the affine matrix a; returns the determinant found by the polar decomposition.
// Only the upper-left 3x3 block and column 3 are read.
double AffineDecompose(const Matrix4x4& a, AffineFactors& factors);

// m = q * s for the upper-left 3x3 block of m, with q orthogonal and s symmetric; both outputs
// are padded with 0 in row and column 3 and 1 at [3][3]. Returns the determinant.
double PolarDecompose(const Matrix4x4& m, Matrix4x4& q, Matrix4x4& s);

// s = u * diag * u^T for the symmetric upper-left 3x3 block of s, the columns of u being the
// eigenvectors. Returns the eigenvalues as (x, y, z, 1).
Vector4 SpectralDecompose(const Matrix4x4& s, Matrix4x4& u);

}  // namespace qel
