// The electrical module on 60 Hz mains (the motor record's nominal supply
// frequency 60): voltages, currents, distortion and power of a 60 Hz feeder
// with 5th and 7th harmonics, the bearing bands at the defect frequencies of
// a 30 Hz rotor, and the motor estimate of a 60 Hz current.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "electrical_signals.h"
#include "modules/calc_modul_7Q_full/bearing_bands.h"
#include "modules/calc_modul_7Q_full/current_evaluation.h"
#include "modules/calc_modul_7Q_full/harmonic_distortion.h"

namespace {

using namespace electrical_test;
using namespace calc_modul_7Q_full_ns;

constexpr std::int32_t kN = 10000;  // one second: 60 whole periods
constexpr double kFs = 10000.0;
constexpr double kDegrees = kPi / 180.0;

// Harmonic h of a phase at angle phi turns at h phi (the same sequence as
// the fundamental).
struct Harmonic {
    int order;
    double share;  // of the fundamental's amplitude
};
constexpr Harmonic kVoltageHarmonics[] = {{5, 0.04}, {7, 0.03}};
constexpr Harmonic kCurrentHarmonics[] = {{5, 0.05}, {7, 0.02}};

template <std::size_t H>
coder::array<double, 2> phase(double rms, double degrees, const Harmonic (&harmonics)[H]) {
    const double A = rms * kSqrt2;
    const double phi = radians(degrees);
    std::vector<Tone> parts{{A, 60.0, phi}};
    for (const Harmonic& h : harmonics) parts.push_back({h.share * A, h.order * 60.0, h.order * phi});
    return tones(kN, kFs, parts);
}

// 230 V phases and 10 A currents lagging 20 degrees, both with their 5th and
// 7th harmonics, at 10 kHz; the motor record says 60 Hz.
ModuleCall sixty_hertz_feeder(std::uint32_t scheme) {
    ModuleCall call;
    const double angles[3] = {0, -120, 120};
    for (int p = 0; p < 3; ++p) {
        call.rows[p] = phase(230, angles[p], kVoltageHarmonics);
        call.rows[3 + p] = phase(10, angles[p] - 20, kCurrentHarmonics);
    }
    call.option |= scheme << 16;
    call.motor.f_nom = 60.0;
    return call;
}

double rms_with(double rms, const Harmonic (&harmonics)[2]) {
    double sum = 1.0;
    for (const Harmonic& h : harmonics) sum += h.share * h.share;
    return rms * std::sqrt(sum);
}

TEST(ElectricalSupply, SixtyHertzFeederWithFifthAndSeventhHarmonics) {
    const ModuleRun r = sixty_hertz_feeder(1).run();
    const double U = rms_with(230, kVoltageHarmonics);
    const double I = rms_with(10, kCurrentHarmonics);
    EXPECT_NEAR(r.U_A, U, 1e-9);
    EXPECT_NEAR(r.U_C, U, 1e-9);
    EXPECT_NEAR(r.currents.I_B, I, 1e-9);
    // Line voltages: every order here is sqrt(3) times its phase value.
    EXPECT_NEAR(r.U_AB, std::sqrt(3.0) * U, 1e-9);
    EXPECT_NEAR(r.U_0, 0.0, 1e-9);
    EXPECT_NEAR(r.voltage_thd.THD_U_A, 100.0 * std::hypot(0.04, 0.03), 1e-3);
    EXPECT_NEAR(r.voltage_thd.THD_U_B, 100.0 * std::hypot(0.04, 0.03), 1e-3);
    EXPECT_NEAR(r.current_thd.THD_I_C, 100.0 * std::hypot(0.05, 0.02), 1e-3);
    EXPECT_NEAR(r.voltage_harmonics.harm_freq_a[0], 60.0, 1e-6);
    EXPECT_NEAR(r.voltage_harmonics.harm_freq_a[4], 300.0, 1e-6);
    EXPECT_NEAR(r.voltage_harmonics.harm_freq_a[6], 420.0, 1e-6);

    // Three wattmeters: each order h contributes U_h I_h cos(20 h degrees).
    double P_phase = 0.0;
    P_phase += 230.0 * 10.0 * std::cos(20 * kDegrees);
    for (int k = 0; k < 2; ++k) {
        const Harmonic& u = kVoltageHarmonics[k];
        P_phase += (u.share * 230.0) * (kCurrentHarmonics[k].share * 10.0) * std::cos(20 * u.order * kDegrees);
    }
    const double S_phase = U * I;
    EXPECT_NEAR(r.power.P, 3 * P_phase, 0.01);
    EXPECT_NEAR(r.power.S, 3 * S_phase, 0.02);
    EXPECT_NEAR(r.power.Q, 3 * std::sqrt(S_phase * S_phase - P_phase * P_phase), 0.01);
    EXPECT_EQ(r.module_fault, 0u);
}

// The same feeder with the motor record at 50 Hz: its fundamental lies
// outside the 50 Hz distortion window, so no distortion is given.
TEST(ElectricalSupply, SixtyHertzFeederOnFiftyHertzMainsHasNoDistortion) {
    ModuleCall call = sixty_hertz_feeder(1);
    call.motor.f_nom = 50.0;
    const ModuleRun r = call.run();
    EXPECT_TRUE(std::isnan(r.voltage_thd.THD_U_A));
    EXPECT_TRUE(std::isnan(r.current_thd.THD_I_A));
    EXPECT_NEAR(r.U_A, rms_with(230, kVoltageHarmonics), 1e-9);
}

TEST(ElectricalSupply, DistortionWindowOnSixtyHertzMains) {
    struct8_T h{};
    const double r[3] = {-20.0, -20.0, -20.0};  // 10 %
    const std::int32_t fixed[2] = {1, 15};
    const double edges[][3] = {{59.52, 60.0, 60.0}, {60.48, 60.0, 60.0}, {59.53, 60.0, 60.0}, {60.47, 60.0, 60.0}};
    const bool evaluated[] = {false, false, true, true};
    for (int k = 0; k < 4; ++k) {
        h.harm_freq_a[0] = edges[k][0];
        h.harm_freq_b[0] = edges[k][1];
        h.harm_freq_c[0] = edges[k][2];
        double thd[3];
        distortion_percent(r, h, "frequency_fixed", fixed, thd, numeric::Mains::hz60);
        EXPECT_EQ(!std::isnan(thd[0]), evaluated[k]) << edges[k][0];
        EXPECT_NEAR(thd[1], 10.0, 1e-12);
    }
}

TEST(ElectricalSupply, BearingBandsOfAThirtyHertzRotor) {
    const DefectFrequencies f = defect_frequencies(50, 10, 8, 0, numeric::Mains::hz60);
    EXPECT_DOUBLE_EQ(f.bpfi, 144.0);
    EXPECT_DOUBLE_EQ(f.bpfo, 96.0);
    EXPECT_DOUBLE_EQ(f.ftf, 12.0);
    EXPECT_DOUBLE_EQ(f.bsf, 72.0);  // the ball spin of a 30 Hz rotor

    const std::int32_t zoom[2] = {1, 19};
    const std::int32_t envelope[2] = {1, 20};
    double o, i, c, b;
    // 193 whole periods of 96.5 Hz (a grid point of the 96 Hz band) in 2 s.
    const std::int32_t n = 20000;
    b_mcsa_bpfio(tones(n, 10000.0, {{2.0, 96.5, 0.4}}), n, "mode_bpf_filter_cor", zoom, 50, 10, 8, 0, &o, &i, &c, &b,
                 numeric::Mains::hz60);
    EXPECT_NEAR(o, 2.0 * n, 1e-6 * n);
    EXPECT_LT(i, 0.01 * n);
    // 2 A at 3125 Hz, 30 % modulated at 96 Hz: envelope line 0.6 A at 96 Hz.
    b_mcsa_bpfio(tones(10000, 10000.0, {{2.0, 3125.0, 0.0}, {0.3, 3029.0, 0.0}, {0.3, 3221.0, 0.0}}), 10000,
                 "mode_bpf_envspectrum", envelope, 50, 10, 8, 0, &o, &i, &c, &b, numeric::Mains::hz60);
    EXPECT_NEAR(o, 0.60, 0.01);
    EXPECT_LT(i, 0.01);
    EXPECT_LT(c, 0.01);
    EXPECT_LT(b, 0.01);
}

// The current of a one-pole-pair motor on 60 Hz mains with 3 % slip: supply
// line, slip sidebands and a pair at (1 -+ 2s) f.
TEST(ElectricalSupply, MotorEstimateOfASixtyHertzCurrent) {
    const double f = 60.0, slip = 0.03, line = 100.0;
    const double rotor = (1.0 - slip) * f;
    const coder::array<double, 2> x = tones(5000, 500.0,
                                            {{line, f, 0.2},
                                             {0.05 * line, f - rotor, 0.0},
                                             {0.05 * line, f + rotor, 0.0},
                                             {0.1 * line, (1.0 - 2.0 * slip) * f, 0.5},
                                             {0.1 * line, (1.0 + 2.0 * slip) * f, -0.5}});
    const SupplyEstimate sixty = supply_estimate(x, 1.0, 5500.0, numeric::Mains::hz60);
    EXPECT_NEAR(sixty.f_s, 60.0, 0.002);
    EXPECT_NEAR(sixty.s, slip, 0.0001);
    const SupplyEstimate fifty = supply_estimate(x, 1.0, 5500.0);
    EXPECT_EQ(fifty.f_s, 0.0);
}

}  // namespace
