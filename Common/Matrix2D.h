// The affine transformation of the plane: x' = a x + c y + h, y' = b x + d y + v.
#pragma once

#include <string>

namespace qel {

class Matrix3D;

// Six doubles in the order of a PDF matrix array [a b c d h v], standing for the 3x3 matrix
// [[a, c, h], [b, d, v], [0, 0, 1]] on column vectors (x, y, 1). P∘Q applies Q first, then P.
class Matrix2D {
public:
    struct Point {
        double x;
        double y;
    };

    Matrix2D() = default;  // the identity
    Matrix2D(double a, double b, double c, double d, double h, double v)
        : m_a(a), m_b(b), m_c(c), m_d(d), m_h(h), m_v(v) {}

    static Matrix2D Identity() { return Matrix2D(); }
    // A turn by angle radians: (cos, -sin, sin, cos, 0, 0), clockwise in a y-up space.
    static Matrix2D RotationMatrix(double angle);
    // A turn by deg degrees, brought into [-180, 180) from 180 up.
    static Matrix2D RotationMatrixDegrees(double deg);
    // The plane part (m[0][0], m[1][0], m[0][1], m[1][1], m[0][3], m[1][3]) of a matrix with at
    // least 2 rows and 4 columns.
    static Matrix2D FromMatrix3D(const Matrix3D& m);
    // P∘Q.
    static Matrix2D Product(const Matrix2D& p, const Matrix2D& q);

    void Set(double a, double b, double c, double d, double h, double v);
    void CopyFrom(const Matrix2D& other) { *this = other; }
    void Assign(const Matrix2D& other) { *this = other; }
    void Zero() { Set(0, 0, 0, 0, 0, 0); }

    // Replaces (x, y) by its image.
    void Mult(double& x, double& y) const;
    Point MultPoint(const Point& point) const;
    // The bounding box of the images of the corners (x1, y1), (x1, y2), (x2, y2), (x2, y1):
    // the first sets the box, each further one widens it.
    void TransformRectBBox(double x1, double y1, double x2, double y2, double& out_x1,
                           double& out_y1, double& out_x2, double& out_y2) const;

    // this = this∘q: q acts first (the "cm" rule).
    void Concat(const Matrix2D& q) { *this = Product(*this, q); }
    void Concat6(double a, double b, double c, double d, double h, double v);
    // A translation applied after the matrix: h += dx, v += dy.
    void Translate(double dx, double dy);
    void TranslateBy(double dx, double dy) { Translate(dx, dy); }
    // this = this∘(1, 0, 0, 1, dx, dy), the linear part unchanged.
    void PreTranslate(double dx, double dy);
    // this = this∘(sx, 0, 0, sy, 0, 0).
    void PreScale(double sx, double sy) { Concat6(sx, 0, 0, sy, 0, 0); }

    // The inverse; a singular matrix (determinant exactly 0) reports a warning and gives the
    // identity.
    Matrix2D Inverse() const;
    double Determinant() const { return m_a * m_d - m_b * m_c; }
    // Exact comparison: a NaN always differs.
    bool NotEqual(const Matrix2D& other) const;
    bool IsIdentity() const;
    bool IsZero() const;
    // The angle of the mapped x axis in radians.
    double RotationAngle() const;
    double DiagonalScale() const;
    // "<a, b, c, d, h, v>" with each number in the default stream format.
    std::string ToString() const;

    // Splits a text matrix into translation∘rotation∘scale∘skew (which recompose it only when
    // the two scales are equal or there is no skew); false when a and b are 0.
    bool DecomposeBasic(Matrix2D& scale, Matrix2D& skew, Matrix2D& rotation,
                        Matrix2D& translation) const;
    // Splits the matrix as translation∘rotation∘skew∘scale; false when the factors do not
    // reproduce it within 1e-8. The outputs are always written.
    bool Decompose(Matrix2D& scale, Matrix2D& skew, Matrix2D& rotation,
                   Matrix2D& translation) const;

    double m_a = 1;
    double m_b = 0;
    double m_c = 0;
    double m_d = 1;
    double m_h = 0;
    double m_v = 0;

private:
    // The polar factors of the matrix, recomposing it as translation∘rotation∘scale∘skew.
    bool DecomposeHelper(Matrix2D& skew, Matrix2D& scale, Matrix2D& rotation,
                         Matrix2D& translation) const;
};

}  // namespace qel
