#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "line_fixtures.h"
#include "numeric/numeric.h"

using line_test::kAmplitude;
using line_test::kDt;
using line_test::kSamples;
using line_test::same_bits;
using line_test::tone;
using numeric::coder::find_rotor_freq;
using numeric::coder::find_rotor_freq_all;
using numeric::coder::find_rotor_freq_all_zt410_2;
using numeric::coder::find_rotor_freq_zt410;
using numeric::coder::find_rotor_freq_zt410_2;

namespace {

struct RotorLines {
    double A[3], F[3], P[3];
};

RotorLines rotor_lines(const coder::array<double, 2>& x, double f, double dt = kDt, double N = kSamples) {
    RotorLines r;
    find_rotor_freq_all(x, f, dt, N, &r.A[0], &r.A[1], &r.A[2], &r.F[0], &r.F[1], &r.F[2], &r.P[0], &r.P[1], &r.P[2]);
    return r;
}

bool same_lines(const RotorLines& a, const RotorLines& b) {
    for (int h = 0; h < 3; ++h) {
        if (!same_bits(a.A[h], b.A[h]) || !same_bits(a.F[h], b.F[h]) || !same_bits(a.P[h], b.P[h])) {
            return false;
        }
    }
    return true;
}

// Two tones off the grid and a slow drift, so that no line is exact.
coder::array<double, 2> mixture() {
    coder::array<double, 2> x = tone(25.037);
    const coder::array<double, 2> second = tone(50.113, kSamples, 0.3);
    for (int k = 0; k < x.numel(); ++k) x[k] += second[k] + 1e-4 * k;
    return x;
}

}  // namespace

// One tone per case: the line it sits on is found at the tone's frequency
// with the tone's amplitude and is a true peak.
TEST(RotorLines, EachLineFindsItsTone) {
    const double f = 25.0;
    for (int h = 1; h <= 3; ++h) {
        const double f0 = h * f;
        const RotorLines r = rotor_lines(tone(f0), f);
        EXPECT_DOUBLE_EQ(r.F[h - 1], f0) << h;
        EXPECT_NEAR(r.A[h - 1], kAmplitude, 1e-12 * kAmplitude) << h;
        EXPECT_EQ(r.P[h - 1], 0.0) << h;
    }
}

TEST(RotorLines, ToneBeyondTheBandStopsAtItsEdge) {
    const RotorLines below = rotor_lines(tone(24.9), 25.2);
    EXPECT_EQ(below.F[0], 25.2 - 0.2);
    EXPECT_EQ(below.P[0], 1.0);
    const RotorLines above = rotor_lines(tone(25.3), 25.0);
    EXPECT_EQ(above.F[0], 200 * 0.002 + (25.0 - 0.2));
    EXPECT_EQ(above.P[0], 1.0);
}

// The bands are measured as written around f = 0, below 0 Hz as well: a
// flat spectrum keeps each band's lower edge.
TEST(RotorLines, ZeroRotorFrequencyKeepsEdgesBelowZero) {
    const RotorLines r = rotor_lines(stats_test::row(std::vector<double>(100, 0.0)), 0.0, kDt, 100);
    const double lower_edges[3] = {-0.2, -0.5, -1.5};
    for (int h = 0; h < 3; ++h) {
        EXPECT_EQ(r.F[h], lower_edges[h]) << h;
        EXPECT_EQ(r.A[h], 0.0) << h;
        EXPECT_EQ(r.P[h], 1.0) << h;
    }
}

TEST(RotorLines, RotorFrequencyIsTheFirstLineBitForBit) {
    const coder::array<double, 2> x = mixture();
    for (double f : {25.0, 25.1, 49.9, line_test::kNaN}) {
        const RotorLines all = rotor_lines(x, f);
        double refined = f;
        const double amplitude = find_rotor_freq(x, &refined, kDt, kSamples);
        EXPECT_TRUE(same_bits(amplitude, all.A[0])) << f;
        EXPECT_TRUE(same_bits(refined, all.F[0])) << f;
    }
}

// zt410: the refinement looks only -+0.1 Hz around f, the three lines -+0.2.
TEST(RotorLinesZt410, RefinementStopsAtItsNarrowerBand) {
    const coder::array<double, 2> x = tone(25.15);
    const RotorLines r = rotor_lines(x, 25.0);
    EXPECT_EQ(r.F[0], 175 * 0.002 + (25.0 - 0.2));
    EXPECT_EQ(r.P[0], 0.0);
    double f = 25.0;
    find_rotor_freq_zt410(x, &f, kDt, kSamples);
    EXPECT_EQ(f, 200 * 0.001 + (25.0 - 0.1));
}

TEST(RotorLinesZt410, RefinementFindsAToneOnItsGrid) {
    double f = 25.45;
    const double amplitude = find_rotor_freq_zt410(tone(25.5), &f, kDt, kSamples);
    EXPECT_DOUBLE_EQ(f, 25.5);
    EXPECT_NEAR(amplitude, kAmplitude, 1e-12 * kAmplitude);
}

// The zt410_2 forms are the general ones at 2000 Hz.
TEST(RotorLinesZt410, Zt410_2FormsUseItsSampleInterval) {
    const coder::array<double, 2> x = mixture();
    RotorLines fixed;
    find_rotor_freq_all_zt410_2(x, 25.0, kSamples, &fixed.A[0], &fixed.A[1], &fixed.A[2], &fixed.F[0], &fixed.F[1],
                                &fixed.F[2], &fixed.P[0], &fixed.P[1], &fixed.P[2]);
    EXPECT_TRUE(same_lines(fixed, rotor_lines(x, 25.0, 0.0005)));
    double f_fixed = 25.0;
    double f_given = 25.0;
    const double a_fixed = find_rotor_freq_zt410_2(x, &f_fixed, kSamples);
    const double a_given = find_rotor_freq_zt410(x, &f_given, 0.0005, kSamples);
    EXPECT_TRUE(same_bits(a_fixed, a_given));
    EXPECT_TRUE(same_bits(f_fixed, f_given));
}

// Nothing is shared between calls: threads measuring different axes at once
// get, bit for bit, what one thread alone gets.
TEST(RotorLines, ThreadsAtOnceGiveTheSameBits) {
    const std::vector<double> tones = {25.01, 25.09, 50.2, 74.93};
    std::vector<coder::array<double, 2>> axes;
    std::vector<RotorLines> expected;
    for (double f0 : tones) {
        axes.push_back(tone(f0, 1000));
        expected.push_back(rotor_lines(axes.back(), 25.0, kDt, 1000));
    }
    std::vector<RotorLines> got(tones.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        threads.emplace_back([&, i] { got[i] = rotor_lines(axes[i], 25.0, kDt, 1000); });
    }
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < tones.size(); ++i) EXPECT_TRUE(same_lines(got[i], expected[i])) << i;
}
