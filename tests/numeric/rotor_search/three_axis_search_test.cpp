// Three-axis search: mains-fed and converter-fed modes, the shift of the
// converter-fed mode, mm/s amplitudes and the cases that run no search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/signals.h"

namespace {

using namespace rotor_search_test;

constexpr std::uint32_t kConverterFed = 0x100U;

struct Axes {
    coder::array<double, 2> x, y, z;
};

// An acceleration line on every axis, g, with its own amplitude.
Axes line_axes(double f, std::int32_t n = 8192, double fs = 2000.0) {
    return {tone(n, fs, f, 0.5, Wave::sine), tone(n, fs, f, 0.3), busy_record(n, fs, f, f + 7.3)};
}

struct Outputs {
    double frequency[3] = {-1, -1, -1};
    double amplitude[3] = {-1, -1, -1};
    double level[3] = {-1, -1, -1};
};

// fs NaN selects the 2000 Hz form.
Outputs run(const Axes& a, double Freal, double p, std::uint32_t options, double fs = kNaN,
            numeric::Mains mains = numeric::Mains::hz50) {
    Outputs o;
    const double N = a.x.numel();
    if (std::isnan(fs)) {
        numeric::coder::search_rotor_frequency_vibro_Freal(Freal, a.x, a.y, a.z, N, p, options, o.frequency,
                                                           o.amplitude, o.level, mains);
    } else {
        numeric::coder::search_rotor_frequency_vibro_Freal(Freal, a.x, a.y, a.z, fs, N, p, options, o.frequency,
                                                           o.amplitude, o.level, mains);
    }
    return o;
}

void expect_equal(const Outputs& a, const Outputs& b) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.frequency[k], b.frequency[k]) << k;
        EXPECT_EQ(a.amplitude[k], b.amplitude[k]) << k;
        EXPECT_EQ(a.level[k], b.level[k]) << k;
    }
}

TEST(ThreeAxisSearch, ConverterFedModeShiftsTheLineIntoTheBandAndBack) {
    // Freal 40 Hz, p = 2: d = 5 Hz moves 19.6 Hz to 24.6 Hz, in 22 ... 26 Hz.
    const Axes a = line_axes(19.6);
    for (double fs : {kNaN, 2000.0}) {
        const Outputs o = run(a, 40.0, 2.0, kConverterFed, fs);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(o.frequency[k], 19.6, 1e-9) << k;
            EXPECT_GT(o.level[k], 60.0) << k;
        }
        // A sine of amplitude A g integrates to A / (2 pi f) g*s, 9800 times
        // that in mm/s; the band-pass passes it within a few per cent.
        EXPECT_NEAR(o.amplitude[0], 0.5 / (kTwoPi * 19.6) * 9800.0, 0.05 * o.amplitude[0]);
        EXPECT_NEAR(o.amplitude[1], 0.3 / (kTwoPi * 19.6) * 9800.0, 0.05 * o.amplitude[1]);
    }
}

// The same on 60 Hz mains with Freal 57 Hz: d = (60 - 57) / 2 = 1.5 Hz
// moves 28.1 Hz to 29.6 Hz, in 26.4 ... 31.2 Hz.
TEST(ThreeAxisSearch, ConverterFedModeShiftsByTheSixtyHertzSupply) {
    const Axes a = line_axes(28.1);
    for (double fs : {kNaN, 2000.0}) {
        const Outputs o = run(a, 57.0, 2.0, kConverterFed, fs, numeric::Mains::hz60);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(o.frequency[k], 28.1, 1e-9) << k;
            EXPECT_GT(o.level[k], 60.0) << k;
        }
        EXPECT_NEAR(o.amplitude[0], 0.5 / (kTwoPi * 28.1) * 9800.0, 0.05 * o.amplitude[0]);
        EXPECT_NEAR(o.amplitude[1], 0.3 / (kTwoPi * 28.1) * 9800.0, 0.05 * o.amplitude[1]);
    }
}

TEST(ThreeAxisSearch, MainsFedModeIgnoresFreal) {
    const Axes a = line_axes(49.3);
    const Outputs with_40 = run(a, 40.0, 1.0, 0);
    expect_equal(with_40, run(a, kNaN, 1.0, 0));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(with_40.frequency[k], 49.3, 1e-9) << k;
}

TEST(ThreeAxisSearch, ConverterFedAtFiftyHertzIsTheMainsFedSearch) {
    const Axes a = line_axes(24.1);
    expect_equal(run(a, 50.0, 2.0, kConverterFed), run(a, 50.0, 2.0, 0));
}

TEST(ThreeAxisSearch, ConverterFedAtSixtyHertzIsTheMainsFedSearchOnSixtyHertzMains) {
    const Axes a = line_axes(29.4);
    const Outputs mains_fed = run(a, 60.0, 2.0, 0, kNaN, numeric::Mains::hz60);
    expect_equal(run(a, 60.0, 2.0, kConverterFed, kNaN, numeric::Mains::hz60), mains_fed);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(mains_fed.frequency[k], 29.4, 1e-9) << k;
}

TEST(ThreeAxisSearch, OnlyTheDriveModeBitCounts) {
    const Axes a = line_axes(24.1);
    expect_equal(run(a, 45.0, 2.0, ~kConverterFed), run(a, 45.0, 2.0, 0));
    expect_equal(run(a, 45.0, 2.0, 0xFFFFFFFFU), run(a, 45.0, 2.0, kConverterFed));
}

TEST(ThreeAxisSearch, UnsupportedPolePairsGiveNineZerosInBothModes) {
    const Axes a = line_axes(24.1, 1024);
    for (std::uint32_t options : {0U, kConverterFed}) {
        for (double p : {5.0, 0.0, kNaN}) {
            const Outputs o = run(a, 40.0, p, options);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(o.frequency[k], 0.0);
                EXPECT_EQ(o.amplitude[k], 0.0);
                EXPECT_EQ(o.level[k], 0.0);
            }
        }
    }
}

TEST(ThreeAxisSearch, AxisWithoutAFilterIsNotShifted) {
    // At 100 Hz no band-pass up to 55 Hz exists: no line, and no -d either.
    const Axes a = line_axes(20.0, 1024, 100.0);
    const Outputs o = run(a, 40.0, 1.0, kConverterFed, 100.0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(o.frequency[k], 0.0);
        EXPECT_EQ(o.amplitude[k], 0.0);
        EXPECT_TRUE(std::isnan(o.level[k]));
    }
}

TEST(ThreeAxisSearch, ConverterFedWithoutSupplyFrequencyGivesNaN) {
    const Outputs o = run(line_axes(24.1, 1024), kNaN, 2.0, kConverterFed);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(o.frequency[k])) << k;
}

}  // namespace
