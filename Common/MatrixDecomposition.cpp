/*
 * An affine matrix is split into a translation, a sign, a rotation and a stretch along turned
 * axes. AffineDecompose drives the work: PolarDecompose separates an orthogonal factor from a
 * symmetric one, SpectralDecompose diagonalises the symmetric one, and Snuggle picks the labelling
 * of the stretch axes that needs the least turning. The orthogonal matrices are then held as
 * quaternions. There is no shared state; the helpers work on the upper 3x3 block of arrays owned
 * by their callers, and Pad fills in the rest where a full matrix is needed.
 */
#include "Common/MatrixDecomposition.h"

#include <cmath>
#include <utility>

namespace qel {

namespace {

// These index matrix rows and columns as well as component arrays; Snuggle also uses W to mark
// that all three factors are equal.
constexpr int X = 0;
constexpr int Y = 1;
constexpr int Z = 2;
constexpr int W = 3;

// The axis that follows each axis in the cycle x -> y -> z -> x.
constexpr int kNextAxis[3] = {Y, Z, X};

constexpr double kSqrtHalf = 0.7071067811865476;
// This is relative to the norm of the iterate. Newton's error roughly squares with each step near
// the end, so the result is much closer than one part in a million.
constexpr double kPolarTolerance = 1.0e-6;
// Newton's iteration converges in a handful of steps; the bound only keeps a matrix whose
// norms never settle (rounding at the extremes of the double range) from looping for ever.
constexpr int kMaxPolarIterations = 100;
// The sweeps usually end sooner, once the off-diagonal values are exactly 0.
constexpr int kMaxJacobiSweeps = 20;

void SetIdentity(Matrix4x4& m) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            m[i][j] = i == j ? 1.0 : 0.0;
        }
    }
}

// Fills out a 3x3 block to a 4x4 matrix: 0 in row and column 3, 1 at [3][3].
void Pad(Matrix4x4& m) {
    m[W][X] = m[X][W] = m[W][Y] = m[Y][W] = m[W][Z] = m[Z][W] = 0.0;
    m[W][W] = 1.0;
}

void Copy3(const Matrix4x4& from, Matrix4x4& to) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            to[i][j] = from[i][j];
        }
    }
}

// The target must be a different array from the source, as entries are written while others are
// still to be read. The same holds for Multiply3 and AdjointTranspose.
void Transpose3(const Matrix4x4& m, Matrix4x4& transposed) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            transposed[i][j] = m[j][i];
        }
    }
}

void Multiply3(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& ab) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            ab[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        }
    }
}

double Dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Cross3(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The transpose of the inverse of m times the determinant of m.
void AdjointTranspose(const Matrix4x4& m, Matrix4x4& adjoint_transpose) {
    // Each row is the cross product of the two other rows, so row 0 of m dotted with row 0 of the
    // result is the determinant. For diag(2, 3, 4) the result is diag(12, 8, 6) and the
    // determinant 2 * 12 = 24.
    Cross3(m[1], m[2], adjoint_transpose[0]);
    Cross3(m[2], m[0], adjoint_transpose[1]);
    Cross3(m[0], m[1], adjoint_transpose[2]);
}

// The largest absolute column sum (by_columns) or row sum of the 3x3 block.
double Norm(const Matrix4x4& m, bool by_columns) {
    double largest = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double sum = by_columns
                               ? std::fabs(m[0][i]) + std::fabs(m[1][i]) + std::fabs(m[2][i])
                               : std::fabs(m[i][0]) + std::fabs(m[i][1]) + std::fabs(m[i][2]);
        if (largest < sum) {
            largest = sum;
        }
    }
    return largest;
}

double NormOne(const Matrix4x4& m) {
    return Norm(m, true);
}

double NormInf(const Matrix4x4& m) {
    return Norm(m, false);
}

// The column holding the entry of largest magnitude, or -1 when the block is zero.
int FindMaxColumn(const Matrix4x4& m) {
    double largest = 0.0;
    int column = -1;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double magnitude = std::fabs(m[i][j]);
            // The strict comparison keeps the first of several equal entries and leaves -1 for a
            // zero block, which the callers take as a sign of lower rank.
            if (magnitude > largest) {
                largest = magnitude;
                column = j;
            }
        }
    }
    return column;
}

