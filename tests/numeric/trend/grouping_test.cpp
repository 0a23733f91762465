/*
 * Tests the grouping and median helpers. grp2idx must give each key the 1-based rank of its value
 * among the sorted distinct non-NaN keys and list those values as levels; median_in_place and
 * quickselect are checked on worked and random data; mean2, sort3 and thirdOfFive are pinned on
 * small cases. useConstantDim is checked as a NaN-skipping running sum, and splitapply_my as a
 * per-group median. expect_same compares sequences, matching NaN with NaN.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::grp2idx;
using numeric::coder::internal::mean2;
using numeric::coder::internal::median_in_place;
using numeric::coder::internal::quickselect;
using numeric::coder::internal::sort3;
using numeric::coder::internal::thirdOfFive;
using numeric::coder::internal::useConstantDim;
using stats_test::column;
using stats_test::kInf;
using stats_test::kNaN;
using stats_test::values_of;

// NaN-aware equality of two sequences.
void expect_same(const std::vector<double>& actual, const std::vector<double>& expected) {
    // ASSERT on the sizes stops the test before the loop could index past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i])) << "at " << i;
        } else {
            EXPECT_EQ(actual[i], expected[i]) << "at " << i;
        }
    }
}

TEST(Grp2idx, RanksAmongDistinctValues) {
    struct Case {
        std::vector<double> keys;
        std::vector<double> groups;
        std::vector<double> levels;
    };
    // For {50, 48, NaN, 50, 52} the distinct values sorted are 48, 50 and 52, so 50 maps to 2, 48
    // to 1 and 52 to 3. A NaN key stays NaN and adds no level, and -0.0 and 0.0 share one group.
    const Case cases[] = {
        {{50, 48, kNaN, 50, 52}, {2, 1, kNaN, 2, 3}, {48, 50, 52}},
        {{-kInf, 3, kInf, -kInf}, {1, 2, 3, 1}, {-kInf, 3, kInf}},
        {{}, {}, {}},
        {{kNaN, kNaN}, {kNaN, kNaN}, {}},
        {{0.0, -0.0, 1.0}, {1, 1, 2}, {0.0, 1.0}},
    };
    for (const Case& c : cases) {
        array<double, 1> groups;
        array<double, 1> levels;
        grp2idx(column(c.keys), groups, levels);
        expect_same(values_of(groups), c.groups);
        expect_same(values_of(levels), c.levels);
    }
}

// The level for equal signed zeros is the one seen first in input order, here -0.0.
TEST(Grp2idx, LevelOfSignedZerosIsTheFirstInInputOrder) {
    array<double, 1> groups;
    array<double, 1> levels;
    grp2idx(column({-0.0, 0.0}), groups, levels);
    ASSERT_EQ(levels.size(0), 1);
    EXPECT_TRUE(std::signbit(levels[0]));
}

TEST(Grp2idx, RandomKeysMatchSortAndUnique) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> key(0, 40);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<double> keys(300);
        // The first draw makes about one key in 41 NaN; the second gives an even value from 0 to
        // 80, so repeats are common.
        for (double& k : keys) k = key(gen) == 0 ? kNaN : 2.0 * key(gen);
        std::vector<double> distinct;
        for (double k : keys) {
            if (!std::isnan(k)) distinct.push_back(k);
        }
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        std::vector<double> expected;
        for (double k : keys) {
            const auto at = std::lower_bound(distinct.begin(), distinct.end(), k);
            // The expected group is the 1-based position of the key among the sorted distinct
            // values, found with lower_bound.
            expected.push_back(std::isnan(k) ? kNaN : static_cast<double>(at - distinct.begin() + 1));
        }
        array<double, 1> groups;
        array<double, 1> levels;
        grp2idx(column(keys), groups, levels);
        expect_same(values_of(groups), expected);
        expect_same(values_of(levels), distinct);
    }
}

// v is taken by value because median_in_place reorders the data it is given.
double median_of(std::vector<double> v) { return median_in_place(v.data(), static_cast<std::int32_t>(v.size())); }

TEST(Median, WorkedValues) {
    struct Case {
        std::vector<double> values;
        double median;
    };
    // {4, 4, 4, 1, 9, 4} sorts to 1 4 4 4 4 9, so the middle pair gives 4. {6, 1, 5, 2, 4, 3}
    // gives the pair 3 and 4, so 3.5. Any NaN or an empty input gives NaN.
    const Case cases[] = {
        {{1, 2, 3, 4}, 2.5},
        {{5, 1, 4, 2, 3}, 3},
        {{4, 4, 4, 1, 9, 4}, 4},
        {{6, 1, 5, 2, 4, 3}, 3.5},
        {{-2, 4}, 1},
        {{7}, 7},
        {{3, 1, 2}, 2},
        {{1, kNaN, 3}, kNaN},
        {{}, kNaN},
        {{4, 1, 3, 2}, 2.5},
        {{1, 2, 3, 9}, 2.5},
        {{9, 9, 9, 1}, 9},
    };
    for (const Case& c : cases) {
        const double m = median_of(c.values);
        if (std::isnan(c.median)) {
            EXPECT_TRUE(std::isnan(m));
        } else {
            EXPECT_EQ(m, c.median);
        }
    }
}

TEST(Median, Mean2FormsDependOnSigns) {
    // For same-sign inputs mean2 is expected to compute a + (b - a) / 2. 1.7e308 + 1.7e308 would
    // overflow to infinity, while this form stays at 1.7e308. For different signs the plain sum
    // cannot overflow: -1.7e308 + 1.7e308 gives 0.
    EXPECT_EQ(mean2(2.0, 3.0), 2.0 + (3.0 - 2.0) / 2.0);
    EXPECT_EQ(mean2(-2.0, 4.0), 1.0);
    // Same signs take the overflow-safe form, different signs the plain one.
    EXPECT_EQ(mean2(1.7e308, 1.7e308), 1.7e308);
    EXPECT_EQ(mean2(-1.7e308, 1.7e308), 0.0);
}

TEST(Median, RandomGroupsWithTiesMatchSortThenMiddle) {
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> value(-20, 20);
    for (int m = 1; m < 200; ++m) {
        std::vector<double> v(static_cast<std::size_t>(m));
        for (double& x : v) x = 0.25 * value(gen);
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t h = static_cast<std::size_t>(m / 2);
        // For an even count the two middle values are passed with the upper one first, the order
        // the test expects median_in_place to match bit for bit. The values are multiples of 0.25,
        // which keeps the sums exact.
        const double expected = m % 2 == 1 ? sorted[h] : mean2(sorted[h], sorted[h - 1]);
        EXPECT_EQ(median_of(v), expected) << "m = " << m;
    }
}

TEST(SplitapplyMy, MediansPerGroupSkippingUngroupedSamples) {
    array<double, 1> medians;
    // Group 1 holds 1, 3, 2 (median 2) and group 2 holds 10, 20, 30 (median 20). The sample with a
    // NaN group is skipped. Group 3 has no samples, so its median is NaN; the third argument, 3.0,
    // matches the three results.
    numeric::splitapply_my(column({1, 10, 3, 20, 100, 2, 30}), column({1, 2, 1, 2, kNaN, 1, 2}), 3.0, medians);
    expect_same(values_of(medians), {2, 20, kNaN});
}

enum class Shape { random, sorted, reversed, constant, organ_pipe };

// The shapes cover arrays that are already sorted, reversed, all ties and organ-pipe shaped.
// Random values lie in 0..n/3+1, so duplicates are frequent.
std::vector<double> data_of(Shape shape, int n, std::mt19937& gen) {
    std::vector<double> v(static_cast<std::size_t>(n));
    std::uniform_int_distribution<int> value(0, n / 3 + 1);
    for (int i = 0; i < n; ++i) {
        switch (shape) {
            case Shape::random: v[i] = value(gen); break;
            case Shape::sorted: v[i] = i; break;
            case Shape::reversed: v[i] = n - i; break;
            case Shape::constant: v[i] = 5; break;
            case Shape::organ_pipe: v[i] = std::min(i, n - 1 - i); break;
        }
    }
    return v;
}

TEST(Quickselect, KthValueRanksAndPartition) {
    std::mt19937 gen(3);
    for (Shape shape : {Shape::random, Shape::sorted, Shape::reversed, Shape::constant, Shape::organ_pipe}) {
        for (int n : {1, 2, 5, 17, 100, 1001}) {
            const std::vector<double> original = data_of(shape, n, gen);
            std::vector<double> sorted = original;
            std::sort(sorted.begin(), sorted.end());
            // The ranks tried are the first, about a third, the middle and the last.
            for (int k : {1, n / 3 + 1, n / 2 + 1, n}) {
                std::vector<double> v = original;
                double value = 0;
                std::int32_t nfirst = 0;
                std::int32_t nlast = 0;
                // The checks that follow define the contract: value is the k-th smallest;
                // nfirst..nlast is the range of ranks equal to value and contains k; v[nlast - 1]
                // holds value, with no larger entry before it and no smaller one after it; v stays
                // a permutation of the input.
                quickselect(v.data(), k, n, &value, &nfirst, &nlast);
                ASSERT_EQ(value, sorted[k - 1]);
                ASSERT_LE(nfirst, k);
                ASSERT_GE(nlast, k);
                ASSERT_EQ(v[nlast - 1], value);
                for (int r = 1; r < nfirst; ++r) ASSERT_LT(sorted[r - 1], value);
                for (int r = nfirst; r <= nlast; ++r) ASSERT_EQ(sorted[r - 1], value);
                for (int i = 0; i < nlast - 1; ++i) ASSERT_LE(v[i], value);
                for (int i = nlast; i < n; ++i) ASSERT_GE(v[i], value);
                std::sort(v.begin(), v.end());
                ASSERT_EQ(v, sorted);
            }
        }
    }
}

TEST(Quickselect, RankBeyondTheCountGivesNaN) {
    std::vector<double> v = {3, 1, 2};
    double value = 0;
    std::int32_t nfirst = -1;
    std::int32_t nlast = -1;
    // Rank 4 in three values gives NaN, and both rank bounds are reset to 0.
    quickselect(v.data(), 4, 3, &value, &nfirst, &nlast);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(nfirst, 0);
    EXPECT_EQ(nlast, 0);
}

TEST(Sort3, SixRowsWithTiesAndNaN) {
    struct Case {
        double a, b, c;
        int j1, j2;
    };
    // j1 and j2 are the 1-based positions of the smallest and the second smallest of a, b and c;
    // {2, 3, 1} gives 3 then 1. In these rows equal values yield the later position first, as {2,
    // 2, 1} gives 3 then 2. The NaN rows pin the positions reported when a NaN is present.
    const Case cases[] = {
        {1, 2, 3, 1, 2}, {1, 3, 2, 1, 3}, {2, 3, 1, 3, 1}, {2, 1, 3, 2, 1},    {3, 1, 2, 2, 3},
        {3, 2, 1, 3, 2}, {2, 2, 1, 3, 2}, {1, 1, 1, 3, 2}, {kNaN, 1, 2, 2, 3}, {1, kNaN, 2, 2, 1},
    };
    for (const Case& c : cases) {
        std::int32_t j1 = 0;
        std::int32_t j2 = 0;
        sort3(c.a, c.b, c.c, &j1, &j2);
        EXPECT_EQ(j1, c.j1) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(j2, c.j2) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(ThirdOfFive, PositionOfTheMedian) {
    // The range bounds and the returned position are 1-based positions in the whole array, even
    // when the range starts at 2.
    const double v[] = {9, 1, 7, 3, 5, 4};
    EXPECT_EQ(thirdOfFive(v, 1, 1), 1);
    EXPECT_EQ(thirdOfFive(v, 1, 2), 1);
    EXPECT_EQ(thirdOfFive(v, 1, 4), 3);  // median of 9, 1, 7
    EXPECT_EQ(thirdOfFive(v, 1, 5), 5);  // 1 3 5 7 9
    EXPECT_EQ(thirdOfFive(v, 2, 6), 6);  // 1 3 4 5 7
}

TEST(UseConstantDim, NaNSkippingRunningSumBothWays) {
    array<double, 2> A;
    A.set_size(3, 2);
    // In column-major order A has column one {1, NaN, 2} and column two {NaN, 5, NaN}. Down the
    // columns the running sums are {1, 1, 3} and {0, 5, 5}. Across the rows they are (1, 1), (0,
    // 5) and (2, 2), which are stored column-major as {1, 0, 2, 1, 5, 2}.
    const double values[] = {1, kNaN, 2, kNaN, 5, kNaN};
    std::copy(values, values + 6, A.data());
    array<double, 2> down;
    useConstantDim(A, 1, down);
    expect_same(values_of(down), {1, 1, 3, 0, 5, 5});
    array<double, 2> across;
    useConstantDim(A, 2, across);
    expect_same(values_of(across), {1, 0, 2, 1, 5, 2});
}

}  // namespace
