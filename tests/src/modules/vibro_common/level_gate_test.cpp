// The running-level gate of every vibration entry on a quiet machine: a
// rotor line with its harmonics and an outer-race modulation, scaled to a
// chosen vibration level, with and without the caller's gate. The envelope
// shows the modulation within a few percent (its low-pass takes a little of
// the side lines), which is enough to tell the line found.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/vibro_common/level_gate.h"
#include "src/modules/vibro_common/axis_entries.h"
#include "src/modules/vibro_common/zt410_entries.h"

namespace vibro_test {
namespace {

using vibro_common::kBelowRunningLevel;

constexpr double kGridStep = 0.01;              // Hz, the rotor search's grid
constexpr double kFound = 0.05;                 // relative tolerance of the outer-race line
constexpr std::uint32_t kEnvelopeMethod = 0x4;  // option bit: bearing lines on the envelope

// The level of a record: the root sum of squares of the axes' band RMS.
double level_of(const std::vector<double>& band) {
    double sum = 0;
    for (double v : band) sum += v * v;
    return std::sqrt(sum);
}

std::vector<std::vector<double>> scaled(std::vector<std::vector<double>> g, double factor) {
    for (auto& axis : g) {
        for (double& v : axis) v *= factor;
    }
    return g;
}

struct GateCase {
    const char* what;
    double level;    // mm/s; 0: the family's quiet level (0.3 or 0.8 mm/s)
    double setting;  // the caller's gate, mm/s; 0 none
    bool evaluated;
};

const GateCase kCases[] = {
    {"quiet, no setting", 0, 0, false},
    {"quiet, gate 0.1", 0, 0.1, true},
    {"2 mm/s, gate 5", 2, 5, false},
};

// zt430 and kw870: 25 Hz of 0.1 g with 2x and 3x lines of 5 and 2 mm/s, and
// a carrier of 0.1 g at the envelope's band (5/16 of the rate) modulated
// 50 % at the outer-ring frequency (n 8, d 10, D 50, phi 0 at 25 Hz:
// 80 Hz), which the envelope shows as 0.05 g on each axis. Two seconds at
// 4096 Hz.
constexpr double kAxisFd = 4096;
constexpr int kAxisN = 8192;

std::vector<std::vector<double>> axis_record(int axes) {
    const std::vector<tone> rotor = {
        {25, 0.1}, {50, acceleration_for(5, 50, kAxisFd)}, {75, acceleration_for(2, 75, kAxisFd)}};
    const auto a = acceleration(kAxisFd, kAxisN, rotor, {{1280, 0.1, 0.5, 80}});
    return std::vector<std::vector<double>>(static_cast<std::size_t>(axes), a);
}

// The gate a call uses: the setting when finite and above 0, else the
// family's built-in value.
TEST(RunningLevelGate, SettingOrBuiltInValue) {
    const struct {
        double setting;
        double gate;
    } cases[] = {{0.0, 0.6},       {-0.0, 0.6}, {-1.0, 0.6}, {NAN, 0.6},      {INFINITY, 0.6},
                 {-INFINITY, 0.6}, {0.1, 0.1},  {5.0, 5.0},  {1e-300, 1e-300}};
    for (const auto& c : cases) {
        EXPECT_EQ(vibro_common::running_level_gate(c.setting, 0.6), c.gate) << c.setting;
    }
}

class AxisLevelGate : public ::testing::TestWithParam<entry> {};

TEST_P(AxisLevelGate, QuietMachineIsEvaluatedBelowALoweredGate) {
    const entry e = GetParam();
    const auto g = axis_record(axes_of(e));
    const double full = level_of(run(e, call_of(e, g, kAxisFd, 0x80000000u)).velocity_band);
    for (const GateCase& c : kCases) {
        const double level = c.level != 0 ? c.level : 0.3;
        const double factor = level / full;
        axis_call call = call_of(e, scaled(g, factor), kAxisFd, kEnvelopeMethod);
        call.settings.level_gate = c.setting;
        const axis_outcome o = run(e, call);
        EXPECT_NEAR(level_of(o.velocity_band), level, 1e-9 * level) << c.what;
        if (!c.evaluated) {
            EXPECT_EQ(o.frm, 0.0) << c.what;
            for (const auto& l : o.lines) EXPECT_TRUE(std::isnan(l.first) && std::isnan(l.second)) << c.what;
            for (double v : o.imbalance) EXPECT_TRUE(std::isnan(v)) << c.what;
            EXPECT_TRUE(std::isnan(o.bearing.outer_ring)) << c.what;
            for (std::uint32_t w : o.defects) EXPECT_EQ(w, 0u) << c.what;
            EXPECT_EQ(o.bits, kBelowRunningLevel) << c.what;
            continue;
        }
        EXPECT_NEAR(o.frm, 25.0, kGridStep + 1e-9) << c.what;
        const double outer = std::sqrt(double(axes_of(e))) * 0.05 * factor;
        EXPECT_NEAR(o.bearing.outer_ring, outer, kFound * outer) << c.what;
        const double v = velocity_of(0.1 * factor, 25, kAxisFd);
        EXPECT_NEAR(o.lines[0].first, v, 0.01 * v) << c.what;
        EXPECT_EQ(o.bits & kBelowRunningLevel, 0u) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, AxisLevelGate,
                         ::testing::Values(entry::zt430_4, entry::zt430_3, entry::zt430_2, entry::kw870_4,
                                           entry::zt430_2_single, entry::kw870_2),
                         [](const ::testing::TestParamInfo<entry>& info) { return name_of(info.param); });

// zt410: the motor of the zt410 entry tests, 24.5 Hz of 0.1 g on each axis
// with 2x and 3x lines and a 625 Hz carrier of 0.1 g modulated 50 % at the
// outer-ring frequency (78.4 Hz), and a magnet channel with the 50 Hz
// supply line and the side lines of 2 % slip.
constexpr int kLv = 10000;  // five seconds: the outer-race line on a bin of the envelope spectrum

std::vector<std::vector<double>> zt410_record() {
    const std::vector<tone> rotor = {
        {24.5, 0.1}, {49, acceleration_for(1, 49, 2000)}, {73.5, acceleration_for(0.5, 73.5, 2000)}};
    const auto a = acceleration(2000, kLv, rotor, {{625, 0.1, 0.5, 78.4}});
    return {a, a, a};
}

class Zt410LevelGate : public ::testing::TestWithParam<zt410> {};

TEST_P(Zt410LevelGate, QuietMachineIsEvaluatedBelowALoweredGate) {
    const zt410 model = GetParam();
    const auto g = zt410_record();
    zt410_call statistics = zt410_call_of(model, g, motor_magnet(), 0x80000000u);
    const double full = level_of(run(model, statistics).velocity_band);
    for (const GateCase& c : kCases) {
        const double level = c.level != 0 ? c.level : 0.8;
        const double factor = level / full;
        zt410_call call = zt410_call_of(model, scaled(g, factor), motor_magnet(), kEnvelopeMethod);
        call.settings.level_gate = c.setting;
        const zt410_outcome o = run(model, call);
        EXPECT_NEAR(level_of(o.velocity_band), level, 1e-9 * level) << c.what;
        if (!c.evaluated) {
            for (double v : {o.FREAL, o.FRM, o.SAD, o.SPEED}) EXPECT_EQ(v, 0.0) << c.what;
            for (const auto& l : o.lines) EXPECT_TRUE(std::isnan(l.first) && std::isnan(l.second)) << c.what;
            EXPECT_TRUE(std::isnan(o.imbalance.X)) << c.what;
            EXPECT_TRUE(std::isnan(o.bearing.outer_ring)) << c.what;
            EXPECT_TRUE(std::isnan(o.side1[0])) << c.what;
            EXPECT_EQ(o.bits, kBelowRunningLevel) << c.what;
            continue;
        }
        EXPECT_NEAR(o.FREAL, 50.0, 0.002) << c.what;
        EXPECT_NEAR(o.FRM, 24.5, kGridStep + 1e-9) << c.what;
        const double outer = std::sqrt(3.0) * 0.05 * factor;
        EXPECT_NEAR(o.bearing.outer_ring, outer, kFound * outer) << c.what;
        const double v = velocity_of(0.1 * factor, 24.5, 2000);
        EXPECT_NEAR(o.lines[0].first, v, 0.01 * v) << c.what;
        EXPECT_EQ(o.bits & kBelowRunningLevel, 0u) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, Zt410LevelGate, ::testing::Values(zt410::model_2, zt410::model_3),
                         [](const ::testing::TestParamInfo<zt410>& info) {
                             return info.param == zt410::model_2 ? "zt410_2" : "zt410_3";
                         });

}  // namespace
}  // namespace vibro_test
