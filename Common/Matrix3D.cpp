/*
 * Matrices of any order are stored row by row, and element access is checked against the bounds.
 * The three-angle constructor builds one 4x4 factor per angle, multiplies them with operator* and
 * takes over the product. Since vectors are columns, the rightmost factor acts first.
 */
#include "Common/Matrix3D.h"

#include <cmath>

#include "Common/Exception.h"

namespace qel {

namespace {

struct SineCosine {
    double sine;
    double cosine;
};

// The sine and cosine of -deg, with deg taken in turns modulo one.
SineCosine OfDegrees(double deg) {
    // For 90 degrees this is 0.5 - 0.25 = 0.25, then -0.25 turns, so theta is -90 degrees. The
    // constructor's sign pattern for each axis relies on this negated angle.
    const double theta =
        (std::fmod(0.5 - deg * 0.002777777777777778, 1.0) - 0.5) * 6.283185307179586;
    return SineCosine{std::sin(theta), std::cos(theta)};
}

}  // namespace

Matrix3D::Matrix3D(std::uint32_t rows, std::uint32_t cols)
    : m_rows(rows), m_cols(cols), m_elements(rows, std::vector<double>(cols, 0.0)) {
    for (std::uint32_t i = 0; i < rows && i < cols; ++i) {
        m_elements[i][i] = 1.0;
    }
}

Matrix3D::Matrix3D(double first, double second, double third) : Matrix3D(4, 4) {
    const SineCosine x_turn = OfDegrees(first);
    const SineCosine y_turn = OfDegrees(second);
    const SineCosine z_turn = OfDegrees(third);
    Matrix3D x(4, 4);
    Matrix3D y(4, 4);
    Matrix3D z(4, 4);
    // An angle of exactly 0 leaves its factor the identity it was built as.
    if (first != 0) {
        x.SetElementAt(0, 0, x_turn.cosine);
        x.SetElementAt(0, 2, -x_turn.sine);
        x.SetElementAt(2, 0, x_turn.sine);
        x.SetElementAt(2, 2, x_turn.cosine);
    }
    if (second != 0) {
        y.SetElementAt(1, 1, y_turn.cosine);
        y.SetElementAt(1, 2, -y_turn.sine);
        y.SetElementAt(2, 1, y_turn.sine);
        y.SetElementAt(2, 2, y_turn.cosine);
    }
    if (third != 0) {
        // With third = 90 the sine is -1 and the cosine about 0, so the vector (1, 0, 0) goes to
        // (0, 1, 0).
        z.SetElementAt(0, 0, z_turn.cosine);
        z.SetElementAt(0, 1, z_turn.sine);
        z.SetElementAt(1, 0, -z_turn.sine);
        z.SetElementAt(1, 1, z_turn.cosine);
    }
    // The order matters because turns about different axes do not commute; x acts on a vector
    // first and z last.
    const Matrix3D rotation = z * (y * x);
    if (rotation.m_rows != 4 || rotation.m_cols != 4) {
        throw Common::FormatException("m_rows == 4 && m_cols == 4", 150, "Common/Matrix3D",
                                      "Matrix3D", "Invalid matrix order for a 3D matrix");
    }
    *this = rotation;
}

double Matrix3D::GetElementAt(std::uint32_t row, std::uint32_t col) const {
    // The indexes are unsigned, so one upper bound each is enough: a -1 passed in wraps to
    // 4294967295 and is refused.
    if (!(row < m_rows && col < m_cols)) {
        throw Common::FormatException("row < m_rows && col < m_cols", 48, "Common/Matrix3D",
                                      "GetElementAt",
                                      "Cannot get element outside of matrix bounds!");
    }
    return m_elements[row][col];
}

void Matrix3D::SetElementAt(std::uint32_t row, std::uint32_t col, double value) {
    if (!(row < m_rows && col < m_cols)) {
        throw Common::FormatException("row < m_rows && col < m_cols", 55, "Common/Matrix3D",
                                      "SetElementAt",
                                      "Cannot set element outside of matrix bounds!");
    }
    m_elements[row][col] = value;
}

Matrix3D operator*(const Matrix3D& a, const Matrix3D& b) {
    if (a.GetCols() != b.GetRows()) {
        throw Common::FormatException("A.cols == B.rows", 57, "Common/Matrix3D",
                                      "Matrix::operator*", "Cannot multiply the given matrices!");
    }
    // A 2x3 matrix times a 3x4 matrix gives 2x4. The constructor puts ones on the diagonal, but
    // the loops overwrite every element.
    Matrix3D product(a.GetRows(), b.GetCols());
    for (std::uint32_t r = 0; r < a.GetRows(); ++r) {
        for (std::uint32_t j = 0; j < b.GetCols(); ++j) {
            double sum = 0.0;
            for (std::uint32_t k = 0; k < a.GetCols(); ++k) {
                sum += a.GetElementAt(r, k) * b.GetElementAt(k, j);
            }
            product.SetElementAt(r, j, sum);
        }
    }
    return product;
}

}  // namespace qel
