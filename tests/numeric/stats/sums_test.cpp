/*
 * Checks every blocked-summation entry point (combineVectorElements, blockedSummation,
 * colMajorFlatIter, both sum overloads, blocked_sum_parts and both mean overloads) bit for bit
 * against reference_blocked_sum. The reference sums slices of 1024 in order, each slice starting
 * from its own first element. Inputs with widely spread magnitudes make any change in block size
 * or addition order alter the rounded result. Further tests pin the results for empty input,
 * out-of-range counts, signed zero and a case where the block layout alone decides the answer.
 */
#include "numeric/stats/sums.h"

#include <gtest/gtest.h>

#include "numeric/stats/blocked_sum.h"

#include <cmath>
#include <cstdint>
#include <random>

#include "arrays.h"

namespace {

using namespace stats_test;
namespace nc = numeric::coder;

// Independent blocked summation: split into slices of 1024, sum each slice
// from its first element, add the slice sums to the first slice's sum.
double reference_blocked_sum(const std::vector<double>& x) {
    // One sum per slice, in slice order.
    std::vector<double> slice_sums;
    for (std::size_t start = 0; start < x.size(); start += 1024) {
        const std::size_t stop = std::min(x.size(), start + 1024);
        // Each slice starts from its first element rather than from 0.0, which keeps a lone -0.0
        // negative.
        double s = x[start];
        for (std::size_t k = start + 1; k < stop; ++k) s += x[k];
        slice_sums.push_back(s);
    }
    // at(0) throws on empty input, so callers pass at least one value.
    double total = slice_sums.at(0);
    for (std::size_t b = 1; b < slice_sums.size(); ++b) total += slice_sums[b];
    return total;
}

// Each value is a mantissa in [-1, 1) scaled by 2^-20 to 2^20. The spread of about 2^40 in
// magnitude makes the result depend on the addition order.
std::vector<double> random_values(int n, unsigned seed) {
    std::mt19937 random(seed);
    // Wide magnitudes make every rounding visible.
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-20, 20);
    std::vector<double> x(n);
    for (double& v : x) v = std::ldexp(mantissa(random), exponent(random));
    return x;
}

TEST(BlockedSum, BitExactAgainstIndependentBlocksForEveryForm) {
    // The sizes straddle the block edges: 1023, 1024 and 1025 sit around the first edge, 2048 and
    // 2049 around the second, and 3000 splits into 1024, 1024 and 952.
    for (int n : {1, 2, 1023, 1024, 1025, 2048, 2049, 3000}) {
        SCOPED_TRACE(n);
        // The seed depends on n, so each size gets different data.
        const std::vector<double> x = random_values(n, 11u + static_cast<unsigned>(n));
        const double expected = reference_blocked_sum(x);
        EXPECT_EQ(expected, nc::combineVectorElements(row(x)));
        EXPECT_EQ(expected, nc::combineVectorElements(column(x)));
        EXPECT_EQ(expected, nc::blockedSummation(column(x), n));
        EXPECT_EQ(expected, nc::colMajorFlatIter(column(x), n));

        coder::array<creal_T, 2> z;
        z.set_size(1, n);
        std::vector<double> negated(n);
        for (int k = 0; k < n; ++k) {
            // The imaginary part is the reversed input scaled by -2, so the two parts differ and
            // each is checked against its own reference.
            z[k] = {x[k], -2.0 * x[n - 1 - k]};
            negated[k] = -2.0 * x[n - 1 - k];
        }
        const creal_T s = nc::sum(z);
        EXPECT_EQ(expected, s.re);
        EXPECT_EQ(reference_blocked_sum(negated), s.im);
        // Both parts in one pass, each term formed once.
        const creal_T parts = nc::blocked_sum_parts(n, [&z](std::int32_t k) { return z[k]; });
        EXPECT_EQ(expected, parts.re);
        EXPECT_EQ(reference_blocked_sum(negated), parts.im);

        coder::array<double, 2> one_column;
        one_column.set_size(n, 1);
        for (int k = 0; k < n; ++k) one_column[k] = x[k];
        double y = 0;
        std::int32_t y_size[2] = {0, 0};
        // An n-by-1 column sums to a single value, reported through y with size 1 by 1.
        nc::sum(one_column, &y, y_size);
        EXPECT_EQ(expected, y);
        EXPECT_EQ(1, y_size[0]);
        EXPECT_EQ(1, y_size[1]);

        // The mean is the blocked sum divided by n, with no separate rounding path.
        EXPECT_EQ(expected / n, nc::mean(column(x)));
    }
}

