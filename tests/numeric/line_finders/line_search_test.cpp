#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "line_fixtures.h"
#include "numeric/numeric.h"

using line_test::analytic;
using line_test::direct_value;
using line_test::kAmplitude;
using line_test::kDt;
using line_test::kInf;
using line_test::kNaN;
using line_test::kSamples;
using line_test::same_bits;
using line_test::tone;
using numeric::coder::b_find_max_ampl_for_freq;
using numeric::coder::find_max_ampl_for_freq;
using numeric::coder::internal::AmplitudeRule;
using numeric::coder::internal::line_amplitude;

namespace {

struct Search {
    creal_T value;
    double frequency;
    double flag;
};

Search search(const coder::array<creal_T, 2>& z, double lo, double step, double hi, double N = kSamples,
              double dt = kDt) {
    Search s;
    find_max_ampl_for_freq(z, dt, lo, step, hi, N, &s.value, &s.frequency, &s.flag);
    return s;
}

}  // namespace

// A tone on an interior grid point: that point, its exact Fourier sum and a
// true local peak.
TEST(LineSearch, ToneOnAGridPointIsFoundWithItsFourierSum) {
    const auto z = analytic(tone(37.5));
    const Search s = search(z, 37.3, 0.004, 37.7);
    EXPECT_EQ(s.frequency, 50 * 0.004 + 37.3);
    EXPECT_EQ(s.flag, 0.0);
    const std::complex<long double> expected = direct_value(z, kDt, s.frequency, kSamples);
    EXPECT_NEAR(s.value.re, static_cast<double>(expected.real()), 1e-10);
    EXPECT_NEAR(s.value.im, static_cast<double>(expected.imag()), 1e-10);
    EXPECT_NEAR(std::hypot(s.value.re, s.value.im) / kSamples, kAmplitude, 1e-12 * kAmplitude);
}

// A line just outside the band makes the moduli fall or rise across it: the
// maximum sits on an edge and is no local peak.
TEST(LineSearch, LineOutsideTheBandGivesAnEdgeAndFlagOne) {
    const auto z = analytic(tone(30.0));
    const Search above = search(z, 30.3, 0.002, 30.7);
    EXPECT_EQ(above.frequency, 30.3);
    EXPECT_EQ(above.flag, 1.0);
    const Search below = search(z, 29.3, 0.002, 29.7);
    EXPECT_EQ(below.frequency, 200 * 0.002 + 29.3);
    EXPECT_EQ(below.flag, 1.0);
}

// The named steps: a rising band ends on its 201st point lo + 200 * step.
// A 0.2 s record has a main lobe of -+5 Hz, so both bands rise throughout.
TEST(LineSearch, NamedFormsStepByTheirOwnGrid) {
    const auto z = analytic(tone(40.0, 400));
    creal_T value;
    double frequency;
    double flag;
    find_max_ampl_for_freq(z, kDt, 39.55, 39.95, 400, &value, &frequency);
    EXPECT_EQ(frequency, 200 * 0.002 + 39.55);
    b_find_max_ampl_for_freq(z, kDt, 36.0, 39.0, 400, &value, &frequency, &flag);
    EXPECT_EQ(frequency, 200 * 0.015 + 36.0);
    EXPECT_EQ(flag, 1.0);
}

// dt = 0 makes every phase 0: all grid values are the same sum, and of equal
// values the lowest frequency is kept.
TEST(LineSearch, EqualValuesKeepTheLowerFrequency) {
    const auto z = analytic(tone(12.0, 64));
    const Search s = search(z, 5.0, 0.01, 5.5, 64, 0.0);
    const std::complex<long double> sum = direct_value(z, 0.0, 0.0, 64);
    EXPECT_EQ(s.frequency, 5.0);
    EXPECT_EQ(s.flag, 1.0);
    EXPECT_NEAR(s.value.re, static_cast<double>(sum.real()), 1e-12);
    EXPECT_NEAR(s.value.im, static_cast<double>(sum.imag()), 1e-12);
}

TEST(LineSearch, OnePointBandIsThatPointWithFlagOne) {
    const auto z = analytic(tone(20.0, 200));
    const Search s = search(z, 21.0, 0.01, 21.0, 200);
    EXPECT_EQ(s.frequency, 21.0);
    EXPECT_EQ(s.flag, 1.0);
    const std::complex<long double> expected = direct_value(z, kDt, 21.0, 200);
    EXPECT_NEAR(s.value.re, static_cast<double>(expected.real()), 1e-12);
    EXPECT_NEAR(s.value.im, static_cast<double>(expected.imag()), 1e-12);
}

