/*
 * Checks numeric::coder::signal_ndec, which replaces a complex row in place by the means of its
 * consecutive blocks of eight samples and returns the rate divided by eight. A record shorter than
 * one block becomes a 1x0 row, an incomplete tail is dropped, and a non-finite part stays in its
 * own block and component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "numeric/conditioning/conditioning.h"
#include "rows.h"

namespace {

using namespace conditioning_test;
namespace nc = numeric::coder;

// Samples 1, 2, ..., n with zero imaginary parts, so block m has mean 8m + 4.5: 4.5, 12.5, 20.5.
coder::array<creal_T, 2> ramp(int n) {
    std::vector<creal_T> v(n);
    for (int k = 0; k < n; ++k) v[k] = {k + 1.0, 0.0};
    return complex_row(v);
}

TEST(SignalNdec, ShortRecordsBecomeEmptyAndTheRateIsDivided) {
    for (int n = 0; n <= 7; ++n) {
        coder::array<creal_T, 2> x = ramp(n);
        // 2000 / 8 = 250 is returned even when no block is formed.
        EXPECT_EQ(250.0, nc::signal_ndec(x, 2000.0));
        EXPECT_EQ(1, x.size(0));
        EXPECT_EQ(0, x.size(1));
    }
    coder::array<creal_T, 2> x = ramp(8);
    EXPECT_EQ(0.0, nc::signal_ndec(x, 0.0));
    x = ramp(8);
    EXPECT_EQ(-12.5, nc::signal_ndec(x, -100.0));
}

TEST(SignalNdec, BlockMeansDropTheIncompleteTail) {
    for (int n : {16, 17, 23}) {
        coder::array<creal_T, 2> x = ramp(n);
        nc::signal_ndec(x, 2000.0);
        ASSERT_EQ(2, x.size(1)) << n;
        EXPECT_EQ(4.5, x[0].re);
        EXPECT_EQ(12.5, x[1].re);
        EXPECT_EQ(0.0, x[0].im);
        EXPECT_EQ(0.0, x[1].im);
    }
}

TEST(SignalNdec, NonFinitePartStaysInItsBlock) {
    coder::array<creal_T, 2> x = ramp(24);
    x[10].im = kNaN;
    x[20].re = kInf;
    nc::signal_ndec(x, 2000.0);
    EXPECT_EQ(4.5, x[0].re);
    EXPECT_EQ(12.5, x[1].re);
    EXPECT_TRUE(std::isnan(x[1].im));
    EXPECT_EQ(kInf, x[2].re);
    EXPECT_EQ(0.0, x[2].im);
}

TEST(SignalNdec, ToneGainIsTheBlockMeanKernel) {
    const double fs = 2000.0, f = 50.0;
    std::vector<creal_T> v(8000);
    for (int k = 0; k < 8000; ++k) v[k] = {std::cos(2 * kPi * f * k / fs), std::sin(2 * kPi * f * k / fs)};
    coder::array<creal_T, 2> x = complex_row(v);
    nc::signal_ndec(x, fs);
    // With f / fs = 1/40 this is |sin(pi/5) / (8 sin(pi/40))|, the magnitude of the mean of eight
    // unit phasors.
    const double gain = std::abs(std::sin(8 * kPi * f / fs) / (8 * std::sin(kPi * f / fs)));
    EXPECT_NEAR(0.93645, gain, 5e-6);
    for (int m = 0; m < x.size(1); ++m) ASSERT_NEAR(gain, std::hypot(x[m].re, x[m].im), 1e-12) << m;
}

}  // namespace
