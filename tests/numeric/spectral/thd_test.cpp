#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"
#include "spectral_fixtures.h"

namespace {

using namespace spectral_test;

// Record of n samples at fs: sum of sines (frequency, amplitude) plus offset.
array<double, 2> record(int n, double fs, std::vector<std::pair<double, double>> tones, double offset = 0.0) {
    array<double, 2> x;
    x.set_size(1, n);
    for (int k = 0; k < n; ++k) {
        long double v = offset;
        for (const auto& [f, a] : tones) v += a * std::sin(2.0L * kPi * f * k / fs);
        x[k] = static_cast<double>(v);
    }
    return x;
}

struct Distortion {
    double r = 0.0;
    std::vector<double> pow = std::vector<double>(41, 12345.0);
    std::vector<double> freq = std::vector<double>(41, 12345.0);
    std::int32_t pow_count = -1;
    std::int32_t freq_count = -1;
};

Distortion thd_500(const array<double, 2>& x) {
    Distortion d;
    numeric::coder::thd(x, &d.r, d.pow.data(), &d.pow_count, d.freq.data(), &d.freq_count);
    return d;
}

TEST(ThdTest, FundamentalWithTenPercentThirdHarmonic) {
    const Distortion d = thd_500(record(500, 500.0, {{50.0, 1.0}, {150.0, 0.1}}));
    EXPECT_EQ(d.pow_count, 5);
    EXPECT_EQ(d.freq_count, 5);
    EXPECT_NEAR(d.r, -20.0, 0.005);
    EXPECT_NEAR(d.pow[0], -3.0103, 1e-4);  // power 0.5 of a unit sine
    EXPECT_NEAR(d.pow[2], -23.0103, 1e-4);
    EXPECT_NEAR(d.freq[0], 50.0, 1e-6);
    EXPECT_NEAR(d.freq[2], 150.0, 1e-6);
    for (int k : {1, 3, 4}) {
        EXPECT_LT(d.pow[k], d.pow[0] - 100.0) << "absent harmonic " << k + 1;
    }
    EXPECT_EQ(d.pow[5], 12345.0);  // nothing written past the count
}

TEST(ThdTest, HarmonicsPastHalfTheRateAreNotMeasured) {
    const Distortion d = thd_500(record(500, 500.0, {{51.0, 1.0}, {153.0, 0.1}}));
    EXPECT_NEAR(d.r, -20.0, 0.005);
    EXPECT_NEAR(d.freq[0], 51.0, 1e-6);
    EXPECT_TRUE(std::isnan(d.pow[4]));  // 255 Hz is beyond 250 Hz
    EXPECT_TRUE(std::isnan(d.freq[4]));
    EXPECT_FALSE(std::isnan(d.pow[3]));
}

TEST(ThdTest, ConstantOffsetChangesNothing) {
    const Distortion plain = thd_500(record(500, 500.0, {{50.0, 1.0}, {100.0, 0.05}, {150.0, 0.1}}));
    const Distortion offset = thd_500(record(500, 500.0, {{50.0, 1.0}, {100.0, 0.05}, {150.0, 0.1}}, 7.25));
    EXPECT_NEAR(offset.r, plain.r, 1e-9);
    // The present tones; the absent ones sit at the rounding floor.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(offset.pow[k], plain.pow[k], 1e-8) << k;
        EXPECT_NEAR(offset.freq[k], plain.freq[k], 1e-9) << k;
    }
}

TEST(ThdTest, TenKilohertzRecordsMeasureFortyHarmonics) {
    Distortion d;
    const array<double, 2> x = record(2000, 10000.0, {{50.0, 2.0}, {250.0, 0.1}});
    numeric::coder::b_thd(x, &d.r, d.pow.data(), &d.pow_count, d.freq.data(), &d.freq_count);
    EXPECT_EQ(d.pow_count, 40);
    EXPECT_NEAR(d.r, 20.0 * std::log10(0.05), 0.005);
    EXPECT_NEAR(d.pow[0], 10.0 * std::log10(2.0), 1e-4);
    EXPECT_NEAR(d.freq[4], 250.0, 1e-6);
    EXPECT_EQ(d.pow[40], 12345.0);
}

