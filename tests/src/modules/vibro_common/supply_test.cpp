// The supply frequency of every vibration entry: a machine on 60 Hz mains is
// evaluated on the 60 Hz bands with the setting 60 and missed without it; no
// setting (0) and any value other than 50 or 60 are the 50 Hz evaluation,
// bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "src/modules/vibro_common/axis_entries.h"
#include "src/modules/vibro_common/zt410_entries.h"

namespace vibro_test {
namespace {

constexpr double kFd = 4096;
constexpr int kN = 8192;
// A four-pole motor on 60 Hz mains at 1,790 rpm, and the second supply line
// at 120 Hz of 6 mm/s on every axis.
constexpr double kRotor60 = 1790.0 / 60.0;

std::vector<std::uint64_t> bits_of(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits;
    for (double v : values) bits.push_back(std::isnan(v) ? 0x7FF8000000000000u : std::bit_cast<std::uint64_t>(v));
    return bits;
}

std::vector<double> values_of(const axis_outcome& o) {
    std::vector<double> v = o.statistics;
    v.insert(v.end(),
             {o.frm, o.bearing.outer_ring, o.bearing.inner_ring, o.bearing.ftf, o.bearing.bsf, o.bearing.oil_whirl});
    for (const auto& l : o.lines) v.insert(v.end(), {l.first, l.second, l.third});
    v.insert(v.end(), o.imbalance.begin(), o.imbalance.end());
    for (std::uint32_t d : o.defects) v.push_back(d);
    v.insert(v.end(), {static_cast<double>(o.fault), static_cast<double>(o.bits)});
    return v;
}

class AxisEntrySupply : public ::testing::TestWithParam<entry> {};

TEST_P(AxisEntrySupply, SixtyHertzMachineNeedsTheSetting) {
    const entry e = GetParam();
    std::vector<std::vector<double>> g;
    for (int k = 0; k < axes_of(e); ++k) {
        g.push_back(acceleration(kFd, kN, {{kRotor60, 0.1}, {120.0, acceleration_for(6.0, 120.0, kFd)}}));
    }
    axis_call call = call_of(e, g, kFd);
    call.settings.supply_hz = 60;
    const axis_outcome sixty = run(e, call);
    EXPECT_NEAR(sixty.frm, kRotor60, 0.01);
    EXPECT_NEAR(sixty.lines[0].first, velocity_of(0.1, kRotor60, kFd), 0.005 * velocity_of(0.1, kRotor60, kFd));
    // The second supply line is above 0.35 times the orange limit: code 5,
    // an alarm.
    EXPECT_EQ(sixty.defects[0], 5u);
    EXPECT_EQ(sixty.defects[10], 2u);

    call.settings.supply_hz = 50;
    const axis_outcome fifty = run(e, call);
    EXPECT_GT(std::fabs(fifty.frm - kRotor60), 1.0);
    for (int k = 0; k < 10; ++k) EXPECT_NE(fifty.defects[k], 5u) << k;

    for (const double other : {0.0, 55.0, -60.0, std::nan("")}) {
        call.settings.supply_hz = other;
        EXPECT_EQ(bits_of(values_of(run(e, call))), bits_of(values_of(fifty))) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, AxisEntrySupply,
                         ::testing::Values(entry::zt430_4, entry::zt430_3, entry::zt430_2, entry::kw870_4,
                                           entry::zt430_2_single, entry::kw870_2),
                         [](const ::testing::TestParamInfo<entry>& info) { return std::string(name_of(info.param)); });

// The zt410 entries with 60 in place of 50: a 60 Hz magnet channel with the
// slip side lines of 2 % slip (30.6 and 89.4 Hz) and axes at the rotor
// frequency of 29.4 Hz.
constexpr int kLv = 20000;
constexpr double kZt410Rotor = 29.4;

std::vector<double> values_of(const zt410_outcome& o) {
    std::vector<double> v = o.statistics;
    const std::vector<double> rest = outputs_of(o);
    v.insert(v.end(), rest.begin(), rest.end());
    v.insert(v.end(), {static_cast<double>(o.fault), static_cast<double>(o.bits)});
    return v;
}

class Zt410Supply : public ::testing::TestWithParam<zt410> {};

TEST_P(Zt410Supply, SixtyHertzMotorNeedsTheSetting) {
    const auto a = acceleration(2000, kLv, {{kZt410Rotor, 0.1}});
    zt410_call c = zt410_call_of(GetParam(), {a, a, a}, motor_magnet(kMagnetSamples, 60.0, kZt410Rotor));
    c.settings.supply_hz = 60;
    const zt410_outcome o = run(GetParam(), c);
    EXPECT_NEAR(o.FREAL, 60.0, 0.002);
    EXPECT_NEAR(o.FRM, kZt410Rotor, 0.005 * kZt410Rotor);
    EXPECT_NEAR(o.SAD, 1 - 2 * kZt410Rotor / o.FREAL, 1e-3);
    EXPECT_NEAR(o.SPEED, 60 * kZt410Rotor, 0.005 * 60 * kZt410Rotor);
    const double v = velocity_of(0.1, kZt410Rotor, 2000);
    for (const auto& l : o.lines) EXPECT_NEAR(l.first, v, 0.005 * v);
    for (double i : {o.imbalance.X, o.imbalance.Y, o.imbalance.Z}) EXPECT_NEAR(i, v, 0.005 * v);
    EXPECT_EQ(o.bits, 0u);

    // On 50 Hz mains the motor estimate finds no supply line: the weak-line
    // exit.
    c.settings.supply_hz = 50;
    const zt410_outcome fifty = run(GetParam(), c);
    EXPECT_EQ(fifty.FREAL, 0.0);
    EXPECT_EQ(fifty.bits, 0x400u);
    for (const double other : {0.0, 59.9}) {
        c.settings.supply_hz = other;
        EXPECT_EQ(bits_of(values_of(run(GetParam(), c))), bits_of(values_of(fifty))) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, Zt410Supply, ::testing::Values(zt410::model_2, zt410::model_3),
                         [](const ::testing::TestParamInfo<zt410>& info) {
                             return info.param == zt410::model_2 ? "zt410_2" : "zt410_3";
                         });

}  // namespace
}  // namespace vibro_test
