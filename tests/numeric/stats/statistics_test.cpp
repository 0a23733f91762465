/*
 * Checks b_std, skewness, kurtosis, nanmean, peak2peak, peak2rms and nan_sum_or_mean against
 * hand-worked values and against closed forms on sampled periodic signals. expect_cases passes
 * each input as a row and compares the result exactly, or with isnan where NaN is expected. The
 * cases also fix each function's treatment of empty input, infinities and NaNs, which differs
 * between functions.
 */
#include "numeric/stats/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "arrays.h"

namespace {

using namespace stats_test;
namespace nc = numeric::coder;

// One input row with the exact result expected for it; NaN means any NaN result.
struct StatCase {
    std::vector<double> x;
    double expected;
};

// The function is taken as a std::function over a 2-D array so that each statistic can share one
// loop. The name goes into every failure message.
void expect_cases(const char* name, const std::function<double(const coder::array<double, 2>&)>& f,
                  const std::vector<StatCase>& cases) {
    for (const auto& c : cases) {
        const double got = f(row(c.x));
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << name << testing::PrintToString(c.x) << " = " << got;
        } else {
            EXPECT_EQ(c.expected, got) << name << testing::PrintToString(c.x);
        }
    }
}

TEST(Statistics, WorkedValues) {
    // b_std does not skip NaN: any NaN or infinity gives NaN, and a single sample gives 0. For {1,
    // 2, 3, 4} the mean is 2.5, the squared deviations sum to 5, and 5 / (n - 1) = 5/3, whose
    // square root is about 1.29099.
    expect_cases("b_std", nc::b_std,
                 {{{}, kNaN},
                  {{5}, 0},
                  {{kInf}, kNaN},
                  {{kNaN}, kNaN},
                  {{2, 2}, 0},
                  {{1, kNaN, 3}, kNaN},
                  {{kInf, 1}, kNaN},
                  // The scaled sum: one unit in the last place from sqrt(5/3).
                  {{1, 2, 3, 4}, 1.2909944487358058}});
    // skewness skips NaNs, so {1, NaN, 2, 3} gives the same 0 as {1, 2, 3}. A constant row has
    // zero spread, which gives 0/0 and therefore NaN.
    expect_cases("skewness", nc::skewness,
                 {{{}, kNaN},
                  {{1}, kNaN},
                  {{4, 4, 4}, kNaN},
                  {{1, 2, 3}, 0},
                  {{1, kNaN, 2, 3}, 0},
                  {{1, 2, 10}, 0.6745554845457661},
                  {{kNaN, kNaN}, kNaN}});
    // Moments divide by n: the fourth central moment of {1, 2, 3, 4} is (5.0625 + 0.0625 + 0.0625
    // + 5.0625) / 4 = 2.5625 and the second is 5 / 4 = 1.25. The NaN in the second case is
    // skipped.
    expect_cases("kurtosis", nc::kurtosis,
                 {{{1, 2, 3, 4}, 1.64},  // 2.5625 / 1.25^2
                  {{1, kNaN, 2, 3, 4}, 1.64},
                  {{}, kNaN},
                  {{7}, kNaN}});
    // nanmean averages only the non-NaN entries: {1, NaN, 3} gives 4 / 2 = 2.
    expect_cases("nanmean", nc::nanmean, {{{1, kNaN, 3}, 2}, {{}, kNaN}, {{kNaN, kNaN}, kNaN}});
    // peak2peak skips NaNs: {1, NaN, -4, 6} gives 6 - (-4) = 10 and {NaN, 2} gives 0. An all-NaN,
    // infinite or empty row gives NaN.
    expect_cases(
        "peak2peak", nc::peak2peak,
        {{{3}, 0}, {{kNaN, 2}, 0}, {{1, kNaN, -4, 6}, 10}, {{kNaN, kNaN, kNaN}, kNaN}, {{kInf}, kNaN}, {{}, kNaN}});
    // For {1, -3} the peak is 3 and the RMS is sqrt((1 + 9) / 2) = sqrt(5), so the ratio is about
    // 1.3416. Unlike peak2peak, a NaN is not skipped here, and {0, 0} gives 0/0.
    expect_cases("peak2rms", nc::peak2rms,
                 {{{3}, 1}, {{1, -3}, 1.3416407864998738}, {{0, 0}, kNaN}, {{1, kNaN}, kNaN}, {{}, kNaN}});
    // Pins that the expected b_std value above is not the correctly rounded sqrt(5/3), so the
    // exact case really tests how b_std forms its sum.
    EXPECT_NE(std::sqrt(5.0 / 3.0), 1.2909944487358058);
}