TEST(ThdTest, HarmonicCountIsClampedToTheBuffers) {
    const array<double, 2> x = record(500, 500.0, {{50.0, 1.0}});
    struct Case {
        double nharm;
        std::int32_t count;
    };
    for (const Case& c : {Case{60.0, 40}, Case{5.7, 5}, Case{0.0, 0}, Case{-3.0, 0}, Case{std::nan(""), 0}}) {
        Distortion d;
        numeric::coder::timeTHD(x, 500.0, c.nharm, &d.r, d.pow.data(), &d.pow_count, d.freq.data(), &d.freq_count);
        EXPECT_EQ(d.pow_count, c.count) << c.nharm;
        EXPECT_EQ(d.freq_count, c.count) << c.nharm;
        EXPECT_EQ(d.pow[40], 12345.0) << c.nharm;
        EXPECT_EQ(d.pow[c.count], 12345.0) << c.nharm;
    }
}

TEST(ThdTest, RecordsTooShortForASpectrumGiveNaN) {
    // Rows of 0 and 1 samples, and columns without a row.
    for (const auto& [rows, n] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 500}}) {
        array<double, 2> x;
        x.set_size(rows, n);
        const Distortion d = thd_500(x);
        EXPECT_TRUE(std::isnan(d.r)) << rows << " x " << n;
        EXPECT_EQ(d.pow_count, 5);
        for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isnan(d.pow[k]) && std::isnan(d.freq[k]));
    }
}

TEST(ThdTest, ConstantRecordHasNoFundamental) {
    // The mean removed, the spectrum is zero: the fundamental's centroid is
    // 0/0, so no harmonic target lies on the grid and r is 0/0.
    const Distortion d = thd_500(record(64, 500.0, {}, 2.0));
    EXPECT_TRUE(std::isnan(d.r));
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isnan(d.freq[k])) << k;
}

TEST(BandpowerTest, RectangleWidths) {
    // From 0 Hz every bin takes its right distance, the last the mean one.
    EXPECT_EQ(numeric::coder::bandpower(column({1, 1, 1}), column({0, 1, 2})), 3.0);
    // Otherwise every bin takes its left distance, the first the mean one.
    EXPECT_EQ(numeric::coder::bandpower(column({1, 1, 1}), column({1, 2, 4})), 4.5);
    EXPECT_EQ(numeric::coder::bandpower(column({2, 3, 5}), column({0, 1, 3})), 2.0 + 6.0 + 7.5);
    EXPECT_EQ(numeric::coder::bandpower(column({}), column({})), 0.0);
}

TEST(ToneTest, LobeWalksDownBothSlopesThroughFlatStretches) {
    array<double, 2> P;
    P.set_size(7, 1);
    const double values[] = {0, 1, 5, 5, 2, 1, 3};
    for (int k = 0; k < 7; ++k) P[k] = values[k];
    const array<double, 1> F = column({0, 1, 2, 3, 4, 5, 6});

    const numeric::coder::tone_T strongest = numeric::coder::b_getToneFromPSD(P, F, 1.0);
    EXPECT_EQ(strongest.peak_pos, 3);  // the first of two equal maxima
    EXPECT_EQ(strongest.left_pos, 1);
    EXPECT_EQ(strongest.right_pos, 6);  // stops before the rise to 3
    EXPECT_EQ(strongest.power, 14.0);
    EXPECT_DOUBLE_EQ(strongest.freq, 39.0 / 14.0);

    // A target midway between two bins takes the lower one as the nearest.
    const numeric::coder::tone_T near = numeric::coder::getToneFromPSD(P, F, 1.0, 2.5);
    EXPECT_EQ(near.peak_pos, 3);

    // A target on the last frequency is measured: bins 6 … 7, the rise.
    const numeric::coder::tone_T last = numeric::coder::getToneFromPSD(P, F, 1.0, 6.0);
    EXPECT_EQ(last.peak_pos, 7);
    EXPECT_EQ(last.left_pos, 6);
    EXPECT_EQ(last.right_pos, 7);
    EXPECT_EQ(last.power, 1.0 * 1.0 + 3.0 * 1.0);

    const numeric::coder::tone_T outside = numeric::coder::getToneFromPSD(P, F, 1.0, 6.5);
    EXPECT_TRUE(std::isnan(outside.power));
    EXPECT_EQ(outside.peak_pos, 0);
    EXPECT_EQ(outside.left_pos, 0);
}

TEST(ToneTest, ResolutionBandwidthFloor) {
    array<double, 2> P;
    P.set_size(3, 1);
    P[0] = 1.0;
    P[1] = 4.0;
    P[2] = 1.0;
    const numeric::coder::tone_T tone = numeric::coder::b_getToneFromPSD(P, column({10, 11, 12}), 10.0);
    EXPECT_EQ(tone.power, 40.0);  // 4 · rbw exceeds the lobe's 6.5
    EXPECT_EQ(tone.freq, 11.0);
}

}  // namespace