// Turns v into u such that the Householder reflection I - u u^T maps v onto the z axis.
void MakeReflector(double* v) {
    // The vector must not be zero, or the scale below divides by zero.
    const double length = std::sqrt(Dot3(v, v));
    // Adding the length with the sign of v[2] avoids cancellation. For (0, 3, 4) the length is 5
    // and v becomes (0, 3, 9) before scaling; the reflection then takes (0, 3, 4) to (0, 0, -5),
    // so the image has the opposite sign to v[2].
    v[2] += v[2] < 0.0 ? -length : length;
    const double scale = std::sqrt(2.0 / Dot3(v, v));
    v[0] *= scale;
    v[1] *= scale;
    v[2] *= scale;
}

// Multiplies m by the reflection from the left, one column at a time; ReflectRows does so from the
// right, one row at a time.
void ReflectColumns(Matrix4x4& m, const double* u) {
    for (int i = 0; i < 3; ++i) {
        const double s = u[0] * m[0][i] + u[1] * m[1][i] + u[2] * m[2][i];
        for (int j = 0; j < 3; ++j) {
            m[j][i] -= u[j] * s;
        }
    }
}

void ReflectRows(Matrix4x4& m, const double* u) {
    for (int i = 0; i < 3; ++i) {
        const double s = Dot3(u, m[i]);
        for (int j = 0; j < 3; ++j) {
            m[i][j] -= u[j] * s;
        }
    }
}

// The orthogonal factor q of a matrix m of rank 1 or less; m is used up.
void OrthogonalFactorRank1(Matrix4x4& m, Matrix4x4& q) {
    SetIdentity(q);
    const int column = FindMaxColumn(m);
    if (column < 0) {
        return;  // rank 0
    }
    double v1[3] = {m[0][column], m[1][column], m[2][column]};
    MakeReflector(v1);
    // In a matrix of rank 1 every column is a multiple of v1, so this reflection leaves just row 2
    // nonzero. The second one gathers that row into m[2][2], whose sign is all that the orthogonal
    // factor needs.
    ReflectColumns(m, v1);
    double v2[3] = {m[2][0], m[2][1], m[2][2]};
    MakeReflector(v2);
    ReflectRows(m, v2);
    if (m[2][2] < 0.0) {
        q[2][2] = -1.0;
    }
    // A reflection is its own inverse, so applying the same two to q carries the simple factor
    // back to the original axes.
    ReflectColumns(q, v1);
    ReflectRows(q, v2);
}

// The orthogonal factor q of a matrix m of rank 2 or less, given its adjoint transpose; m is
// used up.
void OrthogonalFactorRank2(Matrix4x4& m, const Matrix4x4& adjoint_transpose, Matrix4x4& q) {
    // A zero adjoint means that all 2x2 minors vanish, so the rank is at most 1 and the simpler
    // routine takes over.
    const int column = FindMaxColumn(adjoint_transpose);
    if (column < 0) {
        OrthogonalFactorRank1(m, q);
        return;
    }
    double v1[3] = {adjoint_transpose[0][column], adjoint_transpose[1][column],
                    adjoint_transpose[2][column]};
    MakeReflector(v1);
    // The chosen column is perpendicular to every column of m, so turning it onto the z axis
    // empties row 2. The cross product of the two remaining rows does the same for column 2, which
    // leaves a 2x2 problem.
    ReflectColumns(m, v1);
    double v2[3];
    Cross3(m[0], m[1], v2);
    MakeReflector(v2);
    ReflectRows(m, v2);
    const double w = m[0][0];
    const double x = m[0][1];
    const double y = m[1][0];
    const double z = m[1][1];
    // A positive 2x2 determinant calls for a rotation, otherwise a reflection is the nearest
    // orthogonal matrix. With w = z = 0, x = -2 and y = 2, c is 0 and s is 4, which scales to 1
    // and gives the quarter turn [[0, -1], [1, 0]].
    if (w * z > x * y) {
        double c = z + w;
        double s = y - x;
        const double d = std::sqrt(c * c + s * s);
        c = c / d;
        s = s / d;
        q[0][0] = q[1][1] = c;
        q[1][0] = s;
        q[0][1] = -s;
    } else {
        double c = z - w;
        double s = y + x;
        const double d = std::sqrt(c * c + s * s);
        c = c / d;
        s = s / d;
        q[1][1] = c;
        q[0][0] = -c;
        q[0][1] = q[1][0] = s;
    }
    q[0][2] = q[2][0] = q[1][2] = q[2][1] = 0.0;
    // The third axis carries no stretch in a matrix of this rank, so its direction is a free
    // choice.
    q[2][2] = 1.0;
    ReflectColumns(q, v1);
    ReflectRows(q, v2);
}