// 1e16 absorbs every later 1.0 of its own block, but a block of ones sums
// exactly on its own: the block layout is visible in the result.
TEST(BlockedSum, BlockLayoutDecidesTheRounding) {
    struct Case {
        int n;
        double expected;
    };
    // At 1e16 the spacing of doubles is 2, so 1e16 + 1 is a tie that rounds to even, 1e16. Ones
    // added inside the first block vanish, while later blocks of ones sum exactly: 1024 for n =
    // 2048, and 1024 + 952 = 1976 for n = 3000, both of which are even and so representable beside
    // 1e16.
    const Case cases[] = {
        {1024, 1e16},         // one block: every 1.0 is absorbed
        {1025, 1e16},         // 1e16 + 1 rounds to even: 1e16
        {2048, 1e16 + 1024},  // second block of 1024 ones sums to 1024
        {3000, 1e16 + 1976},  // blocks 1024, 1024, 952
    };
    for (const auto& c : cases) {
        std::vector<double> x(c.n, 1.0);
        x[0] = 1e16;
        EXPECT_EQ(c.expected, nc::combineVectorElements(row(x))) << c.n;
    }
}

TEST(BlockedSum, StartsFromTheFirstElement) {
    // Adding -0.0 to a starting 0.0 would give +0.0, so the negative sign shows the sum starts
    // from the element itself. An empty row gives +0.0, and Inf + 1 - Inf gives NaN.
    const double s = nc::combineVectorElements(row({-0.0}));
    EXPECT_EQ(0.0, s);
    EXPECT_TRUE(std::signbit(s));  // not 0.0 + -0.0
    EXPECT_FALSE(std::signbit(nc::combineVectorElements(row({}))));
    EXPECT_TRUE(std::isnan(nc::combineVectorElements(row({kInf, 1, -kInf}))));
}

TEST(BlockedSum, EmptyAndOutOfRangeCounts) {
    // The count argument limits how many leading values are summed: 0 gives 0, and 2 sums 1 + 2 =
    // 3.
    EXPECT_EQ(0.0, nc::combineVectorElements(column({})));
    EXPECT_EQ(0.0, nc::blockedSummation(column({1, 2, 3}), 0));
    EXPECT_EQ(3.0, nc::blockedSummation(column({1, 2, 3}), 2));
    EXPECT_EQ(0.0, nc::blockedSummation(column({}), 4));
    EXPECT_TRUE(std::isnan(nc::blockedSummation(column({1, 2}), 3)));  // never reads past
    EXPECT_TRUE(std::isnan(nc::colMajorFlatIter(column({1, 2}), 5)));

    // An empty complex array sums to 0 + 0i, and the mean of nothing is 0/0, which is NaN.
    const creal_T z = nc::sum(coder::array<creal_T, 2>());
    EXPECT_EQ(0.0, z.re);
    EXPECT_EQ(0.0, z.im);
    EXPECT_TRUE(std::isnan(nc::mean(column({}))));

    coder::array<double, 2> no_rows;
    no_rows.set_size(0, 1);
    // y starts at 5 so that the 0 result is seen to be written. A 0-by-1 input still reports a
    // 1-by-1 result.
    double y = 5;
    std::int32_t y_size[2] = {0, 0};
    nc::sum(no_rows, &y, y_size);
    EXPECT_EQ(0.0, y);
    EXPECT_EQ(1, y_size[0]);
    EXPECT_EQ(1, y_size[1]);
}

TEST(ColumnSums, EachColumnInBlocks) {
    // 1500 rows split each column into blocks of 1024 and 476. The column sums come back as a
    // 1-by-3 row.
    const int m = 1500;
    coder::array<double, 2> x;
    x.set_size(m, 3);
    std::vector<std::vector<double>> columns(3);
    for (int j = 0; j < 3; ++j) {
        columns[j] = random_values(m, 100u + static_cast<unsigned>(j));
        for (int i = 0; i < m; ++i) x(i, j) = columns[j][i];
    }
    coder::array<double, 2> y;
    nc::colMajorFlatIter(x, m, y);
    ASSERT_EQ(1, y.size(0));
    ASSERT_EQ(3, y.size(1));
    for (int j = 0; j < 3; ++j) EXPECT_EQ(reference_blocked_sum(columns[j]), y[j]);
}

TEST(RowMeans, BlockedAcrossColumns) {
    // Each of the two rows is 2100 long, blocked across columns as 1024, 1024 and 52, and its mean
    // is that blocked sum over n.
    const int n = 2100;
    coder::array<double, 2> x;
    x.set_size(2, n);
    std::vector<std::vector<double>> rows(2);
    for (int i = 0; i < 2; ++i) {
        rows[i] = random_values(n, 200u + static_cast<unsigned>(i));
        for (int c = 0; c < n; ++c) x(i, c) = rows[i][c];
    }
    coder::array<double, 1> y;
    nc::mean(x, y);
    ASSERT_EQ(2, y.size(0));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(reference_blocked_sum(rows[i]) / n, y[i]);

    // With no columns, each of the three rows divides 0 by 0 and gets NaN. With no rows, the
    // result is empty.
    coder::array<double, 2> no_columns;
    no_columns.set_size(3, 0);
    nc::mean(no_columns, y);
    ASSERT_EQ(3, y.size(0));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(y[i]));

    coder::array<double, 2> no_rows;
    no_rows.set_size(0, 4);
    nc::mean(no_rows, y);
    EXPECT_EQ(0, y.size(0));
}

}  // namespace
