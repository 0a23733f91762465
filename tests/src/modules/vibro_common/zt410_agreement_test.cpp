// The zt410 agreement of the motor estimate with the three axes: the
// combinations, the 1.0 % limits to the bit, and the exits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modules/vibro_common/zt410_agreement.h"

namespace vibro_common {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct AgreementCase {
    const char* what;
    double f[3];
    std::uint32_t config;
    double F;  // the motor estimate's rotor frequency
    double mean, highest, lowest;
    AgreementFlags flags;
    MotorSpeed after;
};

// The motor estimate: 50 Hz supply, 2 pole pairs, slip 0.02.
constexpr MotorSpeed kMotor{50.0, 24.5, 0.02, 1470.0};

TEST(Zt410Agreement, CombinesTheAxesAndSetsTheFlags) {
    const AgreementCase cases[] = {
        // Mean 20.8, axes 50 % apart; the motor, 17.8 % off, is nearer.
        {"three axes", {24.9, 25.0, 12.5}, 0, 24.5, (24.9 + 25.0 + 12.5) / 3, 25.0, 12.5, {1, 1}, kMotor},
        // The lowest dropped: mean 24.95, spread 0.4 %, motor 1.8 % off:
        // the axes decide, slip (25 - 24.95)/25.
        {"two highest",
         {24.9, 25.0, 12.5},
         0x2000,
         24.5,
         24.95,
         25.0,
         24.9,
         {0, 1},
         {50.0, 50.0 * (1 - (25.0 - 24.95) / 25.0) / 2, (25.0 - 24.95) / 25.0,
          60 * (50.0 * (1 - (25.0 - 24.95) / 25.0) / 2)}},
        // A NaN axis counts as the highest of the two kept.
        {"two highest with NaN", {kNaN, 25.0, 24.9}, 0x2000, 25.0, kNaN, 25.0, 25.0, {0, 0}, {50.0, 25.0, 0.02, 1470}},
        // Exactly 1.0 % apart: 100 * 0.25 / 25 is 1 to the bit, no flag.
        {"axes exactly 1 % apart",
         {25.0, 24.75, 1.0},
         0x2000,
         24.875,
         24.875,
         25.0,
         24.75,
         {0, 0},
         {50.0, 24.875, 0.02, 1470}},
        // Motor exactly 1.0 % off: no flag, but it is further off than the
        // axes (0 %), so the axes give slip 0.
        {"motor exactly 1 % off",
         {25.0, 25.0, 1.0},
         0x2000,
         25.25,
         25.0,
         25.0,
         25.0,
         {0, 0},
         {50.0, 25.0, 0.0, 1500.0}},
        {"motor just over 1 % off",
         {25.0, 25.0, 1.0},
         0x2000,
         25.2501,
         25.0,
         25.0,
         25.0,
         {0, 1},
         {50.0, 25.0, 0.0, 1500.0}},
        // Equal errors keep the motor estimate.
        {"equal errors", {25.0, 25.0, 1.0}, 0x2000, 25.0, 25.0, 25.0, 25.0, {0, 0}, {50.0, 25.0, 0.02, 1470}},
    };
    for (const AgreementCase& c : cases) {
        const AxesEstimate axes = combine_axes(c.f, c.config);
        if (std::isnan(c.mean)) {
            EXPECT_TRUE(std::isnan(axes.mean)) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(axes.mean, c.mean) << c.what;
        }
        EXPECT_EQ(axes.highest, c.highest) << c.what;
        EXPECT_EQ(axes.lowest, c.lowest) << c.what;
        MotorSpeed m{kMotor.FREAL, c.F, kMotor.SAD, kMotor.SPEED};
        const AgreementFlags flags = agree(axes, 2.0, m);
        EXPECT_EQ(flags.axis_spread, c.flags.axis_spread) << c.what;
        EXPECT_EQ(flags.motor_disagreement, c.flags.motor_disagreement) << c.what;
        EXPECT_EQ(m.FREAL, c.after.FREAL) << c.what;
        EXPECT_DOUBLE_EQ(m.SAD, c.after.SAD) << c.what;
        EXPECT_DOUBLE_EQ(m.SPEED, c.after.SPEED) << c.what;
        if (c.flags.motor_disagreement == 1 && c.config == 0x2000 && c.f[2] == 12.5) {
            EXPECT_NEAR(m.SAD, 0.002, 1e-15);
            EXPECT_NEAR(m.F, 24.95, 1e-12);
            EXPECT_NEAR(m.SPEED, 1497.0, 1e-9);
        }
    }
}

TEST(Zt410Agreement, ExitsBeforeMeasuring) {
    struct Case {
        const char* what;
        double level;
        double gate;
        double weak_line;
        AgreementFlags flags;
        bool goes_on;
        double value;  // FREAL, F, SAD and SPEED after an exit
    };
    const Case cases[] = {
        {"both flags at 1.2 mm/s", 1.2, 1.2, 0, {1, 1}, false, kNaN},
        {"both flags above, weak line", 3.0, 1.2, 1, {1, 1}, false, kNaN},
        {"both flags at 1.19 mm/s", 1.19, 1.2, 0, {1, 1}, false, 0.0},
        {"both flags, NaN level", kNaN, 1.2, 0, {1, 1}, false, 0.0},
        {"one flag at 1.2 mm/s", 1.2, 1.2, 0, {1, 0}, true, 0.0},
        {"one flag, NaN level", kNaN, 1.2, 0, {0, 1}, true, 0.0},
        {"level 1.19 mm/s", 1.19, 1.2, 0, {0, 0}, false, 0.0},
        {"weak line", 1.2, 1.2, 1, {0, 0}, false, 0.0},
        {"NaN weak line", 1.2, 1.2, kNaN, {0, 1}, false, 0.0},
        {"level 0.3 mm/s above a gate of 0.2", 0.3, 0.2, 0, {0, 0}, true, 0.0},
        {"both flags at 0.3 mm/s, gate 0.2", 0.3, 0.2, 0, {1, 1}, false, kNaN},
        {"level 2 mm/s under a gate of 5", 2.0, 5.0, 0, {0, 1}, false, 0.0},
    };
    for (const Case& c : cases) {
        MotorSpeed m = kMotor;
        EXPECT_EQ(passes_exits(c.level, c.gate, c.weak_line, c.flags, m), c.goes_on) << c.what;
        if (c.goes_on) {
            EXPECT_EQ(m.FREAL, kMotor.FREAL) << c.what;
            EXPECT_EQ(m.SPEED, kMotor.SPEED) << c.what;
            continue;
        }
        for (double v : {m.FREAL, m.F, m.SAD, m.SPEED}) {
            if (std::isnan(c.value)) {
                EXPECT_TRUE(std::isnan(v)) << c.what;
            } else {
                EXPECT_EQ(v, c.value) << c.what;
            }
        }
    }
}

}  // namespace
}  // namespace vibro_common