Quaternion MakeQuaternion(double x, double y, double z, double w) {
    return Quaternion{x, y, z, w};
}

// For a unit quaternion this is the inverse rotation.
Quaternion Conjugate(const Quaternion& q) {
    return Quaternion{-q.x, -q.y, -q.z, q.w};
}

// The product l * r: the rotation r followed by the rotation l.
Quaternion Multiply(const Quaternion& l, const Quaternion& r) {
    Quaternion product;
    product.w = l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z;
    product.x = l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y;
    product.y = l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z;
    product.z = l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x;
    return product;
}

Quaternion Scale(const Quaternion& q, double factor) {
    return Quaternion{q.x * factor, q.y * factor, q.z * factor, q.w * factor};
}

// The unit quaternion of a rotation matrix acting on column vectors. It starts from the
// largest component (w when the trace is not negative) to avoid dividing by a small root.
Quaternion QuaternionOfMatrix(const Matrix4x4& m) {
    // The matrix must be a proper rotation with [3][3] filled in, because that element is the 1
    // under the roots. The identity has trace 3, so s is 2 and w is 1. A half turn about x,
    // diag(1, -1, -1), has trace -1 and takes the other branch with i = X, where s is again 2 and
    // x becomes 1.
    double component[4];
    const double trace = m[X][X] + m[Y][Y] + m[Z][Z];
    if (trace >= 0.0) {
        double s = std::sqrt(trace + m[W][W]);
        component[W] = s * 0.5;
        s = 0.5 / s;
        component[X] = (m[Z][Y] - m[Y][Z]) * s;
        component[Y] = (m[X][Z] - m[Z][X]) * s;
        component[Z] = (m[Y][X] - m[X][Y]) * s;
    } else {
        int i = X;
        if (m[Y][Y] > m[X][X]) {
            i = Y;
        }
        if (m[Z][Z] > m[i][i]) {
            i = Z;
        }
        // Taking j and k in cyclic order keeps the sign of the W difference right for each choice
        // of i.
        const int j = kNextAxis[i];
        const int k = kNextAxis[j];
        double s = std::sqrt((m[i][i] - (m[j][j] + m[k][k])) + m[W][W]);
        component[i] = s * 0.5;
        s = 0.5 / s;
        component[j] = (m[i][j] + m[j][i]) * s;
        component[k] = (m[k][i] + m[i][k]) * s;
        component[W] = (m[k][j] - m[j][k]) * s;
    }
    Quaternion q = MakeQuaternion(component[X], component[Y], component[Z], component[W]);
    if (m[W][W] != 1.0) {
        q = Scale(q, 1.0 / std::sqrt(m[W][W]));
    }
    return q;
}

void SwapAxes(double* k, int i, int j) {
    std::swap(k[i], k[j]);
}

// Rotates the three stretch factors: forward moves each one to the axis before it.
void CycleAxes(double* k, bool forward) {
    if (forward) {
        const double first = k[0];
        k[0] = k[1];
        k[1] = k[2];
        k[2] = first;
    } else {
        const double last = k[2];
        k[2] = k[1];
        k[1] = k[0];
        k[0] = last;
    }
}

double WithSign(bool negative, double value) {
    return negative ? -value : value;
}

