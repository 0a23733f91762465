/*
 * Tests the sorting helpers: sortIdx must return a 1-based permutation that puts NaNs first, then
 * larger values before smaller ones, with ties in input order; sortrows must reorder whole rows by
 * the first column; internal::sort must order three doubles the same way. sort_index converts a
 * std::vector to a column, runs sortIdx and copies the indices back so whole sequences compare at
 * once. Worked cases pin the rule on small inputs, and random columns with dense ties are compared
 * against a std::stable_sort reference.
 */
#include "numeric/stats/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "arrays.h"

namespace {

using namespace stats_test;
using numeric::coder::internal::sortIdx;

// Returns the indices as a std::vector so that EXPECT_EQ reports the full permutation when it
// differs.
std::vector<std::int32_t> sort_index(const std::vector<double>& x) {
    coder::array<std::int32_t, 1> idx;
    sortIdx(column(x), idx);
    return values_of(idx);
}

TEST(SortIdx, NanFirstLargestFirstStable) {
    struct Case {
        std::vector<double> x;
        std::vector<std::int32_t> expected;
    };
    // For {3, NaN, 3, 5, NaN, 1} the NaNs at positions 2 and 5 come first in input order, then 5
    // at position 4, then the two 3s at positions 1 and 3, then 1 at position 6, giving {2, 5, 4,
    // 1, 3, 6}. The values -0.0 and 0.0 compare equal, so both of their orders stay {1, 2}.
    const Case cases[] = {
        {{}, {}},
        {{7}, {1}},
        {{1, 2}, {2, 1}},
        {{2, 1}, {1, 2}},
        {{3, kNaN, 3, 5, kNaN, 1}, {2, 5, 4, 1, 3, 6}},
        {{-0.0, 0.0}, {1, 2}},
        {{0.0, -0.0}, {1, 2}},
        {{-kInf, 1, kInf}, {3, 2, 1}},
        {{1, 2, 3}, {3, 2, 1}},
        {{1, kNaN}, {2, 1}},
        {{kNaN, kNaN, kNaN}, {1, 2, 3}},
        {{4, 4, 4, 4, 4}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, sort_index(c.x)) << testing::PrintToString(c.x);
    }
}

// Independent reference: std::stable_sort with a strict weak order that
// puts NaNs first and larger numbers before smaller ones.
std::vector<std::int32_t> stable_descending_reference(const std::vector<double>& x) {
    // The reference starts from the identity 1..n because sortIdx reports 1-based positions; the
    // comparator subtracts 1 before indexing.
    std::vector<std::int32_t> order(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) order[k] = static_cast<std::int32_t>(k + 1);
    std::stable_sort(order.begin(), order.end(), [&x](std::int32_t i, std::int32_t j) {
        const double u = x[i - 1];
        const double v = x[j - 1];
        // A NaN goes before any number and two NaNs count as equal. A plain u > v would be false
        // both ways for a NaN, making it equal to everything and breaking the strict weak order
        // that stable_sort needs.
        if (std::isnan(u) || std::isnan(v)) return std::isnan(u) && !std::isnan(v);
        // Equal values, including -0.0 against 0.0, are never greater than each other, so
        // stable_sort keeps them in input order.
        return u > v;
    });
    return order;
}

TEST(SortIdx, MatchesAStableReferenceOnRandomColumnsWithTies) {
    // The fixed seed makes every run draw the same columns, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 9);
    for (int n : {3, 5, 17, 64, 100, 257, 1000}) {
        std::vector<double> x(n);
        for (double& v : x) {
            const int r = value(random);
            // r == 0 gives a NaN, r == 1 gives -0.0, r == 2 gives 0.0 and 3..9 stand for
            // themselves. Only ten distinct outcomes over up to 1000 entries make ties dense,
            // which exercises stability.
            v = r == 0 ? kNaN : (r == 1 ? -0.0 : (r == 2 ? 0.0 : r));
        }
        EXPECT_EQ(stable_descending_reference(x), sort_index(x)) << "n = " << n;
    }
}

TEST(Sortrows, MovesWholeRowsByTheFirstColumn) {
    coder::array<double, 2> y;
    y.set_size(3, 3);
    // The first-column keys are 2, 3, 2. The expected table has the 3 row first and the two rows
    // keyed 2 in their input order.
    const double table[3][3] = {{2, 10, 0.5}, {3, 20, 0.7}, {2, 30, 0.9}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) y(i, j) = table[i][j];
    numeric::coder::sortrows(y);
    const double expected[3][3] = {{3, 20, 0.7}, {2, 10, 0.5}, {2, 30, 0.9}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(expected[i][j], y(i, j)) << i << "," << j;
}

// A 0-by-3 table must keep zero rows, and a single row must come back unchanged even when its key
// is NaN.
TEST(Sortrows, EmptyAndSingleRowTablesStay) {
    coder::array<double, 2> empty;
    empty.set_size(0, 3);
    numeric::coder::sortrows(empty);
    EXPECT_EQ(0, empty.size(0));

    coder::array<double, 2> one;
    one.set_size(1, 3);
    one(0, 0) = kNaN;
    one(0, 1) = 1;
    one(0, 2) = 2;
    numeric::coder::sortrows(one);
    EXPECT_TRUE(std::isnan(one(0, 0)));
    EXPECT_EQ(1, one(0, 1));
    EXPECT_EQ(2, one(0, 2));
}

TEST(SortThree, NanFirstThenDescendingStable) {
    struct Case {
        double in[3];
        double out[3];
    };
    // The rows cover all six orderings of 1, 2, 3 plus NaN placements, so each comparison path of
    // the three-element sort is taken.
    const Case cases[] = {
        {{1, 2, 3}, {3, 2, 1}}, {{2, kNaN, 2}, {kNaN, 2, 2}}, {{kNaN, 5, kNaN}, {kNaN, kNaN, 5}},
        {{3, 1, 2}, {3, 2, 1}}, {{1, 3, 2}, {3, 2, 1}},       {{2, 3, 1}, {3, 2, 1}},
        {{2, 1, 3}, {3, 2, 1}}, {{3, 2, 1}, {3, 2, 1}},
    };
    for (const auto& c : cases) {
        double x[3] = {c.in[0], c.in[1], c.in[2]};
        numeric::coder::internal::sort(x);
        for (int k = 0; k < 3; ++k) {
            // A NaN is checked with isnan because NaN never compares equal under EXPECT_EQ.
            if (std::isnan(c.out[k])) {
                EXPECT_TRUE(std::isnan(x[k]));
            } else {
                EXPECT_EQ(c.out[k], x[k]);
            }
        }
    }
    // Equal zeros keep their input order.
    double zeros[3] = {-0.0, 0.0, 1};
    numeric::coder::internal::sort(zeros);
    // The 1 moves to the front. The signbit checks show that -0.0 still precedes 0.0, which
    // equality alone could not tell.
    EXPECT_EQ(1, zeros[0]);
    EXPECT_TRUE(std::signbit(zeros[1]));
    EXPECT_FALSE(std::signbit(zeros[2]));
}

}  // namespace
