#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace {

using numeric::coder::array;
using numeric::coder::mldivide;

array<double, 2> matrix(int rows, int cols, const std::vector<double>& column_major) {
    array<double, 2> a;
    a.set_size(rows, cols);
    for (int k = 0; k < rows * cols; ++k) a[k] = column_major[k];
    return a;
}

TEST(LuSolve, SolvesAKnownSystem) {
    // Rows (2, 1, 1), (1, 3, 2), (1, 0, 0); x = (1, 2, 3) gives b = (7, 13, 1).
    const array<double, 2> A = matrix(3, 3, {2, 1, 1, 1, 3, 0, 1, 2, 0});
    double b[3] = {7, 13, 1};
    mldivide(A, b, 3);
    EXPECT_NEAR(b[0], 1.0, 1e-15);
    EXPECT_NEAR(b[1], 2.0, 1e-14);
    EXPECT_NEAR(b[2], 3.0, 1e-14);
    EXPECT_EQ(A(2, 0), 1.0);  // the caller's matrix is not changed
}

TEST(LuSolve, ZeroRightHandSideNeedsNoDivision) {
    const array<double, 2> singular = matrix(2, 2, {1, 2, 2, 4});
    double b[2] = {0.0, 0.0};
    mldivide(singular, b, 2);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_EQ(b[1], 0.0);
}

TEST(LuSolve, EqualMagnitudesKeepTheUpperRowAsPivot) {
    // Singular rows (1, 1), (1, 1): with the upper row as pivot the solve of
    // b = (1, 2) ends in x = (-inf, +inf); the lower row would give the
    // opposite signs.
    const array<double, 2> A = matrix(2, 2, {1, 1, 1, 1});
    double b[2] = {1.0, 2.0};
    mldivide(A, b, 2);
    EXPECT_EQ(b[0], -INFINITY);
    EXPECT_EQ(b[1], INFINITY);
}

TEST(LuSolve, ZeroColumnIsSkippedWithoutExchange) {
    // Rows (0, 1), (0, 2): the first column has no pivot; the zero entry of
    // the solution skips the division by the zero diagonal.
    const array<double, 2> A = matrix(2, 2, {0, 0, 1, 2});
    double b[2] = {1.0, 2.0};
    mldivide(A, b, 2);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_EQ(b[1], 1.0);
}

TEST(LuSolve, ShortRightHandSideSolvesTheLeadingBlock) {
    // Leading 2 x 2 block (4, 1; 2, 3) of a 3 x 3 matrix; b[2] is untouched.
    const array<double, 2> A = matrix(3, 3, {4, 2, 9, 1, 3, 9, 9, 9, 9});
    double b[3] = {6, 12, 42};  // x = (0.6, 3.6)
    mldivide(A, b, 2);
    EXPECT_NEAR(b[0], 0.6, 1e-15);
    EXPECT_NEAR(b[1], 3.6, 1e-15);
    EXPECT_EQ(b[2], 42.0);
}

TEST(LuSolve, LargeSystemLeavesASmallResidual) {
    const int n = 151;
    array<double, 2> A;
    A.set_size(n, n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) A(i, j) = std::sin(0.7 * i + 1.3 * j * j) + (i == j ? 30.0 : 0.0);
    }
    std::vector<double> x(n);
    std::vector<double> b(n, 0.0);
    for (int i = 0; i < n; ++i) x[i] = std::cos(0.37 * i);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) b[i] += A(i, j) * x[j];
    }
    mldivide(A, b.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_NEAR(b[i], x[i], 1e-13) << i;
}

}  // namespace