// Both outputs start with values the call must overwrite, so the test sees that mean and count are
// written. The count excludes NaNs, and no usable entries gives count 0 and mean NaN.
TEST(Statistics, NanSumOrMeanCounts) {
    double mean = 0;
    std::int32_t count = -1;
    nc::nan_sum_or_mean(row({1, kNaN, 3}), &mean, &count);
    EXPECT_EQ(2, mean);
    EXPECT_EQ(2, count);
    nc::nan_sum_or_mean(row({}), &mean, &count);
    EXPECT_TRUE(std::isnan(mean));
    EXPECT_EQ(0, count);
    nc::nan_sum_or_mean(row({kNaN, kNaN}), &mean, &count);
    EXPECT_TRUE(std::isnan(mean));
    EXPECT_EQ(0, count);
}

// Closed forms over whole periods of n samples: a sine has variance 1/2,
// skewness 0, kurtosis 3/2, peak-to-RMS sqrt(2); a +-1 square wave variance 1,
// skewness 0, kurtosis 1; a constant deviation 0.
TEST(Statistics, SineSquareAndConstantMatchClosedForms) {
    // 4000 samples hold five sine periods of 800 samples each and twenty square-wave periods of
    // 200 samples each (100 at +1, then 100 at -1), so every sum runs over whole periods.
    const int n = 4000;
    const double pi = 3.141592653589793;
    std::vector<double> sine(n), square(n), constant(n, 3.0);
    for (int k = 0; k < n; ++k) {
        sine[k] = std::sin(2.0 * pi * 5.0 * k / n);
        square[k] = (k / 100) % 2 == 0 ? 1.0 : -1.0;
    }
    // b_std divides by n - 1, so the population variance 1/2 of the sine becomes 0.5 * 4000 /
    // 3999.
    const double sample_factor = static_cast<double>(n) / (n - 1);

    EXPECT_NEAR(std::sqrt(0.5 * sample_factor), nc::b_std(row(sine)), 1e-12);
    EXPECT_NEAR(0.0, nc::skewness(row(sine)), 1e-12);
    EXPECT_NEAR(1.5, nc::kurtosis(row(sine)), 1e-12);
    EXPECT_NEAR(2.0, nc::peak2peak(row(sine)), 1e-12);
    EXPECT_NEAR(std::sqrt(2.0), nc::peak2rms(row(sine)), 1e-12);

    // The square wave has mean exactly 0 and deviations exactly ±1, so its statistics come out
    // exact and are compared with EXPECT_EQ.
    EXPECT_DOUBLE_EQ(std::sqrt(sample_factor), nc::b_std(row(square)));
    EXPECT_EQ(0.0, nc::skewness(row(square)));
    EXPECT_EQ(1.0, nc::kurtosis(row(square)));
    EXPECT_EQ(2.0, nc::peak2peak(row(square)));
    EXPECT_EQ(1.0, nc::peak2rms(row(square)));

    // A constant row has zero deviation: the standard deviation is 0, skewness and kurtosis are
    // 0/0 (NaN), and peak over RMS is 3 / 3 = 1.
    EXPECT_EQ(0.0, nc::b_std(row(constant)));
    EXPECT_TRUE(std::isnan(nc::skewness(row(constant))));
    EXPECT_TRUE(std::isnan(nc::kurtosis(row(constant))));
    EXPECT_EQ(0.0, nc::peak2peak(row(constant)));
    EXPECT_EQ(1.0, nc::peak2rms(row(constant)));
}

}  // namespace
