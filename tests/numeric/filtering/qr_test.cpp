/*
 * Checks the column-pivoted QR factorisation xgeqp3 and the economy routine qr on small matrices
 * whose factors are known. factor copies a matrix into a Factored record and runs xgeqp3 in place.
 * F then holds R on and above the diagonal and the Householder vectors below it, beside tau, the
 * tau count and the 1-based column order jpvt. The fixed arrays hold four entries, so matrices
 * given to factor have at most four columns; the sentinel values show any slot left unwritten. One
 * test rebuilds the pivoted matrix from these pieces, and the economy tests check shapes,
 * orthonormality and reconstruction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace {

using numeric::coder::array;
using numeric::coder::internal::lapack::xgeqp3;

// Fills a rows x cols array from values listed row by row, whereas the array's own flat order is
// column-major.
array<double, 2> matrix(int rows, int cols, const std::vector<double>& row_major) {
    array<double, 2> a;
    a.set_size(rows, cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) a(i, j) = row_major[i * cols + j];
    }
    return a;
}

struct Factored {
    array<double, 2> F;
    double tau[4] = {-1, -1, -1, -1};
    int jpvt[4] = {0, 0, 0, 0};
    // xgeqp3 sets this to the number of tau values: 2 for the 3 x 2 case and 0 when there are no
    // rows.
    int tau_size = -1;
};

Factored factor(const array<double, 2>& A) {
    Factored f;
    f.F = A;
    xgeqp3(f.F, f.tau, &f.tau_size, f.jpvt);
    return f;
}

TEST(PivotedQr, LargestColumnFirst) {
    // Rows (1, 1), (1, 2), (1, 3): the second column (norm sqrt 14) leads.
    const Factored f = factor(matrix(3, 2, {1, 1, 1, 2, 1, 3}));
    EXPECT_EQ(f.tau_size, 2);
    EXPECT_EQ(f.jpvt[0], 2);
    EXPECT_EQ(f.jpvt[1], 1);
    // R(0,0) is minus the leading column's norm, -sqrt(1+4+9). The other column dotted with
    // (1,2,3) gives 6, which sets R(0,1).
    EXPECT_NEAR(f.F(0, 0), -std::sqrt(14.0), 1e-15);
    EXPECT_NEAR(f.F(0, 1), -6.0 / std::sqrt(14.0), 1e-15);  // R(0,1) = -(q1 . a1)
    // |R(1,1)| is what is left of column (1,1,1) after its projection: 3 - 6^2/14. The sign is not
    // fixed, so fabs is used.
    EXPECT_NEAR(std::fabs(f.F(1, 1)), std::sqrt(3.0 - 36.0 / 14.0), 1e-15);
    // tau = (beta - alpha) / beta with alpha = 1 and beta = -sqrt 14 gives 1 + 1/sqrt 14.
    EXPECT_NEAR(f.tau[0], 1.0 + 1.0 / std::sqrt(14.0), 1e-15);
    EXPECT_NEAR(f.tau[1], 1.149954, 1e-6);
}

TEST(PivotedQr, EqualNormsKeepTheOrder) {
    // Both columns have norm sqrt 2, so there is no exchange; the second column of a 2-row matrix
    // has nothing below its diagonal, so its tau is 0.
    const Factored f = factor(matrix(2, 2, {1, 1, 1, -1}));
    EXPECT_EQ(f.jpvt[0], 1);
    EXPECT_EQ(f.jpvt[1], 2);
    EXPECT_NEAR(f.F(0, 0), -std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(f.F(1, 1), -std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(f.tau[0], 1.0 + 1.0 / std::sqrt(2.0), 1e-15);
    EXPECT_EQ(f.tau[1], 0.0);  // last row
}

TEST(PivotedQr, ZeroColumnGoesLast) {
    // The second column (0,2,2 plus the 1) has norm 3 and leads. alpha = 1 and beta = -3 give tau
    // = 4/3, and the zero column leaves R(1,1) = 0 with tau 0.
    const Factored f = factor(matrix(3, 2, {0, 1, 0, 2, 0, 2}));
    EXPECT_EQ(f.jpvt[0], 2);
    EXPECT_EQ(f.jpvt[1], 1);
    EXPECT_NEAR(f.F(0, 0), -3.0, 1e-15);
    EXPECT_NEAR(f.tau[0], 4.0 / 3.0, 1e-15);
    EXPECT_EQ(f.tau[1], 0.0);
    EXPECT_EQ(f.F(1, 1), 0.0);
}

TEST(PivotedQr, SingleRowAndNoRows) {
    // A single row needs no reflection, so tau is 0, but it still pivots: 4 outranks 3, so the row
    // is stored swapped. With no rows, jpvt stays the identity 1..4.
    const Factored one = factor(matrix(1, 2, {3, 4}));
    EXPECT_EQ(one.jpvt[0], 2);
    EXPECT_EQ(one.F(0, 0), 4.0);
    EXPECT_EQ(one.F(0, 1), 3.0);
    EXPECT_EQ(one.tau[0], 0.0);

    array<double, 2> empty;
    empty.set_size(0, 4);
    const Factored none = factor(empty);
    EXPECT_EQ(none.tau_size, 0);
    EXPECT_EQ(std::vector<int>(none.jpvt, none.jpvt + 4), (std::vector<int>{1, 2, 3, 4}));
}

TEST(PivotedQr, ReproducesTheMatrixFromItsFactors) {
    // A P = Q R with Q = H0 H1 H2 H3 applied to R column by column.
    const int m = 7;
    array<double, 2> A;
    A.set_size(m, 4);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < 4; ++j) A(i, j) = std::cos(1.0 + i * (j + 1.5)) * (j + 1);
    }
    const Factored f = factor(A);
    // Rebuilds column c of Q R by applying H3 down to H0 to column c of R. Each H_k = I - tau v
    // v', where v has an implicit leading 1 and the entries of F below row k.
    for (int c = 0; c < 4; ++c) {
        std::vector<double> col(m, 0.0);
        for (int r = 0; r <= c; ++r) col[r] = f.F(r, c);
        for (int k = 3; k >= 0; --k) {
            double dot = col[k];
            for (int r = k + 1; r < m; ++r) dot += f.F(r, k) * col[r];
            col[k] -= f.tau[k] * dot;
            for (int r = k + 1; r < m; ++r) col[r] -= f.tau[k] * dot * f.F(r, k);
        }
        // The rebuilt column must match the original column jpvt[c], counted from 1.
        for (int r = 0; r < m; ++r) ASSERT_NEAR(col[r], A(r, f.jpvt[c] - 1), 1e-14) << r << "," << c;
    }
    // Pivoting must leave the magnitudes on the diagonal of R non-increasing.
    for (int k = 0; k + 1 < 4; ++k) EXPECT_GE(std::fabs(f.F(k, k)), std::fabs(f.F(k + 1, k + 1)));
}

TEST(EconomyQr, TwoRowsAndThreeColumns) {
    // The first column (1,4) has norm sqrt 17, and R takes the sign of a reflection. For example,
    // R(0,1) = -(1*2 + 4*5)/sqrt 17 = -22/sqrt 17.
    const array<double, 2> A = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    array<double, 2> Q;
    array<double, 2> R;
    numeric::coder::qr(A, Q, R);
    ASSERT_EQ(Q.size(0), 2);
    ASSERT_EQ(Q.size(1), 2);
    ASSERT_EQ(R.size(0), 2);
    ASSERT_EQ(R.size(1), 3);
    const double r17 = std::sqrt(17.0);
    const double q[2][2] = {{-1 / r17, -4 / r17}, {-4 / r17, 1 / r17}};
    const double r[2][3] = {{-r17, -22 / r17, -27 / r17}, {0, -3 / r17, -6 / r17}};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(Q(i, j), q[i][j], 1e-15);
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(R(i, j), r[i][j], 1e-14);
    }
}

TEST(EconomyQr, TallMatrixHasOrthonormalQ) {
    const int m = 6;
    array<double, 2> A;
    A.set_size(m, 3);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < 3; ++j) A(i, j) = std::pow(i + 1.0, j) + 0.1 * std::sin(i * j);
    }
    // A copy is kept so the test can confirm that qr leaves its input unchanged and rebuilds it as
    // Q R.
    const array<double, 2> original(A);
    array<double, 2> Q;
    array<double, 2> R;
    numeric::coder::qr(A, Q, R);
    ASSERT_EQ(Q.size(1), 3);
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            double dot = 0.0;
            for (int i = 0; i < m; ++i) dot += Q(i, a) * Q(i, b);
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-15);
        }
        // R must be exactly zero below its diagonal.
        for (int b = 0; b < a; ++b) EXPECT_EQ(R(a, b), 0.0);
    }
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < 3; ++j) {
            double product = 0.0;
            for (int k = 0; k < 3; ++k) product += Q(i, k) * R(k, j);
            EXPECT_NEAR(product, original(i, j), 1e-13);
            EXPECT_EQ(A(i, j), original(i, j));
        }
    }

    // One row gives Q = [1] and R equal to the row, with no sign flip.
    const array<double, 2> row = matrix(1, 3, {2, -3, 5});
    numeric::coder::qr(row, Q, R);
    EXPECT_EQ(Q.size(0), 1);
    EXPECT_EQ(Q[0], 1.0);
    EXPECT_EQ(R(0, 0), 2.0);
    EXPECT_EQ(R(0, 1), -3.0);
    EXPECT_EQ(R(0, 2), 5.0);

    // Zero rows: Q comes back 0 x 0 while R keeps the column count and is 0 x 3.
    array<double, 2> none;
    none.set_size(0, 3);
    numeric::coder::qr(none, Q, R);
    EXPECT_EQ(Q.size(0), 0);
    EXPECT_EQ(Q.size(1), 0);
    EXPECT_EQ(R.size(0), 0);
    EXPECT_EQ(R.size(1), 3);
}

}  // namespace
