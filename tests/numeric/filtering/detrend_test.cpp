#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/filtering/filtering.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::detrend;
using stats_test::column;
using stats_test::kNaN;
using stats_test::row;
using stats_test::values_of;

std::vector<double> wobbly(int n) {
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[i] = std::sin(0.3 * i) * 5.0 + std::cos(1.7 * i * i) + 0.01 * i;
    return x;
}

// sum over i of r_i * i^power: zero for a least-squares residual of a
// polynomial fit of at least that degree.
double moment(const std::vector<double>& r, int power) {
    double sum = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) sum += r[i] * std::pow(static_cast<double>(i) / (r.size() - 1), power);
    return sum;
}

TEST(LineDetrend, ShortColumns) {
    array<double, 1> empty = column({});
    detrend(empty);
    EXPECT_EQ(empty.size(0), 0);

    struct Case {
        double in;
        double out;
        bool negative_zero;
    };
    for (const Case& c : {Case{5.0, 0.0, false}, Case{-5.0, 0.0, true}}) {
        array<double, 1> x = column({c.in});
        detrend(x);
        EXPECT_EQ(x[0], c.out);
        EXPECT_EQ(std::signbit(x[0]), c.negative_zero);
    }
    array<double, 1> nan = column({kNaN});
    detrend(nan);
    EXPECT_TRUE(std::isnan(nan[0]));

    array<double, 1> two = column({3.0, -8.0});
    detrend(two);
    EXPECT_NEAR(two[0], 0.0, 1e-14);
    EXPECT_NEAR(two[1], 0.0, 1e-14);
}

TEST(LineDetrend, StraightLineGivesZeros) {
    for (numeric::coder::internal::RankRule rule :
         {numeric::coder::internal::RankRule::size_scaled, numeric::coder::internal::RankRule::capped_size_scaled}) {
        std::vector<double> line(257);
        for (int i = 0; i < 257; ++i) line[i] = -4.5 + 0.25 * i;
        array<double, 1> x = column(line);
        detrend(x, rule);
        for (int i = 0; i < 257; ++i) ASSERT_NEAR(x[i], 0.0, 1e-12) << i;
    }
}

TEST(LineDetrend, ResidualIsOrthogonalToTheLine) {
    const std::vector<double> data = wobbly(400);
    array<double, 1> x = column(data);
    detrend(x);
    const std::vector<double> r = values_of(x);
    EXPECT_NEAR(moment(r, 0), 0.0, 1e-11);
    EXPECT_NEAR(moment(r, 1), 0.0, 1e-11);
    // Adding a line to the data changes nothing beyond rounding.
    std::vector<double> shifted = data;
    for (int i = 0; i < 400; ++i) shifted[i] += 7.0 - 0.02 * i;
    array<double, 1> y = column(shifted);
    detrend(y);
    for (int i = 0; i < 400; ++i) ASSERT_NEAR(y[i], r[i], 1e-11) << i;
}

TEST(LineDetrend, OneNaNSpoilsEverySample) {
    array<double, 1> x = column({1, 2, kNaN, 4, 5});
    detrend(x);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isnan(x[i])) << i;
}

// The design of a length is factored once and kept: a detrending on the
// kept design gives the bits of one that factors its design afresh
// (CPPDetrend over the same sample index), whatever lengths and rules came
// between.
TEST(LineDetrend, AKeptDesignGivesTheBitsOfANewOne) {
    using numeric::coder::internal::RankRule;
    for (int pass = 0; pass < 2; ++pass) {
        for (const int n : {500, 333}) {
            for (const RankRule rule : {RankRule::size_scaled, RankRule::capped_size_scaled}) {
                const array<double, 1> data = column(wobbly(n));
                std::vector<double> index(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i) index[i] = i;
                array<double, 1> fresh;
                numeric::coder::CPPDetrend(data, 0.0, column(index), fresh, rule);
                array<double, 1> kept = data;
                detrend(kept, rule);
                ASSERT_EQ(values_of(fresh), values_of(kept)) << n << " pass " << pass;
            }
        }
    }
}

// The same for the cubic: its first detrending of a length factors the
// design, every later one reads it.
TEST(CubicDetrend, AKeptDesignGivesTheBitsOfANewOne) {
    const array<double, 2> x = row(wobbly(421));
    array<double, 2> first, other, again;
    detrend(x, first);
    detrend(row(wobbly(422)), other);
    detrend(x, again);
    EXPECT_EQ(values_of(first), values_of(again));
}

TEST(CubicDetrend, ShortRows) {
    array<double, 2> y;
    detrend(row({}), y);
    EXPECT_EQ(y.size(0), 1);
    EXPECT_EQ(y.size(1), 0);

    detrend(row({-2.0}), y);
    ASSERT_EQ(y.size(1), 1);
    EXPECT_EQ(y[0], 0.0);
    EXPECT_TRUE(std::signbit(y[0]));

    for (const std::vector<double>& x : {std::vector<double>{1, 4}, {1, 4, -2}, {1, 4, -2, 8}}) {
        detrend(row(x), y);
        ASSERT_EQ(y.size(1), static_cast<int>(x.size()));
        for (int i = 0; i < y.size(1); ++i) EXPECT_NEAR(y[i], 0.0, 1e-13) << x.size();
    }
}

TEST(CubicDetrend, CubicGivesZerosAndInputStays) {
    std::vector<double> cubic(300);
    for (int i = 0; i < 300; ++i) cubic[i] = 2.0 - 0.5 * i + 0.01 * i * i - 2e-5 * i * i * i;
    const array<double, 2> x = row(cubic);
    array<double, 2> y;
    detrend(x, y);
    ASSERT_EQ(y.size(0), 1);
    ASSERT_EQ(y.size(1), 300);
    for (int i = 0; i < 300; ++i) ASSERT_NEAR(y[i], 0.0, 1e-11) << i;
    EXPECT_EQ(values_of(x), cubic);
}

TEST(CubicDetrend, ResidualIsOrthogonalToTheCubic) {
    array<double, 2> y;
    detrend(row(wobbly(333)), y);
    const std::vector<double> r = values_of(y);
    for (int power = 0; power <= 3; ++power) EXPECT_NEAR(moment(r, power), 0.0, 1e-10) << power;
}

}  // namespace

TEST(CubicDetrend, ArrayWithoutRowsGivesAnEmptyRow) {
    coder::array<double, 2> x;
    x.set_size(0, 50);  // columns but no samples
    coder::array<double, 2> y;
    numeric::coder::detrend(x, y);
    EXPECT_EQ(y.numel(), 0);
}
