/*
 * Exercises Matrix3D, a matrix of doubles with free row and column counts, from construction and
 * copying through products, rotations and the conversion to Matrix2D. MatrixOf turns literal rows
 * into a matrix and RowsOf turns a matrix back into rows, so whole matrices can be compared
 * exactly in one EXPECT_EQ. ExpectNear takes over where sines and cosines bring rounding.
 * ExpectMatrixException runs an action that must raise and compares the fields carried by the
 * exception.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Common/Exception.h"
#include "Common/Matrix2D.h"
#include "Common/Matrix3D.h"

namespace qel {
namespace {

using Rows = std::vector<std::vector<double>>;

// The column count comes from the first row, so there must be at least one row. A shorter later
// row would keep the constructor's 0 or 1 in the elements it leaves out, and a longer one would
// raise in SetElementAt.
Matrix3D MatrixOf(const Rows& rows) {
    Matrix3D m(static_cast<std::uint32_t>(rows.size()),
               static_cast<std::uint32_t>(rows.front().size()));
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
        for (std::uint32_t j = 0; j < rows[i].size(); ++j) {
            m.SetElementAt(i, j, rows[i][j]);
        }
    }
    return m;
}

// A matrix with no rows gives an empty result whatever its column count, so the 0 by 5 case below
// reads the two counts directly.
Rows RowsOf(const Matrix3D& m) {
    Rows rows(m.GetRows(), std::vector<double>(m.GetCols()));
    for (std::uint32_t i = 0; i < m.GetRows(); ++i) {
        for (std::uint32_t j = 0; j < m.GetCols(); ++j) {
            rows[i][j] = m.GetElementAt(i, j);
        }
    }
    return rows;
}

void ExpectNear(const Matrix3D& expected, const Matrix3D& actual, double tolerance) {
    // A failed ASSERT leaves only this helper, before the loops could index one matrix by the size
    // of the other; the calling test goes on. A tolerance of 0 demands equal elements.
    ASSERT_EQ(expected.GetRows(), actual.GetRows());
    ASSERT_EQ(expected.GetCols(), actual.GetCols());
    for (std::uint32_t i = 0; i < expected.GetRows(); ++i) {
        for (std::uint32_t j = 0; j < expected.GetCols(); ++j) {
            EXPECT_NEAR(expected.GetElementAt(i, j), actual.GetElementAt(i, j), tolerance)
                << i << "," << j;
        }
    }
}

// The line is compared with a literal, so changing the number that a raise reports fails these
// tests even if the message stays the same. An exception of another type is not caught here and
// reaches the test framework.
template <typename Action>
void ExpectMatrixException(Action action, const char* condition, int line, const char* function,
                           const char* message) {
    try {
        action();
        // Reached only if the action returned normally; without it, an action that raises nothing
        // would pass.
        ADD_FAILURE() << "no exception for " << message;
    } catch (const Common::Exception& e) {
        EXPECT_EQ(condition, e.GetCondition());
        EXPECT_EQ(line, e.GetLine());
        EXPECT_EQ("Matrix3D", e.GetFileName());
        EXPECT_EQ(function, e.GetFunction());
        EXPECT_STREQ(message, e.GetMessage());
        EXPECT_EQ(0u, e.GetExtraValue());
    }
}

TEST(Matrix3D, ConstructionGivesOnesOnTheDiagonal) {
    EXPECT_EQ((Rows{{1, 0, 0}, {0, 1, 0}}), RowsOf(Matrix3D(2, 3)));
    EXPECT_EQ((Rows{{1, 0}, {0, 1}, {0, 0}}), RowsOf(Matrix3D(3, 2)));
    const Matrix3D empty(0, 5);
    EXPECT_EQ(0u, empty.GetRows());
    EXPECT_EQ(5u, empty.GetCols());
}

TEST(Matrix3D, CopiesAreIndependent) {
    Matrix3D original = MatrixOf({{1, 2}, {3, 4}});
    Matrix3D copy(original);
    // Starts as 1 by 1, so Assign has to take over the dimensions as well as the elements.
    Matrix3D assigned(1, 1);
    assigned.Assign(original);
    // Changed only after both copies exist: if either shared storage with the original, it would
    // show 9 in its first element.
    original.SetElementAt(0, 0, 9);
    EXPECT_EQ((Rows{{1, 2}, {3, 4}}), RowsOf(copy));
    EXPECT_EQ((Rows{{1, 2}, {3, 4}}), RowsOf(assigned));
}

TEST(Matrix3D, ElementAccessOutsideTheBoundsRaises) {
    Matrix3D m(2, 3);
    // Row 2 of two rows and, below, column 3 of three are the first indexes past the end, so a
    // check with <= in place of < would be noticed.
    ExpectMatrixException([&] { m.SetElementAt(2, 0, 1); }, "row < m_rows && col < m_cols", 55,
                          "SetElementAt", "Cannot set element outside of matrix bounds!");
    ExpectMatrixException([&] { m.SetElementAt(0, 3, 1); }, "row < m_rows && col < m_cols", 55,
                          "SetElementAt", "Cannot set element outside of matrix bounds!");
    ExpectMatrixException([&] { m.GetElementAt(1, 3); }, "row < m_rows && col < m_cols", 48,
                          "GetElementAt", "Cannot get element outside of matrix bounds!");
    // The rejected writes must have left the elements as constructed.
    EXPECT_EQ((Rows{{1, 0, 0}, {0, 1, 0}}), RowsOf(m));
}

TEST(Matrix3D, Product) {
    // The right factor swaps columns, turning row {1, 2} into {2, 1}. Multiplying in the other
    // order would swap rows and give {3, 4}, {1, 2}, so this also fixes the operand order.
    EXPECT_EQ((Rows{{2, 1}, {4, 3}}),
              RowsOf(MatrixOf({{1, 2}, {3, 4}}) * MatrixOf({{0, 1}, {1, 0}})));
    // A 2 by 3 times a 3 by 2 matrix gives 2 by 2. Its first row is 1*1 + 2*0 + 3*1 = 4 and 1*0 +
    // 2*1 + 3*1 = 5.
    const Matrix3D product = MatrixOf({{1, 2, 3}, {4, 5, 6}}) * MatrixOf({{1, 0}, {0, 1}, {1, 1}});
    EXPECT_EQ((Rows{{4, 5}, {10, 11}}), RowsOf(product));
    ExpectMatrixException([] { Matrix3D(2, 3) * Matrix3D(2, 3); }, "A.cols == B.rows", 57,
                          "Matrix::operator*", "Cannot multiply the given matrices!");
}

TEST(Matrix3D, RotationFromThreeAngles) {
    ExpectNear(Matrix3D(4, 4), Matrix3D(0.0, 0.0, 0.0), 0);

    // Angles are in degrees. Ninety degrees has no exact value in radians, so the cosine comes out
    // as a tiny nonzero number and the diagonal needs a tolerance.
    const Matrix3D about_z(0.0, 0.0, 90.0);
    EXPECT_NEAR(0, about_z.GetElementAt(0, 0), 1e-15);
    EXPECT_NEAR(0, about_z.GetElementAt(1, 1), 1e-15);
    EXPECT_DOUBLE_EQ(-1, about_z.GetElementAt(0, 1));
    EXPECT_DOUBLE_EQ(1, about_z.GetElementAt(1, 0));
    const Matrix2D::Point p = Matrix2D::FromMatrix3D(about_z).MultPoint({1, 0});
    EXPECT_NEAR(0, p.x, 1e-15);
    EXPECT_NEAR(1, p.y, 1e-15);

    // (90, 0, 0) maps the column vector (1, 0, 0) to (0, 0, -1).
    const Matrix3D about_y(90.0, 0.0, 0.0);
    const Matrix3D image = about_y * MatrixOf({{1}, {0}, {0}, {1}});
    ExpectNear(MatrixOf({{0}, {0}, {-1}, {1}}), image, 1e-15);

    // The second angle turns about x by minus itself.
    const Matrix3D about_x(0.0, 90.0, 0.0);
    ExpectNear(MatrixOf({{0}, {0}, {-1}, {1}}), about_x * MatrixOf({{0}, {1}, {0}, {1}}), 1e-15);

    // 540 is 180 plus a full turn, so the matrices agree except for rounding in the sines and
    // cosines.
    ExpectNear(Matrix3D(540.0, 540.0, 540.0), Matrix3D(180.0, 180.0, 180.0), 1e-12);

    // The first angle acts first, the third last.
    const Matrix3D combined(30.0, 40.0, 50.0);
    ExpectNear(Matrix3D(0.0, 0.0, 50.0) * (Matrix3D(0.0, 40.0, 0.0) * Matrix3D(30.0, 0.0, 0.0)),
               combined, 1e-15);
}

TEST(Matrix3D, FromMatrix3DTakesThePlanePart) {
    // The nines mark the third row and third column, which the conversion must ignore. The six
    // values are read down the columns: 1, 2 from the first, 3, 4 from the second and the
    // translation 5, 6 from the fourth.
    const Matrix3D m = MatrixOf({{1, 3, 9, 5}, {2, 4, 9, 6}, {9, 9, 9, 9}, {0, 0, 0, 1}});
    EXPECT_FALSE(Matrix2D(1, 2, 3, 4, 5, 6).NotEqual(Matrix2D::FromMatrix3D(m)));
    // A 3 by 3 matrix has no fourth column to take the translation from.
    EXPECT_THROW(Matrix2D::FromMatrix3D(Matrix3D(3, 3)), Common::Exception);
}

}  // namespace
}  // namespace qel
