#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "line_fixtures.h"
#include "numeric/numeric.h"

using line_test::analytic;
using line_test::direct_value;
using line_test::kAmplitude;
using line_test::kDt;
using line_test::kSamples;
using line_test::same_bits;
using line_test::tone;
using numeric::coder::find_oil_whirl_instability_freq;
using numeric::coder::find_oil_whirl_instability_freq_zt410_2;

namespace {

struct OilWhirl {
    double f, A, P;
};

OilWhirl oil_whirl(const coder::array<double, 2>& x, double f, double N = kSamples) {
    OilWhirl r{f, 0.0, 0.0};
    find_oil_whirl_instability_freq(x, &r.f, kDt, N, &r.A, &r.P);
    return r;
}

}  // namespace

// f = 50: the band 20 ... 24 Hz; a 22 Hz tone becomes the new f.
TEST(OilWhirl, ToneInTheBandReplacesTheRotorFrequency) {
    const OilWhirl r = oil_whirl(tone(22.0), 50.0);
    EXPECT_DOUBLE_EQ(r.f, 22.0);
    EXPECT_NEAR(r.A, kAmplitude, 1e-12 * kAmplitude);
    EXPECT_EQ(r.P, 0.0);
}

// Above 366 Hz the band is computed like any other (3201 points at 400 Hz).
TEST(OilWhirl, WideBandIsComputedToItsEnd) {
    const OilWhirl r = oil_whirl(tone(191.0, 2000), 400.0, 2000);
    EXPECT_DOUBLE_EQ(r.f, 191.0);
    EXPECT_NEAR(r.A, kAmplitude, 1e-12 * kAmplitude);
    EXPECT_EQ(r.P, 0.0);
}

// f = 0: one point at 0 Hz, the plain sum of the analytic signal.
TEST(OilWhirl, ZeroRotorFrequencyMeasuresTheSum) {
    coder::array<double, 2> x = tone(4.0, 1000);
    for (int k = 0; k < x.numel(); ++k) x[k] += 0.5;
    const OilWhirl r = oil_whirl(x, 0.0, 1000);
    const double expected = static_cast<double>(std::abs(direct_value(analytic(x), kDt, 0.0, 1000))) / 1000;
    EXPECT_EQ(r.f, 0.0);
    EXPECT_NEAR(r.A, expected, 1e-12);
    EXPECT_NEAR(r.A, 0.5, 1e-9);
    EXPECT_EQ(r.P, 1.0);
}

TEST(OilWhirl, NegativeRotorFrequencyLeavesTheBandEmpty) {
    const OilWhirl r = oil_whirl(tone(3.0, 100), -1.0, 100);
    EXPECT_TRUE(std::isnan(r.f));
    EXPECT_TRUE(std::isnan(r.A));
    EXPECT_EQ(r.P, 1.0);
}

// The search with its 0.01 Hz step over the same band and the modulus over
// N give the same bits as the finder.
TEST(OilWhirl, EqualsTheLineSearchOverItsBand) {
    coder::array<double, 2> x = tone(11.3);
    const coder::array<double, 2> second = tone(10.52, kSamples, 0.2);
    for (int k = 0; k < x.numel(); ++k) x[k] += second[k];
    const double f = 25.0;
    creal_T value;
    double frequency;
    double flag;
    numeric::coder::find_max_ampl_for_freq(analytic(x), kDt, 0.4 * f, 0.01, f * 0.48, kSamples, &value, &frequency,
                                           &flag);
    const OilWhirl r = oil_whirl(x, f);
    EXPECT_TRUE(same_bits(r.f, frequency));
    EXPECT_TRUE(same_bits(r.P, flag));
    EXPECT_TRUE(same_bits(r.A, numeric::rt_hypotd_snf(value.re, value.im) / kSamples));

    OilWhirl fixed{f, 0.0, 0.0};
    find_oil_whirl_instability_freq_zt410_2(x, &fixed.f, kSamples, &fixed.A, &fixed.P);
    EXPECT_TRUE(same_bits(fixed.f, r.f) && same_bits(fixed.A, r.A) && same_bits(fixed.P, r.P));
}
