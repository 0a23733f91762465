// Power by wattmeter scheme through the whole module: 10 kHz, 10,000
// samples, 230 V phases with 4 % third and 3 % fifth harmonic, 10 A
// currents lagging 20 degrees.
#include <cmath>

#include <gtest/gtest.h>

#include "electrical_signals.h"
#include "modules/calc_modul_7Q_full/power_schemes.h"

namespace {

using namespace electrical_test;

constexpr std::int32_t kN = 10000;
constexpr double kFs = 10000.0;

ModuleCall feeder(std::uint32_t scheme) {
    ModuleCall call = balanced_feeder(kN, kFs);
    call.option |= scheme << 16;
    return call;
}

TEST(ElectricalPower, Schemes) {
    const double nan = rtNaN;
    struct Case {
        std::uint32_t scheme;
        double P, Q, S;
        bool phases;
    };
    const Case cases[] = {
        {4, 6483.88, 2359.94, 6900.00, true},
        {1, 6483.88, 2385.02, 6908.62, true},
        {6, 6483.88, 2385.02, 6908.62, true},
        {7, 6483.88, 2385.02, 6908.62, true},
        {2, 399.39, 2265.06, std::hypot(399.39, 2265.06), false},
        {3, 6486.80, 3745.15, std::hypot(6486.80, 3745.15), false},
        {0, nan, nan, nan, false},
        {5, nan, nan, nan, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        const ModuleRun r = feeder(c.scheme).run();
        if (std::isnan(c.P)) {
            EXPECT_TRUE(std::isnan(r.power.P));
            EXPECT_TRUE(std::isnan(r.power.Q));
            EXPECT_TRUE(std::isnan(r.power.S));
        } else {
            EXPECT_NEAR(r.power.P, c.P, 0.01);
            EXPECT_NEAR(r.power.Q, c.Q, 0.01);
            EXPECT_NEAR(r.power.S, c.S, 0.02);
        }
        EXPECT_EQ(std::isnan(r.power.P_a), !c.phases);
        EXPECT_EQ(std::isnan(r.power.S_c), !c.phases);
        EXPECT_EQ(r.module_fault, 0u);
    }
}

TEST(ElectricalPower, SignBitsNegateTheTotals) {
    ModuleCall call = feeder(4);
    call.option |= 0x400u | 0x800u;
    const ModuleRun r = call.run();
    EXPECT_NEAR(r.power.P, -6483.88, 0.01);
    EXPECT_NEAR(r.power.Q, -2359.94, 0.01);
    EXPECT_NEAR(r.power.S, 6900.0, 0.01);
    EXPECT_GT(r.power.P_a, 0.0);

    call.kind = 4;  // no power: P stays NaN
    EXPECT_TRUE(std::isnan(call.run().power.P));
}

TEST(ElectricalPower, RebuiltPhaseOfADeadChannel) {
    const ModuleRun measured = feeder(4).run();
    ModuleCall call = feeder(4);
    call.option |= 0x20u | 0x40u | 0x80u;
    call.rows[5] = tones(kN, kFs, {});
    const ModuleRun rebuilt = call.run();
    EXPECT_NEAR(rebuilt.power.P, measured.power.P, 1e-6);
    EXPECT_NEAR(rebuilt.power.Q, measured.power.Q, 1e-6);
    EXPECT_NEAR(rebuilt.currents.I_C, 10.0, 1e-9);
    EXPECT_EQ(rebuilt.module_fault, 1u);
    EXPECT_EQ(rebuilt.module_status_bits, 0x2020u);
}

TEST(ElectricalPower, MissingPhaseRmsFromTheOtherTwo) {
    ModuleCall call = feeder(0);
    call.rows[4] = sine(kN, kFs, 10, 50, -140);
    call.rows[5] = sine(kN, kFs, 12, 50, 100);
    call.option |= 0x40u;
    EXPECT_NEAR(call.run().currents.I_A, 11.0, 1e-9);
    call.option |= 0x200u;
    EXPECT_NEAR(call.run().currents.I_A, 10.0, 1e-9);
}

TEST(ElectricalPower, ReactivePowerAtTheEdgeOfTheRatio) {
    using calc_modul_7Q_full_ns::reactive_from_apparent;
    EXPECT_EQ(reactive_from_apparent(5.0, 5.0), 0.0);
    EXPECT_EQ(reactive_from_apparent(5.0 * (1.0 + 1e-13), 5.0), 0.0);
    EXPECT_NEAR(reactive_from_apparent(-5.0 * (1.0 + 1e-13), 5.0), 0.0, 1e-12);
    EXPECT_TRUE(std::isnan(reactive_from_apparent(5.1, 5.0)));
    EXPECT_TRUE(std::isnan(reactive_from_apparent(5.0, 0.0)));
    EXPECT_NEAR(reactive_from_apparent(3.0, 5.0), 4.0, 1e-12);
}

}  // namespace
