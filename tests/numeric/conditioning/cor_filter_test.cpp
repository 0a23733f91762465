#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/conditioning/conditioning.h"
#include "rows.h"

namespace {

using namespace conditioning_test;
namespace nc = numeric::coder;

std::vector<double> sine(double f, double amplitude, int n, double fs) {
    std::vector<double> x(n);
    for (int k = 0; k < n; ++k) x[k] = amplitude * std::sin(2 * kPi * f * k / fs);
    return x;
}

// Largest deviation of |out| from `level` over the samples away from the
// filter's 250-sample ends.
double worst_modulus_error(const coder::array<creal_T, 2>& out, double level) {
    double worst = 0.0;
    for (int k = 500; k < out.size(1) - 500; ++k) {
        worst = std::fmax(worst, std::fabs(std::hypot(out[k].re, out[k].im) - level));
    }
    return worst;
}

// The phase advance of the analytic output from sample k to k + 1.
double turn_per_sample(const coder::array<creal_T, 2>& out, int k) {
    return std::atan2(out[k].re * out[k + 1].im - out[k].im * out[k + 1].re,
                      out[k].re * out[k + 1].re + out[k].im * out[k + 1].im);
}

TEST(CorFilter, PassesFiftyHertzAndStopsItsNeighbours) {
    const double fs = 2000.0, amplitude = 2.5;
    const int n = 8000;  // 200 periods of 50 Hz
    coder::array<creal_T, 2> out;
    nc::cor_filter(row(sine(50, amplitude, n, fs)), fs, n, out);
    ASSERT_EQ(n, out.size(1));
    EXPECT_LT(worst_modulus_error(out, amplitude), 0.01 * amplitude);
    // It turns at +50 Hz: the phase advances by 2 pi 50 / fs per sample.
    const double turn = turn_per_sample(out, n / 2);
    EXPECT_NEAR(2 * kPi * 50 / fs, turn, 1e-3);
    for (double f : {20.0, 100.0}) {
        nc::cor_filter(row(sine(f, amplitude, n, fs)), fs, n, out);
        EXPECT_LT(worst_modulus_error(out, 0.0), 0.02 * amplitude) << f;
    }
}

// The same with 60 in place of 50: on 60 Hz mains the band is 58.8 ... 61.2
// Hz; the 50 Hz line is stopped like its neighbours; both members, the fixed
// table's twin and the design at 2000 Hz, agree bit for bit.
TEST(CorFilter, PassesSixtyHertzOnSixtyHertzMains) {
    constexpr auto kSixty = numeric::Mains::hz60;
    const double fs = 2000.0, amplitude = 2.5;
    const int n = 8000;  // 240 periods of 60 Hz
    coder::array<creal_T, 2> out, fixed;
    nc::cor_filter(row(sine(60, amplitude, n, fs)), fs, n, out, kSixty);
    ASSERT_EQ(n, out.size(1));
    EXPECT_LT(worst_modulus_error(out, amplitude), 0.03 * amplitude);
    const double turn = turn_per_sample(out, n / 2);
    EXPECT_NEAR(2 * kPi * 60 / fs, turn, 1e-3);
    nc::cor_filter(row(sine(60, amplitude, n, fs)), n, fixed, kSixty);
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(same_bits(out[i].re, fixed[i].re) && same_bits(out[i].im, fixed[i].im)) << i;
    }
    for (double f : {24.0, 50.0, 120.0}) {
        nc::cor_filter(row(sine(f, amplitude, n, fs)), fs, n, out, kSixty);
        EXPECT_LT(worst_modulus_error(out, 0.0), 0.02 * amplitude) << f;
    }
    // No design up to twice the upper stop edge of 66 Hz.
    nc::cor_filter(row(sine(60, amplitude, 600, 132.0)), 132.0, 600, out, kSixty);
    EXPECT_TRUE(std::isnan(out[0].re));
    nc::cor_filter(row(sine(60, amplitude, 600, 133.0)), 133.0, 600, out, kSixty);
    EXPECT_FALSE(std::isnan(out[300].re));
}

TEST(CorFilter, FixedTableMemberMatchesTheDesignAt2000Hz) {
    const std::vector<double> x = sine(50.3, 1.0, 3000, 2000.0);
    coder::array<creal_T, 2> designed, fixed;
    nc::cor_filter(row(x), 2000.0, 3000, designed);
    nc::cor_filter(row(x), 3000, fixed);
    ASSERT_EQ(3000, fixed.size(1));
    for (int k = 0; k < 3000; ++k) {
        ASSERT_TRUE(same_bits(designed[k].re, fixed[k].re) && same_bits(designed[k].im, fixed[k].im)) << k;
    }
}

// Under the mixed-radix transform (zoom_method 3) the analytic signal of a
// record of 3000 = 2^3 3 5^3 samples comes from the mixed-radix stages in
// place of Bluestein's convolution: the 50 Hz line passes as before, and each
// output lies within rounding of the default one.
TEST(CorFilter, MixedRadixTransformPassesFiftyHertzAsTheDefault) {
    constexpr auto kMixedRadix = numeric::TransformContext::of_zoom_method(3);
    const double fs = 2000.0, amplitude = 2.5;
    const int n = 3000;
    const coder::array<double, 2> x = row(sine(50, amplitude, n, fs));
    coder::array<creal_T, 2> fast, fixed, reference;
    nc::cor_filter(x, fs, n, fast, numeric::Mains::hz50, kMixedRadix);
    nc::cor_filter(x, n, fixed, numeric::Mains::hz50, kMixedRadix);
    nc::cor_filter(x, fs, n, reference);
    ASSERT_EQ(n, fast.size(1));
    ASSERT_EQ(n, fixed.size(1));
    EXPECT_LT(worst_modulus_error(fast, amplitude), 0.01 * amplitude);
    EXPECT_NEAR(2 * kPi * 50 / fs, turn_per_sample(fast, n / 2), 1e-3);
    for (int k = 0; k < n; ++k) {
        ASSERT_TRUE(same_bits(fast[k].re, fixed[k].re) && same_bits(fast[k].im, fixed[k].im)) << k;
        ASSERT_NEAR(reference[k].re, fast[k].re, 1e-12 * amplitude) << k;
        ASSERT_NEAR(reference[k].im, fast[k].im, 1e-12 * amplitude) << k;
    }
}

TEST(CorFilter, CountsAndInvalidRates) {
    const coder::array<double, 2> x = row(sine(50, 1.0, 1200, 2000.0));
    coder::array<creal_T, 2> out;
    for (double N : {0.0, 0.5, -2.0, kNaN}) {
        nc::cor_filter(x, 2000.0, N, out);
        EXPECT_EQ(1, out.size(0));
        EXPECT_EQ(0, out.size(1)) << N;
    }
    nc::cor_filter(x, 2000.0, 1e9, out);
    EXPECT_EQ(1200, out.size(1));
    // Only the first N analytic samples are filtered; the analytic signal
    // itself spans the whole row.
    nc::cor_filter(x, 2000.0, 700.9, out);
    EXPECT_EQ(700, out.size(1));
    for (double fs : {100.0, 110.0, 0.0, -2000.0, kNaN, kInf}) {
        nc::cor_filter(x, fs, 600, out);
        ASSERT_EQ(600, out.size(1)) << fs;
        for (const creal_T& v : out) {
            EXPECT_TRUE(std::isnan(v.re));
            EXPECT_TRUE(std::isnan(v.im));
        }
    }
}

}  // namespace
