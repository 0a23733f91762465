#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "motor_signals.h"
#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using motor_test::kTwoPi;
using motor_test::real_tones;
using motor_test::time_row;
using Demodulator = void (*)(const coder::array<double, 2>&, const coder::array<double, 2>&, double, double,
                             coder::array<creal_T, 2>&, numeric::Mains);
constexpr numeric::Mains kFifty = numeric::Mains::hz50;

using stats_test::kNaN;

void p1_at_20_and_116(const coder::array<double, 2>& x, const coder::array<double, 2>& t, double f, double N,
                      coder::array<creal_T, 2>& y, numeric::Mains mains) {
    numeric::coder::cor_re_im_dual_p1_pp(x, t, 20.0, f, N, y, mains);
}

struct SingleSample {
    const char* name;
    Demodulator demodulate;
    double gain;  // T1[249] + T2[249] of the two tables, as designed
};

// One sample at t = 0: both branches mix with cos 0 = 1, sin 0 = 0, so y is
// the sample times the tap next to the centre of each table.
TEST(Demodulators, OneSampleIsScaledByTheTapsNextToTheCentre) {
    const SingleSample cases[] = {
        {"p1", p1_at_20_and_116, 0.0327009},
        {"p3", numeric::coder::cor_re_im_dual_p3_pp, 0.0430459},
        {"p4", numeric::coder::cor_re_im_dual_p4_pp, 0.0333403},
    };
    for (const SingleSample& c : cases) {
        SCOPED_TRACE(c.name);
        const coder::array<double, 2> x = motor_test::constant_row(1, 2.5);
        coder::array<creal_T, 2> y;
        c.demodulate(x, time_row(1), 18.0, 1.0, y, kFifty);
        ASSERT_EQ(y.size(1), 1);
        EXPECT_NEAR(y[0].re, 2.5 * c.gain, 2.5 * 5e-8);
        EXPECT_EQ(y[0].im, 0.0);
    }
}

// A tone whose difference image lies in the e_filter band (34.5 - 20 Hz)
// comes back at its own frequency with half its amplitude, lagging by one
// sample at the image frequency.
TEST(Demodulators, P3ReturnsTheToneAtHalfAmplitudeOneImageSampleLate) {
    const std::int32_t n = 1000;
    const coder::array<double, 2> x = real_tones(n, {{1.0, 34.5, 0.3}});
    coder::array<creal_T, 2> y;
    numeric::coder::cor_re_im_dual_p3_pp(x, time_row(n), 20.0, n, y);
    ASSERT_EQ(y.size(1), n);
    for (std::int32_t k = 251; k <= 750; ++k) {
        const double magnitude = std::hypot(y[k].re, y[k].im);
        EXPECT_GE(magnitude, 0.4984) << k;
        EXPECT_LE(magnitude, 0.4986) << k;
        const double expected = kTwoPi * 34.5 * k * 0.002 + 0.3 - kTwoPi * 14.5 * 0.002;
        const double error = std::remainder(std::atan2(y[k].im, y[k].re) - expected, kTwoPi);
        EXPECT_LT(std::abs(error), 0.0002) << k;
    }
}

TEST(Demodulators, NaNSampleSpoilsOnlyTheOutputsThatReachIt) {
    const std::int32_t n = 1000;
    const std::int32_t bad = 500;
    coder::array<double, 2> x = real_tones(n, {{1.0, 45.0}});
    x[bad] = kNaN;
    const Demodulator forms[] = {p1_at_20_and_116, numeric::coder::cor_re_im_dual_p3_pp,
                                 numeric::coder::cor_re_im_dual_p4_pp};
    for (Demodulator demodulate : forms) {
        coder::array<creal_T, 2> y;
        demodulate(x, time_row(n), 18.0, n, y, kFifty);
        ASSERT_EQ(y.size(1), n);
        for (std::int32_t k = 0; k < n; ++k) {
            const bool spoiled = k >= bad - 249 && k <= bad + 251;
            EXPECT_EQ(std::isnan(y[k].re), spoiled) << k;
            EXPECT_EQ(std::isnan(y[k].im), spoiled) << k;
        }
    }
}