// Given the unit quaternion q of the stretch axes and the stretch factors k, finds the unit
// quaternion p that permutes the axes (and turns freely in the plane of equal factors) such
// that q p is as close to the identity as possible; permutes k to go with q p.
Quaternion Snuggle(Quaternion q, Vector4& k) {
    double ka[4] = {k.x, k.y, k.z, 0.0};
    // The axis whose factor differs from two equal ones, W when all are equal, or -1 when all
    // differ. The comparison is exact: (2, 2, 1) gives Z, while a rounding difference between the
    // first two gives -1.
    int turn = -1;
    if (ka[X] == ka[Y]) {
        turn = ka[X] == ka[Z] ? W : Z;
    } else if (ka[X] == ka[Z]) {
        turn = Y;
    } else if (ka[Y] == ka[Z]) {
        turn = X;
    }
    Quaternion p;
    if (turn >= 0) {
        static const Quaternion kXToZ = {0.0, kSqrtHalf, 0.0, kSqrtHalf};
        static const Quaternion kYToZ = {kSqrtHalf, 0.0, 0.0, kSqrtHalf};
        static const Quaternion kPPMM = {0.5, 0.5, -0.5, -0.5};
        static const Quaternion kPPPP = {0.5, 0.5, 0.5, 0.5};
        static const Quaternion kMPMM = {-0.5, 0.5, -0.5, -0.5};
        static const Quaternion kPPPM = {0.5, 0.5, 0.5, -0.5};
        static const Quaternion k0001 = {0.0, 0.0, 0.0, 1.0};
        static const Quaternion k1000 = {1.0, 0.0, 0.0, 0.0};
        Quaternion to_z;
        // The odd axis is moved to z, with ka swapped to match, so that the code below has one
        // case to handle: free turning about z.
        switch (turn) {
            case X:
                to_z = kXToZ;
                q = Multiply(q, to_z);
                SwapAxes(ka, X, Z);
                break;
            case Y:
                to_z = kYToZ;
                q = Multiply(q, to_z);
                SwapAxes(ka, Y, Z);
                break;
            case Z:
                to_z = k0001;
                break;
            default:  // all three factors equal: any rotation will do
                return Conjugate(q);
        }
        q = Conjugate(q);
        // These three values score the choices of axis for the odd factor. The largest in
        // magnitude wins, its sign selects between two opposite directions, and CycleAxes moves
        // the factors along with the axis.
        double magnitude[3] = {q.z * q.z + q.w * q.w - 0.5, q.x * q.z - q.y * q.w,
                               q.y * q.z + q.x * q.w};
        bool negative[3];
        for (int i = 0; i < 3; ++i) {
            negative[i] = magnitude[i] < 0.0;
            if (negative[i]) {
                magnitude[i] = -magnitude[i];
            }
        }
        int winner;
        if (magnitude[0] > magnitude[1]) {
            winner = magnitude[0] > magnitude[2] ? 0 : 2;
        } else {
            winner = magnitude[1] > magnitude[2] ? 1 : 2;
        }
        switch (winner) {
            case 0:
                p = negative[0] ? k1000 : k0001;
                break;
            case 1:
                p = negative[1] ? kPPMM : kPPPP;
                CycleAxes(ka, false);
                break;
            default:
                p = negative[2] ? kMPMM : kPPPM;
                CycleAxes(ka, true);
                break;
        }
        const Quaternion qp = Multiply(q, p);
        // The remaining turn about z is free, so it is used to cancel the z part of q p. Since the
        // winning magnitude is not negative, t is at least sqrt(0.5) and cannot be zero.
        const double t = std::sqrt(magnitude[winner] + 0.5);
        p = Multiply(p, MakeQuaternion(0.0, 0.0, -qp.z / t, qp.w / t));
        // The work was done on the conjugate of q, so p is conjugated back, and to_z brings in the
        // axis move made at the start.
        p = Multiply(to_z, Conjugate(p));
    } else {
        // With three different factors p may only permute or flip axes. Such quaternions have one
        // component of size 1, two of sqrt(0.5) or four of 0.5. The signs are set aside here so
        // that magnitudes can be compared, and are put back when pa is filled.
        double qa[4] = {q.x, q.y, q.z, q.w};
        double pa[4] = {0.0, 0.0, 0.0, 0.0};
        bool negative[4];
        bool parity = false;
        for (int i = 0; i < 4; ++i) {
            negative[i] = qa[i] < 0.0;
            if (negative[i]) {
                qa[i] = -qa[i];
            }
            parity ^= negative[i];
        }
        // The indexes of the two largest components, the largest in hi.
        int lo = qa[0] > qa[1] ? 0 : 1;
        int hi = qa[2] > qa[3] ? 2 : 3;
        // An index xor 1 is the other member of its pair (0, 1) or (2, 3). For magnitudes 0.1,
        // 0.7, 0.2, 0.68 the start is lo = 1 and hi = 3; index 1 is larger and its partner is not
        // above 0.68, so the two swap to hi = 1 and lo = 3.
        if (qa[lo] > qa[hi]) {
            if (qa[lo ^ 1] > qa[hi]) {
                hi = lo;
                lo ^= 1;
            } else {
                std::swap(hi, lo);
            }
        } else if (qa[hi ^ 1] > qa[lo]) {
            lo = hi ^ 1;
        }
        // Each value is the dot product of q with the best candidate of its kind, and the largest
        // means the smallest remaining turn.
        const double all = (qa[0] + qa[1] + qa[2] + qa[3]) * 0.5;
        const double two = (qa[hi] + qa[lo]) * kSqrtHalf;
        const double big = qa[hi];
        if (all > two) {
            if (all > big) {
                for (int i = 0; i < 4; ++i) {
                    pa[i] = WithSign(negative[i], 0.5);
                }
                // A half in every component is a third of a turn about a cube diagonal, which
                // cycles the axes; an odd number of negative components reverses the direction.
                CycleAxes(ka, parity);
            } else {
                pa[hi] = WithSign(negative[hi], 1.0);
            }
        } else if (two > big) {
            pa[hi] = WithSign(negative[hi], kSqrtHalf);
            pa[lo] = WithSign(negative[lo], kSqrtHalf);
            if (lo > hi) {
                std::swap(hi, lo);
            }
            // A quarter turn about axis lo exchanges the two other axes. For q = (0, 0, 0.7071,
            // 0.7071), hi is W and lo is Z, so hi becomes X and lo becomes 3 - 0 - 2 = Y, and the
            // x and y factors trade places.
            if (hi == W) {
                hi = kNextAxis[lo];
                lo = 3 - hi - lo;
            }
            SwapAxes(ka, hi, lo);
        } else {
            pa[hi] = WithSign(negative[hi], 1.0);
        }
        // pa is the candidate nearest to q, so its conjugate is what brings q p close to the
        // identity.
        p = MakeQuaternion(-pa[0], -pa[1], -pa[2], pa[3]);
    }
    k.x = ka[X];
    k.y = ka[Y];
    k.z = ka[Z];
    return p;
}

}  // namespace

