/*
 * Exercises the pivoted-QR least-squares solver qrsolve, and mldivide on m x 3 systems, with
 * exact, overdetermined, rank-deficient, empty, NaN and short inputs. design evaluates plain
 * functions at the sample indices, one column per function, and column builds the right-hand side.
 * qrsolve writes one coefficient per design column into a caller's array, in column order, and
 * reports the rank it found. solve_small copies a column-major system into arrays, calls mldivide
 * with a raw pointer and a size pair, and checks that the result is 3 x k before returning it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/filtering/filtering.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::internal::qrsolve;
using stats_test::column;

// Design matrix with one row per sample and the given column functions.
template <typename... Columns>
array<double, 2> design(int m, Columns... columns) {
    // The function pointers are gathered into a vector so the column count is known at run time.
    // W(i, j) = fs[j](i), so row i is evaluated at t = i.
    const std::vector<double (*)(double)> fs = {columns...};
    array<double, 2> W;
    W.set_size(m, static_cast<int>(fs.size()));
    for (int j = 0; j < static_cast<int>(fs.size()); ++j) {
        for (int i = 0; i < m; ++i) W(i, j) = fs[j](i);
    }
    return W;
}

double identity(double t) { return t; }
double one(double) { return 1.0; }
double square(double t) { return t * t; }
double zero(double) { return 0.0; }

// y = 2 + 3t at t = 0..49 with columns (t, 1) must give c = (3, 2), the coefficient for t first.
TEST(QrSolve, ExactLineIsRecovered) {
    std::vector<double> y(50);
    for (int i = 0; i < 50; ++i) y[i] = 2.0 + 3.0 * i;
    double c[2];
    // rank starts at -1 so the test can see that qrsolve writes it.
    int rank = -1;
    qrsolve(design(50, identity, one), column(y), c, &rank);
    EXPECT_EQ(rank, 2);
    EXPECT_NEAR(c[0], 3.0, 1e-13);
    EXPECT_NEAR(c[1], 2.0, 1e-12);
}

TEST(QrSolve, OverdeterminedFitMatchesTheNormalEquations) {
    // Points (0, 1), (1, 2), (2, 2), (3, 4): least-squares line 0.9 + 0.9 t.
    double c[2];
    int rank = 0;
    // Normal equations: sum t = 6, sum t^2 = 14, sum y = 9, sum ty = 18. Then 14a + 6b = 18 and 6a
    // + 4b = 9 give a = b = 0.9.
    qrsolve(design(4, identity, one), column({1, 2, 2, 4}), c, &rank);
    EXPECT_NEAR(c[0], 0.9, 1e-15);
    EXPECT_NEAR(c[1], 0.9, 1e-15);
}

TEST(QrSolve, EqualColumnsGiveTheBasicSolution) {
    // y = 1 + 2 t + 3 t^2 with the column t twice: rank 3, all of the t
    // coefficient on one of the two columns and 0 on the other (a
    // minimum-norm solution would split it).
    std::vector<double> y(12);
    for (int i = 0; i < 12; ++i) y[i] = 1.0 + 2.0 * i + 3.0 * i * i;
    double c[4];
    int rank = 0;
    qrsolve(design(12, square, identity, identity, one), column(y), c, &rank);
    EXPECT_EQ(rank, 3);
    // The check accepts the zero on either duplicated column; together with the sum of 2, the
    // other column must carry the whole coefficient.
    EXPECT_TRUE(c[1] == 0.0 || c[2] == 0.0);
    EXPECT_NEAR(c[1] + c[2], 2.0, 1e-12);
    EXPECT_NEAR(c[0], 3.0, 1e-13);
    EXPECT_NEAR(c[3], 1.0, 1e-12);
}

TEST(QrSolve, ZeroColumnsAndEmptyRowsGiveZeros) {
    double c[4] = {9, 9, 9, 9};
    int rank = 0;
    // The all-zero second column drops the rank to 3 of 4 and must get a coefficient of exactly 0.
    qrsolve(design(5, identity, zero, one, square), column({1, 2, 3, 5, 9}), c, &rank);
    EXPECT_EQ(rank, 3);
    EXPECT_EQ(c[1], 0.0);

    // A design with only zero columns gives rank 0 and zero coefficients, even though y is
    // non-zero.
    qrsolve(design(6, zero, zero), column({1, 2, 3, 4, 5, 6}), c, &rank);
    EXPECT_EQ(rank, 0);
    EXPECT_EQ(c[0], 0.0);
    EXPECT_EQ(c[1], 0.0);

    // With no rows, all four prefilled 9s must be overwritten with 0.
    qrsolve(design(0, identity, one, square, identity), column({}), c, &rank);
    EXPECT_EQ(rank, 0);
    for (double v : c) EXPECT_EQ(v, 0.0);
}

TEST(QrSolve, NaNDataMakeEveryCoefficientNaN) {
    double c[2];
    int rank = 0;
    // One NaN in y makes both coefficients NaN, while the rank still comes from the design alone.
    qrsolve(design(4, identity, one), column({1, stats_test::kNaN, 2, 3}), c, &rank);
    EXPECT_EQ(rank, 2);
    EXPECT_TRUE(std::isnan(c[0]));
    EXPECT_TRUE(std::isnan(c[1]));
}

TEST(QrSolve, ShortRightHandSideIsNotRead) {
    double c[2];
    int rank = 5;
    // A y of 2 entries against 4 design rows sets rank to 0, replacing the prefilled 5, and both
    // coefficients to NaN.
    qrsolve(design(4, identity, one), column({1, 2}), c, &rank);
    EXPECT_EQ(rank, 0);
    EXPECT_TRUE(std::isnan(c[0]));
    EXPECT_TRUE(std::isnan(c[1]));
}

// A is m x 3 (values column-major), B is m x k.
struct SmallSystem {
    int m;
    std::vector<double> A;
    std::vector<double> B;
    int k;
};

array<double, 2> solve_small(const SmallSystem& s) {
    array<double, 2> B;
    B.set_size(s.m, s.k);
    for (int i = 0; i < s.m * s.k; ++i) B[i] = s.B[i];
    // mldivide reads A only through the raw pointer, so this size pair is what gives it the m x 3
    // shape.
    const int size[2] = {s.m, 3};
    array<double, 2> Y;
    numeric::coder::mldivide(s.A.data(), size, B, Y);
    EXPECT_EQ(Y.size(0), 3);
    EXPECT_EQ(Y.size(1), s.k);
    return Y;
}

TEST(SmallSolve, SquareSystemByLu) {
    // Rows (1, 2, 0), (3, 1, 1), (0, 2, 5); solutions (1, 2, 3) and (-1, 0, 4).
    const SmallSystem s{3, {1, 3, 0, 2, 1, 2, 0, 1, 5}, {5, 8, 19, -1, 1, 20}, 2};
    const array<double, 2> Y = solve_small(s);
    const double want[6] = {1, 2, 3, -1, 0, 4};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(Y[i], want[i], 1e-14) << i;
}

TEST(SmallSolve, FewRowsGiveTheBasicSolution) {
    // One row (1, 4, 2): the largest column takes everything.
    const array<double, 2> one_row = solve_small({1, {1, 4, 2}, {8}, 1});
    EXPECT_EQ(one_row[0], 0.0);
    EXPECT_NEAR(one_row[1], 2.0, 1e-15);
    EXPECT_EQ(one_row[2], 0.0);
    // Two rows (1, 0, 0), (0, 1, 0): the zero column gets 0.
    const array<double, 2> two_rows = solve_small({2, {1, 0, 0, 1, 0, 0}, {3, 4}, 1});
    EXPECT_NEAR(two_rows[0], 3.0, 1e-15);
    EXPECT_NEAR(two_rows[1], 4.0, 1e-15);
    EXPECT_EQ(two_rows[2], 0.0);
}

TEST(SmallSolve, EmptyInputsGiveZeros) {
    // No rows with k = 2 must give a 3 x 2 result of zeros; no right-hand sides gives an empty
    // result.
    const array<double, 2> no_rows = solve_small({0, {}, {}, 2});
    for (double v : no_rows) EXPECT_EQ(v, 0.0);
    const array<double, 2> no_columns = solve_small({3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {}, 0});
    EXPECT_EQ(no_columns.numel(), 0);
}

TEST(SmallSolve, TallSystemUsesThreeReflectors) {
    // Five rows of an exact quadratic 1 + 2 t + 3 t^2 in the columns (t^2, t, 1).
    std::vector<double> A;
    std::vector<double> B;
    for (int j = 0; j < 3; ++j) {
        // pow(i, 2 - j) fills the columns t^2, t and 1, with pow(0, 0) = 1 for the constant column
        // at t = 0.
        for (int i = 0; i < 5; ++i) A.push_back(std::pow(i, 2 - j));
    }
    for (int i = 0; i < 5; ++i) B.push_back(1.0 + 2.0 * i + 3.0 * i * i);
    const array<double, 2> Y = solve_small({5, A, B, 1});
    EXPECT_NEAR(Y[0], 3.0, 1e-13);
    EXPECT_NEAR(Y[1], 2.0, 1e-13);
    EXPECT_NEAR(Y[2], 1.0, 1e-13);
}

}  // namespace