TEST(Demodulators, SampleCountOutsideTheRecord) {
    const coder::array<double, 2> x = real_tones(600, {{1.0, 40.0}});
    const coder::array<double, 2> t = time_row(600);
    coder::array<creal_T, 2> y;
    for (double N : {0.0, 0.5, -3.0, kNaN}) {
        numeric::coder::cor_re_im_dual_p4_pp(x, t, 20.0, N, y);
        EXPECT_EQ(y.size(1), 0) << N;
        numeric::coder::cor_re_im_freal(x, t, 1.0, N, y);
        EXPECT_EQ(y.size(1), 0) << N;
    }
    // An N beyond the record counts as the record; a fraction as its whole part.
    coder::array<creal_T, 2> whole;
    numeric::coder::cor_re_im_dual_p1_pp(x, t, 20.0, 18.0, 600.0, whole);
    for (double N : {600.7, 601.0, 1e12, std::numeric_limits<double>::infinity()}) {
        numeric::coder::cor_re_im_dual_p1_pp(x, t, 20.0, 18.0, N, y);
        ASSERT_EQ(y.size(1), 600) << N;
        for (std::int32_t k = 0; k < 600; ++k) {
            EXPECT_EQ(y[k].re, whole[k].re);
            EXPECT_EQ(y[k].im, whole[k].im);
        }
    }
    // A time row shorter than N bounds the count too.
    numeric::coder::cor_re_im_dual_p3_pp(x, time_row(300), 20.0, 600.0, y);
    EXPECT_EQ(y.size(1), 300);
}

TEST(Demodulators, ZeroRecordGivesZeros) {
    const coder::array<double, 2> x = motor_test::constant_row(700, 0.0);
    coder::array<creal_T, 2> y;
    numeric::coder::cor_re_im_dual_p1_pp(x, time_row(700), -5.0, 43.486, 700.0, y);
    ASSERT_EQ(y.size(1), 700);
    for (const creal_T& v : y) {
        EXPECT_EQ(v.re, 0.0);
        EXPECT_EQ(v.im, 0.0);
    }
}

// Without a shift the band shift is the 301-tap band-pass of the record
// itself, read from output 249 on, written out here as a direct sum.
TEST(BandShift, ZeroShiftIsTheBandPassedRecord) {
    const std::int32_t n = 800;
    const coder::array<double, 2> x = real_tones(n, {{1.0, 50.2}, {0.3, 20.0, 1.0}});
    coder::array<creal_T, 2> z;
    numeric::coder::cor_re_im_freal(x, time_row(n), 0.0, n, z);
    ASSERT_EQ(z.size(1), n);
    const auto& b = numeric::fir_tables::filter;
    for (std::int32_t k = 0; k < n; ++k) {
        double expected = 0.0;
        for (std::int32_t m = 0; m < 301; ++m) {
            const std::int32_t i = 249 + k - m;
            if (i >= 0 && i < n) expected += b[static_cast<std::size_t>(m)] * x[i];
        }
        EXPECT_NEAR(z[k].re, expected, 1e-13) << k;
        EXPECT_EQ(z[k].im, 0.0) << k;
    }
}

// A line at 49.7 Hz shifted by 0.3 Hz sits at 50 Hz in the band; its image
// at -49.4 Hz is kept too, so |z| beats around 1/2 between 0 and 1.
TEST(BandShift, ShiftedLineLandsAtFiftyHertz) {
    const std::int32_t n = 2000;
    const coder::array<double, 2> x = real_tones(n, {{1.0, 49.7}});
    coder::array<creal_T, 2> z;
    numeric::coder::cor_re_im_freal(x, time_row(n), 0.3, n, z);
    // The component at +50 Hz: correlate the steady middle with e^(j 2 pi 50 t).
    creal_T sum{0.0, 0.0};
    for (std::int32_t k = 500; k < 1500; ++k) {
        const double phase = kTwoPi * 50.0 * k * 0.002;
        sum.re += z[k].re * std::cos(phase) + z[k].im * std::sin(phase);
        sum.im += z[k].im * std::cos(phase) - z[k].re * std::sin(phase);
    }
    EXPECT_NEAR(std::hypot(sum.re, sum.im) / 1000.0, 0.5, 0.005);
}

}  // namespace