double PolarDecompose(const Matrix4x4& m, Matrix4x4& q, Matrix4x4& s) {
    Matrix4x4 mk;
    Matrix4x4 adjoint_transpose;
    Matrix4x4 change;
    // The iteration runs on the transpose, so that it ends as the transpose of q and can multiply
    // m directly to give s.
    Transpose3(m, mk);
    double m_one = NormOne(mk);
    double m_inf = NormInf(mk);
    double det = 0.0;
    double change_one = 0.0;
    int iterations = 0;
    do {
        AdjointTranspose(mk, adjoint_transpose);
        det = Dot3(mk[0], adjoint_transpose[0]);
        // A singular matrix has no inverse for the Newton step, so its orthogonal factor is built
        // from reflections. The function then returns 0.
        if (det == 0.0) {
            Matrix4x4 orthogonal;
            OrthogonalFactorRank2(mk, adjoint_transpose, orthogonal);
            Copy3(orthogonal, mk);
            break;
        }
        const double adjoint_one = NormOne(adjoint_transpose);
        const double adjoint_inf = NormInf(adjoint_transpose);
        // This factor balances the iterate against its inverse transpose, so that very large or
        // small matrices converge quickly. For twice the identity the adjoint norms are 4 and det
        // is 8, so gamma is 0.5, g1 is 0.25 and g2 is 0.125; the new diagonal is 0.25 * 2 + 0.125
        // * 4 = 1, reached in one step.
        const double gamma =
            std::sqrt(std::sqrt((adjoint_one * adjoint_inf) / (m_one * m_inf)) / std::fabs(det));
        const double g1 = gamma * 0.5;
        const double g2 = 0.5 / (gamma * det);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // The old entry is kept before mk is overwritten, so change ends as old minus new.
                change[i][j] = mk[i][j];
                mk[i][j] = g1 * mk[i][j] + g2 * adjoint_transpose[i][j];
                change[i][j] -= mk[i][j];
            }
        }
        change_one = NormOne(change);
        m_one = NormOne(mk);
        m_inf = NormInf(mk);
    } while (change_one > m_one * kPolarTolerance && ++iterations < kMaxPolarIterations);
    Transpose3(mk, q);
    Pad(q);
    Multiply3(mk, m, s);
    Pad(s);
    // Rounding can leave s slightly unsymmetric. SpectralDecompose reads one entry of each
    // mirrored pair, so the two are averaged.
    for (int i = 0; i < 3; ++i) {
        for (int j = i; j < 3; ++j) {
            s[i][j] = s[j][i] = 0.5 * (s[i][j] + s[j][i]);
        }
    }
    // This is the determinant of the iterate at the start of the last step, not necessarily that
    // of m. The steps preserve its sign, which is what AffineDecompose uses.
    return det;
}

