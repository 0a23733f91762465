#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "motor_signals.h"
#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using motor_test::real_tones;
using numeric::coder::cal_param_ad_error;

using stats_test::kInf;
using stats_test::kNaN;

struct Pairs {
    double first[4];
    double second[4];
};

Pairs side_lines(const coder::array<double, 2>& x, double N, double poles, double Freal, double slip) {
    Pairs r{};
    cal_param_ad_error(x, N, poles, Freal, slip, r.first, r.second);
    return r;
}

void expect_unmeasured(const double pair[4]) {
    EXPECT_EQ(pair[0], 0.0);
    EXPECT_EQ(pair[1], 0.0);
    EXPECT_EQ(pair[2], 1.0);
    EXPECT_EQ(pair[3], 1.0);
}

// Supply line of amplitude 1 and the four side lines at 0.1 (-20 dB) for
// Freal 50 Hz, slip 0.02 and 4 poles; sample i at 0.002 i.
coder::array<double, 2> motor_record(std::int32_t n) {
    return real_tones(n, {{1.0, 50.0}, {0.1, 123.0}, {0.1, 122.0}, {0.1, 162.25}, {0.1, 137.75}}, 1);
}

TEST(SideLines, LevelsRelativeToTheSupplyLine) {
    const Pairs r = side_lines(motor_record(4096), 4096.0, 4.0, 50.0, 0.02);
    for (const double* pair : {r.first, r.second}) {
        EXPECT_NEAR(pair[0], -20.0, 0.2);
        EXPECT_NEAR(pair[1], -20.0, 0.2);
        EXPECT_EQ(pair[2], 0.0);
        EXPECT_EQ(pair[3], 0.0);
    }
}

// The searched bands: +-0.1 Hz by 0.005 Hz for the first pair, +-0.25 Hz for
// the supply line and the second pair.
TEST(SideLines, BandSizes) {
    for (double centre : {123.0, 122.0}) {
        EXPECT_EQ(numeric::coder::zoom_dft_point_count(centre - 0.1, 0.005, centre + 0.1), 41) << centre;
    }
    for (double centre : {50.0, 162.25, 137.75}) {
        EXPECT_EQ(numeric::coder::zoom_dft_point_count(centre - 0.25, 0.005, centre + 0.25), 101) << centre;
    }
}

TEST(SideLines, SampleStepFormsAgreeBitForBit) {
    const coder::array<double, 2> x = motor_record(3000);
    Pairs fixed = side_lines(x, 3000.0, 4.0, 50.0, 0.02);
    Pairs passed{};
    cal_param_ad_error(x, 0.002, 3000.0, 4.0, 50.0, 0.02, passed.first, passed.second);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fixed.first[i], passed.first[i]);
        EXPECT_EQ(fixed.second[i], passed.second[i]);
    }
}

// The same lines at 1000 samples per second: the step is passed.
TEST(SideLines, PassedSampleStep) {
    const std::int32_t n = 8000;
    coder::array<double, 2> x;
    x.set_size(1, n);
    for (std::int32_t i = 0; i < n; ++i) {
        const double t = (i + 1) * 0.001;
        x[i] = std::cos(motor_test::kTwoPi * 50.0 * t) + 0.1 * std::cos(motor_test::kTwoPi * 123.0 * t) +
               0.1 * std::cos(motor_test::kTwoPi * 122.0 * t);
    }
    Pairs r{};
    cal_param_ad_error(x, 0.001, n, 4.0, 50.0, 0.02, r.first, r.second);
    EXPECT_NEAR(r.first[0], -20.0, 0.2);
    EXPECT_NEAR(r.first[1], -20.0, 0.2);
    EXPECT_EQ(r.first[2], 0.0);
}

TEST(SideLines, UnmeasuredPairs) {
    const coder::array<double, 2> x = motor_record(4096);
    struct Case {
        const char* name;
        double dt, N, poles, Freal, slip;
    };
    const Case cases[] = {
        {"Freal 0", 0.002, 4096.0, 4.0, 0.0, 0.02},     {"Freal NaN", 0.002, 4096.0, 4.0, kNaN, 0.02},
        {"Freal inf", 0.002, 4096.0, 4.0, kInf, 0.02},  {"slip NaN", 0.002, 4096.0, 4.0, 50.0, kNaN},
        {"poles 0", 0.002, 4096.0, 0.0, 50.0, 0.02},    {"poles -4", 0.002, 4096.0, -4.0, 50.0, 0.02},
        {"poles inf", 0.002, 4096.0, kInf, 50.0, 0.02}, {"N NaN", 0.002, kNaN, 4.0, 50.0, 0.02},
        {"N inf", 0.002, kInf, 4.0, 50.0, 0.02},        {"dt 0", 0.0, 4096.0, 4.0, 50.0, 0.02},
        {"dt -0.002", -0.002, 4096.0, 4.0, 50.0, 0.02}, {"dt NaN", kNaN, 4096.0, 4.0, 50.0, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pairs r{};
        cal_param_ad_error(x, c.dt, c.N, c.poles, c.Freal, c.slip, r.first, r.second);
        expect_unmeasured(r.first);
        expect_unmeasured(r.second);
    }
}

// A slip near 0.75 puts the first line within 0.4 Hz of the supply line:
// only the first pair goes unmeasured.
TEST(SideLines, FirstLineTooCloseToTheSupply) {
    const Pairs r = side_lines(motor_record(4096), 4096.0, 4.0, 50.0, 0.749);
    expect_unmeasured(r.first);
    EXPECT_EQ(r.second[2], 0.0);
    EXPECT_TRUE(std::isfinite(r.second[0]));
}

TEST(SideLines, SilentRecordGivesNaNLevels) {
    const Pairs r = side_lines(motor_test::constant_row(4096, 0.0), 4096.0, 4.0, 50.0, 0.02);
    for (const double* pair : {r.first, r.second}) {
        EXPECT_TRUE(std::isnan(pair[0]));
        EXPECT_TRUE(std::isnan(pair[1]));
        EXPECT_EQ(pair[2], 0.0);
        EXPECT_EQ(pair[3], 0.0);
    }
}

TEST(SideLines, CountBeyondTheRecordUsesTheRecord) {
    const coder::array<double, 2> x = motor_record(3000);
    const Pairs whole = side_lines(x, 3000.0, 4.0, 50.0, 0.02);
    const Pairs beyond = side_lines(x, 1e9, 4.0, 50.0, 0.02);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(whole.first[i], beyond.first[i]);
        EXPECT_EQ(whole.second[i], beyond.second[i]);
    }
}

}  // namespace