// No samples: every sum is 0, so the band is flat.
TEST(LineSearch, NBelowOneGivesZeroSumsAtTheLowerEdge) {
    const auto z = analytic(tone(20.0, 200));
    for (double N : {0.0, 0.5, -3.0, kNaN}) {
        const Search s = search(z, 19.8, 0.002, 20.2, N);
        EXPECT_EQ(s.value.re, 0.0) << N;
        EXPECT_EQ(s.value.im, 0.0) << N;
        EXPECT_EQ(s.frequency, 19.8) << N;
        EXPECT_EQ(s.flag, 1.0) << N;
    }
}

TEST(LineSearch, NAboveTheSignalLengthCountsAsTheLength) {
    const auto z = analytic(tone(20.0, 300));
    const Search at_length = search(z, 19.8, 0.002, 20.2, 300);
    const Search beyond = search(z, 19.8, 0.002, 20.2, 1e9);
    EXPECT_TRUE(same_bits(beyond.value, at_length.value));
    EXPECT_EQ(beyond.frequency, at_length.frequency);
    EXPECT_EQ(beyond.flag, at_length.flag);
}

// Bands with no grid, or with an edge the grid cannot hold, give no value.
TEST(LineSearch, BandsWithoutAGridGiveNaN) {
    struct Case {
        double lo, step, hi;
        double frequency;  // NaN: expect NaN
    };
    const Case cases[] = {
        {10.2, 0.01, 10.0, kNaN},  // upper edge below the lower one
        {10.0, 0.0, 10.2, kNaN},   // no step
        {10.0, -0.01, 10.2, kNaN},
        {kNaN, 0.01, 10.2, kNaN},
        {10.0, 0.01, kNaN, 10.0},  // the lower edge is the
                                   // frequency
        {kInf, 0.01, kInf, kInf},
        {-kInf, 0.01, -kInf, -kInf},
        {10.0, kNaN, 10.2, 10.0},
        {10.0, kInf, 10.2, 10.0},
    };
    const auto z = analytic(tone(10.1, 100));
    for (const Case& c : cases) {
        const Search s = search(z, c.lo, c.step, c.hi, 100);
        EXPECT_TRUE(std::isnan(s.value.re) && std::isnan(s.value.im)) << c.lo << " " << c.hi;
        if (std::isnan(c.frequency)) {
            EXPECT_TRUE(std::isnan(s.frequency)) << c.lo << " " << c.hi;
        } else {
            EXPECT_EQ(s.frequency, c.frequency) << c.lo << " " << c.hi;
        }
        EXPECT_EQ(s.flag, 1.0) << c.lo << " " << c.hi;
    }
}

// Dividing the parts first keeps a part that is exactly 0 at 0, also where
// the divisor is 0; the modulus rule divides the modulus.
TEST(LineAmplitude, RulesDivideByN) {
    struct Case {
        creal_T value;
        double N;
        double parts_first;
        double modulus_first;
    };
    const Case cases[] = {
        {{3.0, 4.0}, 5.0, 1.0, 1.0},   {{0.0, -4.0}, 2.0, 2.0, 2.0},
        {{0.0, 4.0}, 0.0, kInf, kInf},  // (0 / 0, 4 / 0) would be NaN
        {{3.0, 0.0}, 0.0, kInf, kInf}, {{0.0, 0.0}, 0.0, kNaN, kNaN},
        {{0.0, 0.0}, 0.5, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const double parts = line_amplitude(c.value, c.N, AmplitudeRule::parts_over_n_then_modulus);
        const double modulus = line_amplitude(c.value, c.N, AmplitudeRule::modulus_over_n);
        if (std::isnan(c.parts_first)) {
            EXPECT_TRUE(std::isnan(parts) && std::isnan(modulus));
        } else {
            EXPECT_EQ(parts, c.parts_first) << c.value.re << " " << c.value.im << " / " << c.N;
            EXPECT_EQ(modulus, c.modulus_first) << c.value.re << " " << c.value.im << " / " << c.N;
        }
    }
}
