/*
 * Affine maps are composed, applied, inverted and taken apart here, with Product as the one place
 * that multiplies two of them. Decompose has DecomposeHelper embed the map in a 4x4 matrix and run
 * AffineDecompose on it, then rearranges the factors so that the skew stands in front of the scale
 * and reflections end up in the scale. DecomposeBasic reaches its factors directly from the column
 * lengths and the determinant instead.
 */
#include "Common/Matrix2D.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <utility>

#include "Common/Matrix3D.h"
#include "Common/MatrixDecomposition.h"
#include "Common/Tolerance.h"
#include "Common/Warning.h"

namespace qel {

namespace {

// This is an absolute bound, used both for a vanishing scale and for each coefficient of the
// recomposed matrix, translation included.
constexpr double kDecomposeTolerance = 1e-8;
constexpr double kRotationCleanUp = 1e-10;

// The plane part of the rotation matrix of a quaternion.
Matrix2D PlaneRotationOf(const Quaternion& q) {
    // A quaternion with z = w = 0.7071 gives (0, 1, -1, 0), a quarter turn that takes the x axis
    // to the y axis. A rotation that tilts out of the plane gives a block that is not a plane
    // rotation.
    return Matrix2D(1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.w * q.z + q.y * q.x),
                    2 * (q.y * q.x - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 0, 0);
}

// True when every coefficient of x is within tolerance of y's; a NaN difference is not.
bool AllWithin(const Matrix2D& x, const Matrix2D& y, double tolerance) {
    return std::fabs(x.m_a - y.m_a) < tolerance && std::fabs(x.m_b - y.m_b) < tolerance &&
           std::fabs(x.m_c - y.m_c) < tolerance && std::fabs(x.m_d - y.m_d) < tolerance &&
           std::fabs(x.m_h - y.m_h) < tolerance && std::fabs(x.m_v - y.m_v) < tolerance;
}

void ZeroIfTiny(double& value) {
    if (std::fabs(value) <= kRotationCleanUp) {
        value = 0;
    }
}

}  // namespace

Matrix2D Matrix2D::RotationMatrix(double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    return Matrix2D(cosine, -sine, sine, cosine, 0, 0);
}

Matrix2D Matrix2D::RotationMatrixDegrees(double deg) {
    // Adding half a turn before fmod and taking it off afterwards centres the range on 0: 270
    // degrees becomes 1.25 turns, then 0.25, then -0.25, so the angle used is -90 degrees.
    const double turns = std::fmod(deg * 0.002777777777777778 + 0.5, 1.0);
    return RotationMatrix((turns - 0.5) * 6.283185307179586);
}

Matrix2D Matrix2D::FromMatrix3D(const Matrix3D& m) {
    return Matrix2D(m.GetElementAt(0, 0), m.GetElementAt(1, 0), m.GetElementAt(0, 1),
                    m.GetElementAt(1, 1), m.GetElementAt(0, 3), m.GetElementAt(1, 3));
}

Matrix2D Matrix2D::Product(const Matrix2D& p, const Matrix2D& q) {
    return Matrix2D(q.m_a * p.m_a + q.m_b * p.m_c, q.m_a * p.m_b + q.m_b * p.m_d,
                    p.m_a * q.m_c + p.m_c * q.m_d, p.m_b * q.m_c + p.m_d * q.m_d,
                    p.m_a * q.m_h + p.m_c * q.m_v + p.m_h, p.m_b * q.m_h + p.m_d * q.m_v + p.m_v);
}

void Matrix2D::Set(double a, double b, double c, double d, double h, double v) {
    m_a = a;
    m_b = b;
    m_c = c;
    m_d = d;
    m_h = h;
    m_v = v;
}

void Matrix2D::Mult(double& x, double& y) const {
    // The new x waits in a local because the line for y still needs the old one.
    const double mapped_x = m_a * x + m_c * y + m_h;
    y = m_b * x + m_d * y + m_v;
    x = mapped_x;
}

void Matrix2D::TransformRectBBox(double x1, double y1, double x2, double y2, double& out_x1,
                                 double& out_y1, double& out_x2, double& out_y2) const {
    // The corners are copied before an output is written, so the outputs may be the same variables
    // as the arguments.
    const double corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
    for (int i = 0; i < 4; ++i) {
        double x = corners[i][0];
        double y = corners[i][1];
        Mult(x, y);
        if (i == 0) {
            out_x1 = out_x2 = x;
            out_y1 = out_y2 = y;
            continue;
        }
        out_x1 = std::min(out_x1, x);
        out_y1 = std::min(out_y1, y);
        out_x2 = std::max(out_x2, x);
        out_y2 = std::max(out_y2, y);
    }
}

Matrix2D::Point Matrix2D::MultPoint(const Point& point) const {
    Point mapped = point;
    Mult(mapped.x, mapped.y);
    return mapped;
}

void Matrix2D::Concat6(double a, double b, double c, double d, double h, double v) {
    Concat(Matrix2D(a, b, c, d, h, v));
}

void Matrix2D::Translate(double dx, double dy) {
    m_h += dx;
    m_v += dy;
}

void Matrix2D::PreTranslate(double dx, double dy) {
    // The shift passes through the linear part first: with a scale of 2, PreTranslate(3, 0) adds 6
    // to m_h where Translate(3, 0) adds 3.
    m_h += m_a * dx + m_c * dy;
    m_v += m_b * dx + m_d * dy;
}

Matrix2D Matrix2D::Inverse() const {
    const double det = Determinant();
    if (det == 0) {
        Common::ReportWarning("false", 135, "Common/Matrix2D", "Inverse", "non-inv mtx");
        return Identity();
    }
    // The inverse translation is the old one sent through the inverted linear part and negated.
    // For (2, 0, 0, 4, 6, 8) the determinant is 8 and the result is (0.5, 0, 0, 0.25, -3, -2).
    return Matrix2D(m_d / det, -m_b / det, -m_c / det, m_a / det, (m_c * m_v - m_d * m_h) / det,
                    -(m_a * m_v - m_h * m_b) / det);
}

bool Matrix2D::NotEqual(const Matrix2D& other) const {
    return m_a != other.m_a || m_b != other.m_b || m_c != other.m_c || m_d != other.m_d ||
           m_h != other.m_h || m_v != other.m_v;
}

bool Matrix2D::IsIdentity() const {
    // Unlike NotEqual this allows for rounding, so a matrix can pass here and still differ from
    // Identity() there.
    return AreAlmostEqual(m_a, 1) && AreAlmostEqual(m_b, 0) && AreAlmostEqual(m_c, 0) &&
           AreAlmostEqual(m_d, 1) && AreAlmostEqual(m_h, 0) && AreAlmostEqual(m_v, 0);
}

bool Matrix2D::IsZero() const {
    return AreAlmostEqual(m_a, 0) && AreAlmostEqual(m_b, 0) && AreAlmostEqual(m_c, 0) &&
           AreAlmostEqual(m_d, 0) && AreAlmostEqual(m_h, 0) && AreAlmostEqual(m_v, 0);
}

double Matrix2D::RotationAngle() const {
    // Subtracting the image of the origin cancels the translation. RotationMatrix stores -sin in
    // m_b, so a matrix built with angle 0.5 reports about -0.5 here.
    const Point origin = MultPoint({0, 0});
    const Point unit_x = MultPoint({1, 0});
    return std::atan2(unit_x.y - origin.y, unit_x.x - origin.x);
}

double Matrix2D::DiagonalScale() const {
    // For a plain scale this is the root mean square of the two factors: 3 and 4 give sqrt((9 +
    // 16) / 2), about 3.54.
    const double p = 0.707106781 * m_a + 0.707106781 * m_b;
    const double q = 0.707106781 * m_c + 0.707106781 * m_d;
    return std::sqrt(p * p + q * q);
}

std::string Matrix2D::ToString() const {
    std::ostringstream text;
    // The classic locale fixes the decimal point; a global locale with decimal commas would blur
    // the ", " between the numbers.
    text.imbue(std::locale::classic());
    text << "<" << m_a << ", " << m_b << ", " << m_c << ", " << m_d << ", " << m_h << ", " << m_v
         << ">";
    return text.str();
}

bool Matrix2D::DecomposeBasic(Matrix2D& scale, Matrix2D& skew, Matrix2D& rotation,
                              Matrix2D& translation) const {
    translation = Matrix2D(1, 0, 0, 1, m_h, m_v);
    // The outputs are set before the test below, so a false return still leaves the translation
    // and three identities.
    scale = skew = rotation = Identity();
    const double sx = std::sqrt(m_a * m_a + m_b * m_b);
    if (sx == 0) {
        return false;
    }
    const double k = (m_a * m_c + m_b * m_d) / (sx * sx);
    // This is the determinant over sx, so a reflection shows up as a negative sy. For (0, 2, -3,
    // 0) the results are sx = 2, k = 0, sy = 3 and the rotation (0, 1, -1, 0).
    const double sy = (m_a * m_d - m_c * m_b) / sx;
    scale = Matrix2D(sx, 0, 0, sy, 0, 0);
    skew = Matrix2D(1, 0, (sy / sx) * k, 1, 0, 0);
    rotation = Matrix2D(m_a / sx, m_b / sx, -m_b / sx, m_a / sx, 0, 0);
    return true;
}

bool Matrix2D::DecomposeHelper(Matrix2D& skew, Matrix2D& scale, Matrix2D& rotation,
                               Matrix2D& translation) const {
    // The plane map becomes a map of space that leaves z alone, which adds a third stretch factor
    // of 1.
    const Matrix4x4 embedded = {{m_a, m_c, 0, m_h}, {m_b, m_d, 0, m_v}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    AffineFactors factors;
    AffineDecompose(embedded, factors);

    translation = Matrix2D(1, 0, 0, 1, m_h, m_v);
    const Matrix2D stretch_rotation = PlaneRotationOf(factors.m_u);
    // With Q the rotation, U the turn of the stretch axes and K the stretch, the linear part is Q
    // U K U^T up to sign. Q U becomes the rotation and U^T, made by the swap below, the skew.
    rotation = Product(PlaneRotationOf(factors.m_q), stretch_rotation);
    skew = stretch_rotation;
    std::swap(skew.m_b, skew.m_c);

    const double sign = factors.m_f < 0 ? -1 : 1;
    scale.m_b = scale.m_c = scale.m_h = scale.m_v = 0;
    if (factors.m_k.w == 0) {
        scale.m_a = scale.m_d = 1;
        return false;
    }
    scale.m_a = (factors.m_k.x / factors.m_k.w) * sign;
    scale.m_d = (factors.m_k.y / factors.m_k.w) * sign;
    if (std::fabs(scale.m_a) < kDecomposeTolerance || std::fabs(scale.m_d) < kDecomposeTolerance) {
        return false;
    }
    // The factors were found in space, so their plane parts need not multiply back to this matrix;
    // the comparison decides. A NaN also ends in false.
    const Matrix2D recomposed = Product(Product(Product(translation, rotation), scale), skew);
    return AllWithin(recomposed, *this, kDecomposeTolerance);
}

bool Matrix2D::Decompose(Matrix2D& scale, Matrix2D& skew, Matrix2D& rotation,
                         Matrix2D& translation) const {
    const bool ok = DecomposeHelper(skew, scale, rotation, translation);

    // A reflection in the rotation moves into the scale.
    if (rotation.m_b == 0 && rotation.m_c == 0) {
        // Mirroring y gives sign -1, a rotation part of (-1, 0, 0, 1) and scales -1 and -1; this
        // step turns them into the identity and scales 1 and -1. It has to come before the skew
        // step, which uses the signs of the scale.
        if (rotation.m_a == -1) {
            rotation.m_a = 1;
            scale.m_a = -scale.m_a;
            scale.m_b = -scale.m_b;
        }
        if (rotation.m_d == -1) {
            rotation.m_d = 1;
            scale.m_c = -scale.m_c;
            scale.m_d = -scale.m_d;
        }
    }
    if (scale.m_a == 0 && scale.m_d == 0) {
        return false;
    }
    // The skew moves in front of the scale: scale∘skew = skew'∘scale.
    skew.m_b = skew.m_b * scale.m_d / scale.m_a;
    // With scales 2 and 4, a skew m_c of 1 becomes 1 * 2 / 4 = 0.5, and both orders give the same
    // product coefficient: 2 * 1 = 0.5 * 4.
    skew.m_c = skew.m_c * scale.m_a / scale.m_d;
    // A reflection in the skew moves into the scale.
    if (skew.m_b == 0 && skew.m_c == 0) {
        if (skew.m_a == -1) {
            skew.m_a = 1;
            scale.m_a = -scale.m_a;
            scale.m_c = -scale.m_c;
        }
        if (skew.m_d == -1) {
            skew.m_d = 1;
            scale.m_b = -scale.m_b;
            scale.m_d = -scale.m_d;
        }
    }
    // Rounding residue, such as the 6e-17 that stands for the cosine of a right angle, becomes a
    // plain 0. The result in ok was settled before this.
    ZeroIfTiny(rotation.m_a);
    ZeroIfTiny(rotation.m_b);
    ZeroIfTiny(rotation.m_c);
    ZeroIfTiny(rotation.m_d);
    return ok;
}

}  // namespace qel
