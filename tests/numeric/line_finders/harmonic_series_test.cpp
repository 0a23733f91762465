/*
 * Checks find_rotor_freq_all_10, which reports ten harmonic lines of a rotor frequency, and
 * find_Freal_freq_all, which reports two supply lines for the chosen mains setting, on synthetic
 * tones. harmonics and supply_lines wrap each call so a test gets a Series of parallel amplitude,
 * frequency and flag arrays, with N defaulting to kSamples. A tone placed on a line must be found
 * at its own frequency, with amplitude kAmplitude and flag 0. An all-zero signal must give
 * amplitude 0, the band's lower edge and flag 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "line_fixtures.h"
#include "numeric/numeric.h"

using line_test::kAmplitude;
using line_test::kDt;
using line_test::kSamples;
using line_test::same_bits;
using line_test::tone;
using numeric::coder::find_Freal_freq_all;
using numeric::coder::find_rotor_freq_all_10;

namespace {

// Count is the number of lines the finder writes; the arrays stay unset until the call fills them.
template <int Count>
struct Series {
    double amplitudes[Count], frequencies[Count], flags[Count];
};

Series<10> harmonics(const coder::array<double, 2>& x, double f, double N = kSamples) {
    Series<10> s;
    find_rotor_freq_all_10(x, f, kDt, N, s.amplitudes, s.frequencies, s.flags);
    return s;
}

Series<2> supply_lines(const coder::array<double, 2>& x, double N = kSamples,
                       numeric::Mains mains = numeric::Mains::hz50) {
    Series<2> s;
    find_Freal_freq_all(x, kDt, N, s.amplitudes, s.frequencies, s.flags, mains);
    return s;
}

// Half-width of the band of harmonic h.
double half_width(int h) { return h == 1 ? 0.2 : (h == 2 ? 0.4 : 0.6); }

}  // namespace

// One tone at h * 25.5 Hz per case: harmonic h finds it.
TEST(HarmonicSeries, EachHarmonicFindsItsTone) {
    const double f = 25.5;
    for (int h = 1; h <= 10; ++h) {
        const Series<10> s = harmonics(tone(h * f), f);
        // The tone sits exactly on h f, so harmonic h must report that frequency within
        // EXPECT_DOUBLE_EQ's few-ulp margin and the amplitude within 1e-12 relative.
        EXPECT_NEAR(s.amplitudes[h - 1], kAmplitude, 1e-12 * kAmplitude) << h;
        EXPECT_DOUBLE_EQ(s.frequencies[h - 1], h * f) << h;
        EXPECT_EQ(s.flags[h - 1], 0.0) << h;
    }
}

TEST(HarmonicSeries, ZeroAxisGivesZeroAtEveryLowerEdge) {
    const coder::array<double, 2> x = stats_test::row(std::vector<double>(500, 0.0));
    // On 500 zero samples with f = 25, the frequencies must be exactly 24.8, 49.6, then 75 - 0.6 =
    // 74.4 and on in steps of 25.
    const Series<10> s = harmonics(x, 25.0, 500);
    for (int h = 1; h <= 10; ++h) {
        EXPECT_EQ(s.amplitudes[h - 1], 0.0) << h;
        EXPECT_EQ(s.frequencies[h - 1], h * 25.0 - half_width(h)) << h;
        EXPECT_EQ(s.flags[h - 1], 1.0) << h;
    }
    // The supply lines on silence also report their lower edges, 49.8 and 99.6 Hz, with amplitude
    // 0 and flag 1.
    const Series<2> supply = supply_lines(x, 500);
    EXPECT_EQ(supply.amplitudes[0], 0.0);
    EXPECT_EQ(supply.amplitudes[1], 0.0);
    EXPECT_EQ(supply.frequencies[0], 49.8);
    EXPECT_EQ(supply.frequencies[1], 99.6);
    EXPECT_EQ(supply.flags[0], 1.0);
    EXPECT_EQ(supply.flags[1], 1.0);
}

// f = 0 centres every band on 0 Hz: harmonics 3 to 10 share one band.
TEST(HarmonicSeries, ZeroRotorFrequencyMakesHarmonicsThreeToTenEqual) {
    // With f = 0, h f is 0 for every h and the half-width is 0.6 from h = 3 on, so harmonics 3 to
    // 10 scan the same band and must match harmonic 3 bit for bit.
    const Series<10> s = harmonics(tone(0.5, 400), 0.0, 400);
    for (int h = 4; h <= 10; ++h) {
        EXPECT_TRUE(same_bits(s.amplitudes[h - 1], s.amplitudes[2])) << h;
        EXPECT_TRUE(same_bits(s.frequencies[h - 1], s.frequencies[2])) << h;
        EXPECT_TRUE(same_bits(s.flags[h - 1], s.flags[2])) << h;
    }
}

TEST(SupplyLines, EachLineFindsItsTone) {
    const double lines[2] = {50.0, 100.0};
    for (int k = 0; k < 2; ++k) {
        // Tones at 50 and 100 Hz are used with the default 50 Hz mains, and each must be found by
        // its own line.
        const Series<2> s = supply_lines(tone(lines[k]));
        EXPECT_NEAR(s.amplitudes[k], kAmplitude, 1e-12 * kAmplitude) << lines[k];
        EXPECT_DOUBLE_EQ(s.frequencies[k], lines[k]);
        EXPECT_EQ(s.flags[k], 0.0) << lines[k];
    }
}

// On 60 Hz mains the two lines are those at 60 and 120 Hz.
TEST(SupplyLines, SixtyHertzMainsFindTheLinesAtSixtyAndOneHundredTwenty) {
    const double lines[2] = {60.0, 120.0};
    for (int k = 0; k < 2; ++k) {
        // The same check on 60 Hz mains, with the frequency compared to within 1e-12 absolute.
        const Series<2> s = supply_lines(tone(lines[k]), kSamples, numeric::Mains::hz60);
        EXPECT_NEAR(s.amplitudes[k], kAmplitude, 1e-12 * kAmplitude) << lines[k];
        EXPECT_NEAR(s.frequencies[k], lines[k], 1e-12) << lines[k];
        EXPECT_EQ(s.flags[k], 0.0) << lines[k];
    }
    // A 50 Hz line is outside the 60 Hz bands: what the band holds of it is
    // its leakage, far below the line.
    const Series<2> fifty = supply_lines(tone(50.0), kSamples, numeric::Mains::hz60);
    // Only the first line is checked here.
    EXPECT_LT(fifty.amplitudes[0], 0.02 * kAmplitude);
}
