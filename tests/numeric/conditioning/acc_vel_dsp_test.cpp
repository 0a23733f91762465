#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/conditioning/conditioning.h"
#include "rows.h"

namespace {

using namespace conditioning_test;
namespace nc = numeric::coder;

struct Stages {
    coder::array<double, 2> acc, vel, dsp;
};

Stages integrate(const std::vector<double>& x, double fs) {
    Stages s;
    nc::ACC_VEL_DSP(row(x), fs, s.acc, s.vel, s.dsp);
    return s;
}

TEST(AccVelDsp, EmptyAndSingleSample) {
    const Stages empty = integrate({}, 2000.0);
    for (const auto* r : {&empty.acc, &empty.vel, &empty.dsp}) {
        EXPECT_EQ(1, r->size(0));
        EXPECT_EQ(0, r->size(1));
    }
    const Stages negative = integrate({-3.0}, 2000.0);
    ASSERT_EQ(1, negative.acc.size(1));
    EXPECT_EQ(0.0, negative.acc[0]);
    EXPECT_TRUE(std::signbit(negative.acc[0]));
    EXPECT_EQ(0.0, negative.vel[0]);
    EXPECT_EQ(0.0, negative.dsp[0]);
    const Stages nan = integrate({kNaN}, 2000.0);
    EXPECT_TRUE(std::isnan(nan.acc[0]));
    EXPECT_EQ(0.0, nan.vel[0]);
    EXPECT_EQ(0.0, nan.dsp[0]);
}

TEST(AccVelDsp, StraightLinesGiveZeros) {
    for (const std::vector<double>& x :
         {std::vector<double>{1.0, 4.0}, std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}}) {
        const Stages s = integrate(x, 2000.0);
        for (const auto* r : {&s.acc, &s.vel, &s.dsp}) {
            ASSERT_EQ(static_cast<int>(x.size()), r->size(1));
            for (double v : values_of(*r)) EXPECT_NEAR(0.0, v, 1e-12);
        }
    }
}

TEST(AccVelDsp, NaNSpreadsAndZeroRateSpoilsOnlyTheIntegrals) {
    const Stages s = integrate({1.0, 2.0, kNaN, 0.5, 3.0}, 2000.0);
    for (const auto* r : {&s.acc, &s.vel, &s.dsp}) {
        for (double v : values_of(*r)) EXPECT_TRUE(std::isnan(v));
    }
    const Stages zero_rate = integrate({1.0, 2.0, -1.0, 0.5, 3.0}, 0.0);
    for (double v : values_of(zero_rate.acc)) EXPECT_TRUE(std::isfinite(v));
    for (const auto* r : {&zero_rate.vel, &zero_rate.dsp}) {
        for (double v : values_of(*r)) EXPECT_TRUE(std::isnan(v));
    }
}

TEST(AccVelDsp, InputIsLeftAsItWas) {
    const std::vector<double> samples = {0.3, -1.2, 2.5, 0.0, 7.0};
    const coder::array<double, 2> x = row(samples);
    Stages s;
    nc::ACC_VEL_DSP(x, 1000.0, s.acc, s.vel, s.dsp);
    EXPECT_EQ(samples, values_of(x));
}

// Velocity line of a 1 g cosine: 1 / (2 pi f) times the trapezoid gain
// (pi f / fs) / tan(pi f / fs).
TEST(AccVelDsp, CosineVelocityLineFollowsTheTrapezoidGain) {
    const double fs = 2000.0, f = 50.0;
    const int n = 2000;
    std::vector<double> x(n);
    for (int k = 0; k < n; ++k) x[k] = std::cos(2 * kPi * f * k / fs);
    for (bool module_form : {false, true}) {
        Stages s;
        if (module_form) {
            nc::ACC_VEL_DSP(row(x), s.acc, s.vel, s.dsp);
        } else {
            nc::ACC_VEL_DSP(row(x), fs, s.acc, s.vel, s.dsp);
        }
        double re = 0.0, im = 0.0;
        for (int k = 0; k < n; ++k) {
            re += s.vel[k] * std::cos(2 * kPi * f * k / fs);
            im -= s.vel[k] * std::sin(2 * kPi * f * k / fs);
        }
        const double line = 2.0 * std::hypot(re, im) / n;
        const double gain = (kPi * f / fs) / std::tan(kPi * f / fs);
        EXPECT_NEAR(0.997943, gain, 1e-6);
        EXPECT_NEAR(gain / (2 * kPi * f), line, 5e-4 * gain / (2 * kPi * f));
    }
}

TEST(AccVelDsp, LongRecordKeepsAnEvenTimeAxis) {
    // A constant acceleration integrates to a straight line of velocity,
    // which the line fit removes exactly; a time axis that wrapped or
    // stalled past 32,768 or 65,536 samples would leave a large residual.
    const int n = 100000;
    const Stages s = integrate(std::vector<double>(n, 1.0), 2000.0);
    ASSERT_EQ(n, s.vel.size(1));
    for (const auto* r : {&s.acc, &s.vel, &s.dsp}) {
        for (double v : values_of(*r)) ASSERT_NEAR(0.0, v, 1e-9);
    }
}

}  // namespace
