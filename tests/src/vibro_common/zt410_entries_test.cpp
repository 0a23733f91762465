// The two zt410 entries on a motor whose supply, slip and bearing lines are
// known: the motor estimate, the axes' agreement, the rotor lines by the
// closed form, the bearing bands, and the exits of a weak supply line.
#include <gtest/gtest.h>

#include <cmath>

#include "src/vibro_common/zt410_entries.h"

namespace vibro_test {
namespace {

constexpr int kLv = 20000;
constexpr int kLm = 5000;

// Axes: 24.5 Hz of 0.1 g and a 625 Hz carrier of 0.1 g modulated 50 % at
// the outer-ring frequency (n 8, d 10, D 50, phi 0 at 24.5 Hz: 78.4 Hz).
std::vector<std::vector<double>> motor_axes(double fv) {
    const auto a = acceleration(fv, kLv, {{24.5, 0.1}}, {{625, 0.1, 0.5, 78.4}});
    return {a, a, a};
}

// Magnet at 500 Hz: the 50 Hz supply line with the slip side lines of
// 2 % slip at 25.5 and 74.5 Hz.
std::vector<double> motor_magnet(int n = kLm) {
    std::vector<double> m(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double t = k / 500.0;
        m[static_cast<std::size_t>(k)] = 1000 * std::cos(2 * kPi * 50 * t) + 50 * std::cos(2 * kPi * 25.5 * t) +
                                         50 * std::cos(2 * kPi * 74.5 * t);
    }
    return m;
}

class Zt410Entries : public ::testing::TestWithParam<zt410> {};

TEST_P(Zt410Entries, EstimatesTheMotorAndMeasuresTheAxes) {
    zt410_call c = zt410_call_of(GetParam(), motor_axes(2000), motor_magnet());
    const zt410_outcome o = run(GetParam(), c);
    EXPECT_NEAR(o.FREAL, 50.0, 0.002);
    EXPECT_NEAR(o.FRM, 24.5, 0.005 * 24.5);
    EXPECT_NEAR(o.SAD, 1 - 49 / o.FREAL, 1e-3);
    EXPECT_NEAR(o.SPEED, 1470, 0.005 * 1470);
    const double v = velocity_of(0.1, 24.5, 2000);
    for (const auto& l : o.lines) EXPECT_NEAR(l.first, v, 0.005 * v);
    for (double i : {o.imbalance.X, o.imbalance.Y, o.imbalance.Z}) EXPECT_NEAR(i, v, 0.005 * v);
    if (GetParam() == zt410::model_2) {
        // The envelope's 51-tap low-pass passes 0.954 of a 78.4 Hz line.
        const double outer = std::sqrt(3.0) * 0.05 * 0.954;
        EXPECT_NEAR(o.bearing.outer_ring, outer, 0.01 * outer);
    }
    EXPECT_TRUE(std::isnan(o.bearing.oil_whirl));
    EXPECT_EQ(o.bits, 0u);
    EXPECT_EQ(o.fault, 0u);
}

TEST_P(Zt410Entries, StatisticsOnlyFillsTheTableAlone) {
    zt410_call c = zt410_call_of(GetParam(), motor_axes(2000), motor_magnet(), 0x80000000u);
    const zt410_outcome o = run(GetParam(), c);
    for (double v : o.velocity_band) EXPECT_GT(v, 1.0);
    for (double v : {o.FREAL, o.Amp_Freal, o.FRM, o.SAD, o.SPEED, o.bearing.outer_ring, o.lines[0].first,
                     o.imbalance.X, o.side1[0], o.side2[3]}) {
        EXPECT_TRUE(std::isnan(v));
    }
    EXPECT_EQ(o.bits, 0u);
}

// Every rejection of the supply line takes the weak-line exit: FREAL, FRM,
// SAD, SPEED 0, word 0x400 alone, nothing measured on the axes.
TEST_P(Zt410Entries, RejectedSupplyLineTakesTheWeakLineExit) {
    struct Case {
        const char* what;
        std::vector<double> magnet;
        double P2;
        bool amplitude_measured;
    };
    const Case cases[] = {
        {"magnet of 4000 samples", motor_magnet(4000), 2, true},
        {"no pole pairs", motor_magnet(), 0, false},
        {"zero magnet", std::vector<double>(kLm, 0.0), 2, true},
    };
    for (const Case& k : cases) {
        zt410_call c = zt410_call_of(GetParam(), motor_axes(2000), k.magnet);
        c.P2 = k.P2;
        const zt410_outcome o = run(GetParam(), c);
        EXPECT_EQ(o.FREAL, 0.0) << k.what;
        EXPECT_EQ(o.FRM, 0.0) << k.what;
        EXPECT_EQ(o.SAD, 0.0) << k.what;
        EXPECT_EQ(o.SPEED, 0.0) << k.what;
        EXPECT_EQ(o.bits, 0x400u) << k.what;
        EXPECT_TRUE(std::isnan(o.lines[0].first)) << k.what;
        EXPECT_TRUE(std::isnan(o.side1[0])) << k.what;
    }
}

// NaN samples become 0 in the caller's axis rows; 32 of them make a zero
// run, which only the LIS344 model counts.
TEST_P(Zt410Entries, NaNSamplesBecomeZeros) {
    zt410_call c = zt410_call_of(GetParam(), motor_axes(2000), motor_magnet());
    for (int k = 1; k <= 32; ++k) c.rows[1][k] = NAN;
    const zt410_outcome o = run(GetParam(), c);
    for (int k = 1; k <= 32; ++k) EXPECT_EQ(c.rows[1][k], 0.0);
    const bool counts_runs = GetParam() == zt410::model_2;
    EXPECT_EQ(o.fault, counts_runs ? 1u : 0u);
    EXPECT_EQ(o.bits & 0x7u, counts_runs ? 0x2u : 0u);
}

TEST_P(Zt410Entries, RejectsUnusableAxes) {
    zt410_call c = zt410_call_of(GetParam(), motor_axes(2000), motor_magnet());
    c.Lv = kLv + 1;
    const zt410_outcome o = run(GetParam(), c);
    for (double v : o.velocity_band) EXPECT_TRUE(std::isnan(v));
    EXPECT_TRUE(std::isnan(o.FRM));
    EXPECT_EQ(o.bits, 0u);
}

INSTANTIATE_TEST_SUITE_P(Entries, Zt410Entries, ::testing::Values(zt410::model_2, zt410::model_3),
                         [](const ::testing::TestParamInfo<zt410>& info) {
                             return info.param == zt410::model_2 ? "zt410_2" : "zt410_3";
                         });

// The zt410_3 estimator reads 500 Hz samples: a magnet at another rate is
// not estimated.
TEST(Zt410_3, OtherMagnetRateIsNotEstimated) {
    zt410_call c = zt410_call_of(zt410::model_3, motor_axes(2000), motor_magnet());
    c.fm = 1000;
    const zt410_outcome o = run(zt410::model_3, c);
    EXPECT_EQ(o.FREAL, 0.0);
    EXPECT_TRUE(std::isnan(o.Amp_Freal));
    EXPECT_EQ(o.bits, 0x400u);
}

}  // namespace
}  // namespace vibro_test
