// The two zt410 entries on a motor whose supply, slip and bearing lines are
// known: the motor estimate, the axes' agreement, the rotor lines by the
// closed form, the bearing bands, and the exits of a weak supply line.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/vibro_common/level_gate.h"
#include "src/modules/vibro_common/zt410_entries.h"

namespace vibro_test {
namespace {

constexpr int kLv = 20000;

// Axes: 24.5 Hz of 0.1 g and a 625 Hz carrier of 0.1 g modulated 50 % at
// the outer-ring frequency (n 8, d 10, D 50, phi 0 at 24.5 Hz: 78.4 Hz).
std::vector<std::vector<double>> motor_axes(double fv) {
    const auto a = acceleration(fv, kLv, {{24.5, 0.1}}, {{625, 0.1, 0.5, 78.4}});
    return {a, a, a};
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

// The bearing-method setting: the LIS344 entry always reads an envelope, 3
// its prewhitened one, any other value its band's; the IIS3DWB entry
// chooses as the axis entries do (1 the zoom DFT, 2 the envelope over bit
// 0x4, 3 the prewhitened envelope).
TEST_P(Zt410Entries, BearingMethodSetting) {
    const auto outer_of = [&](std::uint32_t config, double setting) {
        zt410_call c = zt410_call_of(GetParam(), motor_axes(2000), motor_magnet(), config);
        c.settings.bearing_method = setting;
        return run(GetParam(), c).bearing.outer_ring;
    };
    const double zoom = outer_of(0, 0), envelope = outer_of(0x4, 0);
    const double prewhitened = outer_of(0, 3);
    EXPECT_EQ(outer_of(0x4, 1), GetParam() == zt410::model_2 ? envelope : zoom);
    EXPECT_EQ(outer_of(0, 2), envelope);
    EXPECT_EQ(outer_of(0, 7), zoom);
    EXPECT_NE(prewhitened, envelope);
    EXPECT_NE(prewhitened, zoom);
}

TEST_P(Zt410Entries, StatisticsOnlyFillsTheTableAlone) {
    zt410_call c = zt410_call_of(GetParam(), motor_axes(2000), motor_magnet(), 0x80000000u);
    const zt410_outcome o = run(GetParam(), c);
    for (double v : o.velocity_band) EXPECT_GT(v, 1.0);
    for (double v : {o.FREAL, o.Amp_Freal, o.FRM, o.SAD, o.SPEED, o.bearing.outer_ring, o.lines[0].first, o.imbalance.X,
                     o.side1[0], o.side2[3]}) {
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
        {"zero magnet", std::vector<double>(kMagnetSamples, 0.0), 2, true},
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

// Axes at 24.9, 25.0 and 22.5 Hz beside a motor estimate of 24.5 Hz (50 Hz
// supply, 2 % slip). All three: mean 24.13 Hz, axes 10 % apart and the
// motor 1.5 % off, both flags; the two highest: mean 24.95 Hz, 0.4 % apart,
// the motor 1.8 % off, so the axes give slip 0.002 and 1497 rpm.
TEST(Zt410_2, AxesAndMotorEstimateCombined) {
    struct Case {
        const char* what;
        std::uint32_t config;
        double amplitude;  // g on each axis; 0.01 g keeps the level under 1.2 mm/s
        std::uint32_t agreement_bits;
        double FREAL;  // after the exits; 50 when the evaluation goes on
        bool below_gate;
    };
    const Case cases[] = {
        {"two highest decide", 0x2000, 0.1, 0x200, 50.0, false},
        {"both flags at a high level", 0, 0.1, 0x300, NAN, false},
        {"both flags at a low level", 0, 0.01, 0x300, 0.0, true},
    };
    for (const Case& k : cases) {
        const std::vector<std::vector<double>> axes = {acceleration(2000, kLv, {{24.9, k.amplitude}}),
                                                       acceleration(2000, kLv, {{25.0, k.amplitude}}),
                                                       acceleration(2000, kLv, {{22.5, k.amplitude}})};
        zt410_call c = zt410_call_of(zt410::model_2, axes, motor_magnet(), k.config);
        const zt410_outcome o = run(zt410::model_2, c);
        EXPECT_EQ(o.bits & 0x700u, k.agreement_bits) << k.what;
        EXPECT_EQ((o.bits & vibro_common::kBelowRunningLevel) != 0, k.below_gate) << k.what;
        EXPECT_TRUE(std::isfinite(o.Amp_Freal)) << k.what;
        if (std::isnan(k.FREAL)) {
            for (double v : {o.FREAL, o.FRM, o.SAD, o.SPEED}) EXPECT_TRUE(std::isnan(v)) << k.what;
        } else if (k.FREAL == 0.0) {
            for (double v : {o.FREAL, o.FRM, o.SAD, o.SPEED}) EXPECT_EQ(v, 0.0) << k.what;
        } else {
            EXPECT_NEAR(o.FREAL, 50.0, 0.002) << k.what;
            EXPECT_NEAR(o.FRM, 24.95, 0.005) << k.what;
            EXPECT_NEAR(o.SAD, 0.002, 2e-4) << k.what;
            EXPECT_NEAR(o.SPEED, 1497, 0.3) << k.what;
            EXPECT_NEAR(o.lines[1].first, velocity_of(0.1, 25.0, 2000), 0.005 * velocity_of(0.1, 25.0, 2000));
            continue;
        }
        // An exit measures nothing.
        EXPECT_TRUE(std::isnan(o.lines[0].first)) << k.what;
        EXPECT_TRUE(std::isnan(o.bearing.outer_ring)) << k.what;
        EXPECT_TRUE(std::isnan(o.side1[0])) << k.what;
    }
}

// Counts, rates and divisors that cannot be used: the statistics-only
// outputs, every one written, the table NaN too when the axes are at fault
// and computed when only the magnet is.
TEST(Zt410Entries, BadInputsTakeTheStatisticsOnlyPath) {
    constexpr int kShort = 4000;
    const auto a = acceleration(2000, kShort, {{24.5, 0.1}});
    struct Case {
        const char* what;
        zt410 model;
        void (*spoil)(zt410_call&);
        bool table_computed;
    };
    const Case cases[] = {
        {"ku 0", zt410::model_2, [](zt410_call& c) { c.ku = 0; }, false},
        {"ku NaN", zt410::model_2, [](zt410_call& c) { c.ku = NAN; }, false},
        {"g_del X 0", zt410::model_2, [](zt410_call& c) { c.divisors[0] = 0; }, false},
        {"g_del Z infinite", zt410::model_2, [](zt410_call& c) { c.divisors[2] = INFINITY; }, false},
        {"Lv NaN", zt410::model_2, [](zt410_call& c) { c.Lv = NAN; }, false},
        {"Lm one short", zt410::model_2, [](zt410_call& c) { c.Lm -= 1; }, true},
        {"fv 0", zt410::model_3, [](zt410_call& c) { c.fv = 0; }, false},
        {"fv NaN", zt410::model_3, [](zt410_call& c) { c.fv = NAN; }, false},
        {"fv infinite", zt410::model_3, [](zt410_call& c) { c.fv = INFINITY; }, false},
        {"FS 0", zt410::model_3, [](zt410_call& c) { c.FS = 0; }, false},
        {"FS NaN", zt410::model_3, [](zt410_call& c) { c.FS = NAN; }, false},
        {"fm 0", zt410::model_3, [](zt410_call& c) { c.fm = 0; }, true},
        {"fm NaN", zt410::model_3, [](zt410_call& c) { c.fm = NAN; }, true},
        {"Lm not whole", zt410::model_3, [](zt410_call& c) { c.Lm += 0.5; }, true},
    };
    for (const Case& k : cases) {
        zt410_call c = zt410_call_of(k.model, {a, a, a}, motor_magnet());
        k.spoil(c);
        const zt410_outcome o = run(k.model, c);
        for (double v : o.velocity_band) EXPECT_EQ(std::isnan(v), !k.table_computed) << k.what;
        for (double v : outputs_of(o)) EXPECT_TRUE(std::isnan(v)) << k.what << ": " << v;
        EXPECT_EQ(o.bits, 0u) << k.what;
        EXPECT_EQ(o.fault, 0u) << k.what;
    }
}

// No 32,768-sample limit: 40,000 samples of the motor record at 2000 Hz
// give the same closed forms.
TEST(Zt410_3, LongRecordKeepsTheClosedForms) {
    const auto a = acceleration(2000, 40000, {{24.5, 0.1}}, {{625, 0.1, 0.5, 78.4}});
    zt410_call c = zt410_call_of(zt410::model_3, {a, a, a}, motor_magnet());
    const zt410_outcome o = run(zt410::model_3, c);
    EXPECT_NEAR(o.FREAL, 50.0, 0.002);
    EXPECT_NEAR(o.FRM, 24.5, 0.005 * 24.5);
    EXPECT_NEAR(o.SPEED, 1470, 0.005 * 1470);
    const double v = velocity_of(0.1, 24.5, 2000);
    for (const auto& l : o.lines) EXPECT_NEAR(l.first, v, 0.005 * v);
    for (double i : {o.imbalance.X, o.imbalance.Y, o.imbalance.Z}) EXPECT_NEAR(i, v, 0.005 * v);
    EXPECT_EQ(o.bits, 0u);
}

// A supply line 46 dB under a 150 Hz line: the estimator rejects it, and
// the entry takes the weak-line exit with the magnitude as measured.
TEST(Zt410_2, BuriedSupplyLineTakesTheWeakLineExit) {
    std::vector<double> m = motor_magnet();
    for (std::size_t k = 0; k < m.size(); ++k) m[k] += 200000 * std::cos(2 * kPi * 150 * (k / 500.0));
    zt410_call c = zt410_call_of(zt410::model_2, motor_axes(2000), m);
    const zt410_outcome o = run(zt410::model_2, c);
    for (double v : {o.FREAL, o.FRM, o.SAD, o.SPEED}) EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(std::isfinite(o.Amp_Freal));
    EXPECT_GT(o.Amp_Freal, 0.0);
    EXPECT_EQ(o.bits, 0x400u);
    EXPECT_TRUE(std::isnan(o.lines[0].first));
    EXPECT_TRUE(std::isnan(o.side1[0]));
}

}  // namespace
}  // namespace vibro_test