Vector4 SpectralDecompose(const Matrix4x4& s, Matrix4x4& u) {
    // u starts as the identity and is multiplied by plane rotations, so it stays a rotation, as
    // QuaternionOfMatrix requires. Its columns become the stretch axes.
    SetIdentity(u);
    double diagonal[3] = {s[X][X], s[Y][Y], s[Z][Z]};
    // Off-diagonal values, each under the index its pair of axes leaves out.
    double off[3] = {s[Y][Z], s[Z][X], s[X][Y]};
    for (int sweep = 0; sweep < kMaxJacobiSweeps; ++sweep) {
        if (std::fabs(off[X]) + std::fabs(off[Y]) + std::fabs(off[Z]) == 0.0) {
            break;
        }
        for (int i = Z; i >= X; --i) {
            const int p = kNextAxis[i];
            const int q = kNextAxis[p];
            const double magnitude = std::fabs(off[i]);
            if (!(magnitude > 0.0)) {
                continue;
            }
            const double g = 100.0 * magnitude;
            const double h = diagonal[q] - diagonal[p];
            const double magnitude_h = std::fabs(h);
            double t;
            // When the diagonal gap is so large that 100 times the off-diagonal value vanishes
            // beside it, the quotient is accurate enough and avoids squaring a huge theta.
            if (magnitude_h + g == magnitude_h) {
                t = off[i] / h;
            } else {
                const double theta = 0.5 * h / off[i];
                // This is the smaller of the two possible tangents, at most 1 in size, so a step
                // turns by at most 45 degrees. For the block [[2, 1], [1, 2]], h and theta are 0
                // and t is 1, and the diagonal becomes 1 and 3.
                t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                if (theta < 0.0) {
                    t = -t;
                }
            }
            const double c = 1.0 / std::sqrt(t * t + 1.0);
            const double sine = t * c;
            // Since sine * tau equals 1 - c, the updates below are the usual rotation formulas
            // written as small corrections, which loses less to rounding.
            const double tau = sine / (c + 1.0);
            const double ta = t * off[i];
            off[i] = 0.0;
            diagonal[p] -= ta;
            diagonal[q] += ta;
            // The next line overwrites off[q], whose old value is still needed for off[p].
            const double off_q = off[q];
            off[q] -= sine * (off[p] + tau * off[q]);
            off[p] += sine * (off_q - tau * off[p]);
            for (int j = Z; j >= X; --j) {
                const double a = u[j][p];
                const double b = u[j][q];
                u[j][p] -= sine * (b + tau * a);
                u[j][q] += sine * (a - tau * b);
            }
        }
    }
    return Vector4{diagonal[X], diagonal[Y], diagonal[Z], 1.0};
}

double AffineDecompose(const Matrix4x4& a, AffineFactors& factors) {
    factors.m_t = Vector4{a[X][W], a[Y][W], a[Z][W], 0.0};
    Matrix4x4 q;
    Matrix4x4 s;
    const double det = PolarDecompose(a, q, s);
    // Negating a 3x3 matrix flips the sign of its determinant, so -q is a proper rotation that a
    // quaternion can hold. The mirroring is kept in m_f, and s is unaffected.
    if (det < 0.0) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                q[i][j] = -q[i][j];
            }
        }
        factors.m_f = -1.0;
    } else {
        factors.m_f = 1.0;
    }
    factors.m_q = QuaternionOfMatrix(q);
    Matrix4x4 u;
    factors.m_k = SpectralDecompose(s, u);
    factors.m_u = QuaternionOfMatrix(u);
    // Snuggle permutes m_k in place to match the quaternion it returns, so m_k must already be
    // filled and both results must be used together. The stretch they describe stays the same.
    factors.m_u = Multiply(factors.m_u, Snuggle(factors.m_u, factors.m_k));
    return det;
}

}  // namespace qel
