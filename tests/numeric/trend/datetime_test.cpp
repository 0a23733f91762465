/*
 * Tests the double-double helpers and the datetime type built on them. two_sum and two_diff must
 * return the rounded result plus its exact rounding error, and split must cut a double into a high
 * part of at most 26 significant bits and an exact remainder. A datetime stores each point as a
 * creal_T: re holds the origin plus a coarse offset and im holds the rest. Points are built with
 * b_plus from millisecond offsets, and the tests cover colon grids, the common origin of dd2d and
 * interp1 at time points. Exactness is checked by adding the parts in long double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::b_datetime;
using numeric::coder::c_datetime;
using numeric::coder::datetime;
using numeric::coder::trend_time_origin_ms;
using stats_test::column;
using stats_test::kNaN;

// Operands whose exponents differ by less than 10, so every exact sum fits
// the 64-bit significand of long double.
std::vector<std::pair<double, double>> close_operands(int count) {
    // The fixed seed makes the 20000 pairs the same on every run.
    std::mt19937_64 gen(17);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_int_distribution<int> offset(0, 9);
    std::vector<std::pair<double, double>> pairs;
    for (int i = 0; i < count; ++i) {
        const int e = exponent(gen);
        // The second operand's exponent is 0 to 9 below the first's, within the ±300 range, so
        // neither sum nor difference overflows or underflows.
        pairs.emplace_back(std::ldexp(mantissa(gen), e), std::ldexp(mantissa(gen), e - offset(gen)));
    }
    return pairs;
}

TEST(DoubleDouble, TwoSumAndTwoDiffAreExact) {
    // re must equal the plain rounded result, and re + im must equal the exact result. ASSERT
    // stops at the first failing pair.
    for (const auto& [a, b] : close_operands(20000)) {
        const creal_T sum = numeric::two_sum(a, b);
        ASSERT_EQ(sum.re, a + b);
        ASSERT_EQ(static_cast<long double>(sum.re) + sum.im, static_cast<long double>(a) + b);
        const creal_T difference = numeric::two_diff(a, b);
        ASSERT_EQ(difference.re, a - b);
        ASSERT_EQ(static_cast<long double>(difference.re) + difference.im, static_cast<long double>(a) - b);
    }
}

TEST(DoubleDouble, SplitHalvesAreExactAndShort) {
    std::mt19937_64 gen(19);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-1000, 1020);
    // The exponents reach close to both ends of the double range, so both the high part and the
    // remainder are checked there.
    for (int i = 0; i < 20000; ++i) {
        const double a = std::ldexp(mantissa(gen), exponent(gen));
        const creal_T halves = numeric::split(a);
        ASSERT_EQ(static_cast<long double>(halves.re) + halves.im, static_cast<long double>(a));
        int e = 0;
        const double m = std::frexp(halves.re, &e);
        const double scaled = std::ldexp(m, 26);
        // frexp gives a mantissa in [0.5, 1); scaled by 2^26 it is integral only if the high part
        // has at most 26 significant bits.
        ASSERT_EQ(scaled, std::trunc(scaled)) << a;
    }
}

TEST(DoubleDouble, WorkedValues) {
    // 1e16 + 1 is a tie between 1e16 and 1e16 + 2 that rounds to even, so the lost 1 appears in
    // im. Likewise 1 - 1e-17 rounds to 1 and leaves -1e-17 in im.
    const creal_T sum = numeric::two_sum(1e16, 1);
    EXPECT_EQ(sum.re, 1e16);
    EXPECT_EQ(sum.im, 1.0);
    const creal_T difference = numeric::two_diff(1, 1e-17);
    EXPECT_EQ(difference.re, 1.0);
    EXPECT_EQ(difference.im, -1e-17);
    const creal_T one = numeric::split(1.0);
    EXPECT_EQ(one.re, 1.0);
    EXPECT_EQ(one.im, 0.0);
    // For 1e300 the remainder is nonzero, yet the parts still add back exactly. An infinity splits
    // into itself and 0, and a NaN sum carries a zero error.
    const creal_T large = numeric::split(1e300);
    EXPECT_EQ(static_cast<long double>(large.re) + large.im, static_cast<long double>(1e300));
    EXPECT_NE(large.im, 0.0);
    const creal_T infinite = numeric::split(stats_test::kInf);
    EXPECT_EQ(infinite.re, stats_test::kInf);
    EXPECT_EQ(infinite.im, 0.0);
    const creal_T not_a_number = numeric::two_sum(kNaN, 1.0);
    EXPECT_TRUE(std::isnan(not_a_number.re));
    EXPECT_EQ(not_a_number.im, 0.0);
}

// points adds each millisecond offset to the origin through b_plus; point keeps only the first
// resulting pair.
datetime points(const std::vector<double>& offsets_ms) {
    datetime t;
    datetime::b_plus(column(offsets_ms), t);
    return t;
}

c_datetime point(double offset_ms) { return c_datetime{points({offset_ms}).data[0]}; }

TEST(Datetime, OriginPlusAThousandthOfAMillisecond) {
    const datetime t = points({0.001});
    // The offset 0.001 ms lands in re only as 2^-10 = 0.0009765625 beside the origin; the rest
    // sits in im. time_difference from the origin recovers 0.001 exactly.
    EXPECT_EQ(t.data[0].re - trend_time_origin_ms, 0.0009765625);
    // 0.001 and 2^-10 are within a factor of two: their difference is exact.
    EXPECT_EQ(t.data[0].im, 0.001 - 0.0009765625);
    array<double, 1> difference;
    numeric::coder::time_difference(t.data, creal_T{trend_time_origin_ms, 0.0}, difference);
    EXPECT_EQ(difference[0], 0.001);
}

TEST(Datetime, TenMinuteGridCounts) {
    struct Case {
        double last_ms;
        std::int32_t count;
    };
    // The grid steps by 600000 ms (ten minutes) from the start point. An end at 1199999 yields 0
    // and 600000; 1200000 adds a third point; an end equal to the start yields one point; an end
    // before the start yields none.
    const Case cases[] = {{1199999, 2}, {1200000, 3}, {0, 1}, {-1, 0}, {-600000, 0}};
    for (const Case& c : cases) {
        b_datetime grid;
        point(0).colon(point(c.last_ms), grid);
        ASSERT_EQ(grid.data.size(1), c.count) << c.last_ms;
        for (std::int32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(grid.data[i].re, trend_time_origin_ms + 600000.0 * i);
        }
    }
}

TEST(Datetime, GridOfUnknownOrUnboundedSpan) {
    b_datetime grid;
    // A NaN end gives a single NaN point. An infinite end, or a span of 3e9 steps, gives an empty
    // grid.
    point(0).colon(c_datetime{{kNaN, 0.0}}, grid);
    ASSERT_EQ(grid.data.size(1), 1);
    EXPECT_TRUE(std::isnan(grid.data[0].re));
    point(0).colon(c_datetime{{stats_test::kInf, 0.0}}, grid);
    EXPECT_EQ(grid.data.size(1), 0);
    point(0).colon(point(600000.0 * 3e9), grid);
    EXPECT_EQ(grid.data.size(1), 0);
}

TEST(Datetime, CommonOriginRoundsTheMeanHalfAway) {
    array<double, 1> xs;
    array<double, 1> xq;
    // The sample times 0 and 3 have mean 1.5, which rounds half away from zero to 2. Relative to
    // that origin the samples become -2 and 1, and the query 1 becomes -1.
    datetime::dd2d(points({0, 3}).data, points({1}).data, xs, xq);
    EXPECT_EQ(stats_test::values_of(xs), (std::vector<double>{-2, 1}));
    EXPECT_EQ(xq[0], -1.0);
}

TEST(Datetime, LinearInterpolationAtTimePoints) {
    const datetime samples = points({0, 600000});
    array<double, 1> out;
    // Samples at 0 and ten minutes carry 10 and 20. The query 150000 lies a quarter of the way,
    // giving 12.5; the last sample time gives 20 exactly; queries before the first or after the
    // last sample give NaN.
    samples.interp1(column({10, 20}), points({150000, -1, 600000, 600001}), out);
    EXPECT_EQ(out[0], 12.5);
    EXPECT_TRUE(std::isnan(out[1]));
    EXPECT_EQ(out[2], 20.0);
    EXPECT_TRUE(std::isnan(out[3]));
    // Decreasing sample times are taken in reverse.
    points({600000, 0}).interp1(column({20, 10}), points({150000}), out);
    EXPECT_EQ(out[0], 12.5);
}

TEST(Datetime, InterpolationWithoutTwoGoodSamplesIsNaN) {
    array<double, 1> out;
    // One sample, or two where one time is NaN, leaves fewer than two usable samples, so the
    // result is NaN.
    points({0}).interp1(column({10}), points({0}), out);
    ASSERT_EQ(out.size(0), 1);
    EXPECT_TRUE(std::isnan(out[0]));
    datetime with_nan = points({0, 600000});
    with_nan.data[1] = {kNaN, 0.0};
    with_nan.interp1(column({10, 20}), points({0}), out);
    EXPECT_TRUE(std::isnan(out[0]));
}

}  // namespace
