// Dense matrices of doubles of any order; as 4x4 homogeneous matrices, rotations in space.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {

// A rows x cols matrix acting on column vectors, its elements on the heap one array per row.
class Matrix3D {
public:
    // Element (i, j) is 1 when i = j, else 0 (the identity when square).
    Matrix3D(std::uint32_t rows, std::uint32_t cols);
    // The 4x4 rotation of three angles in degrees: a turn about the y axis by first, then about
    // the x axis by -second, then about the z axis by third.
    Matrix3D(double first, double second, double third);

    void Assign(const Matrix3D& other) { *this = other; }

    std::uint32_t GetRows() const { return m_rows; }
    std::uint32_t GetCols() const { return m_cols; }
    // Both raise Common::Exception outside the matrix bounds.
    double GetElementAt(std::uint32_t row, std::uint32_t col) const;
    void SetElementAt(std::uint32_t row, std::uint32_t col, double value);

private:
    std::uint32_t m_rows;
    std::uint32_t m_cols;
    std::vector<std::vector<double>> m_elements;
};

// The product a * b; raises Common::Exception when a's column count differs from b's row count.
Matrix3D operator*(const Matrix3D& a, const Matrix3D& b);

}  // namespace qel
