#include "modules/calc_modul_7Q_full/voltage_evaluation.h"

#include <cmath>

#include <gtest/gtest.h>

#include "electrical_signals.h"
#include "modules/calc_modul_7Q_full/harmonic_distortion.h"

namespace {

using namespace electrical_test;
using namespace calc_modul_7Q_full_ns;

constexpr std::int32_t kN = 10000;
constexpr double kFs = 10000.0;
const std::int32_t kFour[2] = {1, 4};
const std::int32_t kThree[2] = {1, 5};
const std::int32_t kFixed[2] = {1, 15};

struct Voltages {
    double U_A, U_B, U_C, U_AB, U_BC, U_CA, U_0;
    struct8_T harmonics;
    struct5_T thd;
};

Voltages evaluate(const coder::array<double, 2>& a, const coder::array<double, 2>& b, const coder::array<double, 2>& c,
                  bool four) {
    Voltages v{};
    b_calc_modul_v(a, b, c, kN, four ? "four" : "three", four ? kFour : kThree, "frequency_fixed", kFixed, &v.U_A,
                   &v.U_B, &v.U_C, &v.U_AB, &v.U_BC, &v.U_CA, &v.U_0, &v.harmonics, &v.thd);
    return v;
}

TEST(ElectricalVoltages, FourWireWithHarmonics) {
    const Voltages v = evaluate(distorted_phase(kN, kFs, 230, 50, 0), distorted_phase(kN, kFs, 230, 50, -120),
                                distorted_phase(kN, kFs, 230, 50, 120), true);
    // 230 * sqrt(1 + 0.04^2 + 0.03^2); line: fundamental and fifth times sqrt(3), the third cancels.
    EXPECT_NEAR(v.U_A, 230.0 * std::sqrt(1.0025), 1e-9);
    EXPECT_NEAR(v.U_B, v.U_A, 1e-9);
    EXPECT_NEAR(v.U_AB, 230.0 * std::sqrt(3.0) * std::sqrt(1.0 + 0.03 * 0.03), 1e-9);
    EXPECT_NEAR(v.U_CA, v.U_AB, 1e-9);
    EXPECT_NEAR(v.U_0, 230.0 * 0.04, 1e-9);  // the thirds are in phase
    EXPECT_NEAR(v.thd.THD_U_A, 5.0, 1e-3);
    EXPECT_NEAR(v.thd.THD_U_C, 5.0, 1e-3);
    EXPECT_EQ(v.harmonics.harm_freq_a_size, 40);
    EXPECT_NEAR(v.harmonics.harm_freq_a[0], 50.0, 1e-6);
}

TEST(ElectricalVoltages, ThreeWireGivesPhaseVoltages) {
    const Voltages v =
        evaluate(sine(kN, kFs, 400, 50, 30), sine(kN, kFs, 400, 50, -90), sine(kN, kFs, 400, 50, 150), false);
    EXPECT_NEAR(v.U_AB, 400.0, 1e-9);
    EXPECT_NEAR(v.U_A, 400.0 / std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(v.U_0, 0.0, 1e-9);
}

TEST(ElectricalVoltages, DistortionOutsideTheWindowIsNaN) {
    // 55 Hz: no distortion, the record is still filled.
    const Voltages off = evaluate(distorted_phase(kN, kFs, 230, 55, 0), distorted_phase(kN, kFs, 230, 55, -120),
                                  distorted_phase(kN, kFs, 230, 55, 120), true);
    EXPECT_TRUE(std::isnan(off.thd.THD_U_A));
    EXPECT_TRUE(std::isnan(off.thd.THD_U_C));
    EXPECT_NEAR(off.U_A, 230.0 * std::sqrt(1.0025), 1e-6);
    EXPECT_NEAR(off.harmonics.harm_freq_b[0], 55.0, 1e-3);

    // One phase at 49.5 Hz: only that phase is not evaluated.
    const Voltages one = evaluate(distorted_phase(kN, kFs, 230, 49.5, 0), distorted_phase(kN, kFs, 230, 50, -120),
                                  distorted_phase(kN, kFs, 230, 50, 120), true);
    EXPECT_TRUE(std::isnan(one.thd.THD_U_A));
    EXPECT_NEAR(one.thd.THD_U_B, 5.0, 1e-3);
}

TEST(ElectricalVoltages, WindowEdgesAreExcluded) {
    struct8_T h{};
    const double r[3] = {-20.0, -20.0, -20.0};  // 10 %
    struct Case {
        double f_a, f_b, f_c;
        bool control;
        bool a, b;
    };
    const Case cases[] = {
        {49.6, 50.0, 50.0, false, false, true}, {50.4, 50.0, 50.0, false, false, true},
        {49.61, 50.0, 50.0, false, true, true}, {10.5, 59.9, 30.0, true, true, true},
        {60.0, 30.0, 30.0, true, false, true},  {rtNaN, 50.0, 50.0, false, false, false},
    };
    const std::int32_t control[2] = {1, 17};
    for (const auto& c : cases) {
        h.harm_freq_a[0] = c.f_a;
        h.harm_freq_b[0] = c.f_b;
        h.harm_freq_c[0] = c.f_c;
        double thd[3];
        distortion_percent(r, h, c.control ? "frequency_control" : "frequency_fixed", c.control ? control : kFixed,
                           thd);
        EXPECT_EQ(!std::isnan(thd[0]), c.a) << c.f_a;
        EXPECT_EQ(!std::isnan(thd[1]), c.b) << c.f_a;
        if (c.b) {
            EXPECT_NEAR(thd[1], 10.0, 1e-12);
        }
    }
}

}  // namespace
