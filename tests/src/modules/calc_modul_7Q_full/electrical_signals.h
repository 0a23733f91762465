// Synthetic records of the electrical module tests: sums of cosines sampled
// from t = 0, and a call of the whole module with its outputs kept.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "modules/calc_modul_7Q_full/calc_modul_7Q_full.h"

namespace electrical_test {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2 = 1.4142135623730951;

// One cosine: peak amplitude, frequency (Hz) and phase (rad).
struct Tone {
    double amplitude;
    double frequency;
    double phase;
};

inline coder::array<double, 2> tones(std::int32_t n, double fs, const std::vector<Tone>& parts) {
    coder::array<double, 2> x;
    x.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        const double t = k / fs;
        double v = 0.0;
        for (const auto& p : parts) v += p.amplitude * std::cos(2.0 * kPi * p.frequency * t + p.phase);
        x[k] = v;
    }
    return x;
}

inline double radians(double degrees) { return degrees * kPi / 180.0; }

// Phase voltage of RMS `rms` at f with 4 % third and 3 % fifth harmonic
// (harmonics of the same phase sequence: h times the phase angle).
inline coder::array<double, 2> distorted_phase(std::int32_t n, double fs, double rms, double f, double degrees) {
    const double A = rms * kSqrt2;
    const double phi = radians(degrees);
    return tones(n, fs, {{A, f, phi}, {0.04 * A, 3.0 * f, 3.0 * phi}, {0.03 * A, 5.0 * f, 5.0 * phi}});
}

inline coder::array<double, 2> sine(std::int32_t n, double fs, double rms, double f, double degrees) {
    return tones(n, fs, {{rms * kSqrt2, f, radians(degrees)}});
}

// Every output of one module call.
struct ModuleRun {
    double U_A, U_B, U_C, U_AB, U_BC, U_CA, U_0;
    calc_modul_7Q_full_ns::struct3_T currents;
    calc_modul_7Q_full_ns::struct4_T current_thd;
    calc_modul_7Q_full_ns::struct5_T voltage_thd;
    calc_modul_7Q_full_ns::struct6_T power;
    calc_modul_7Q_full_ns::struct7_T bands;
    calc_modul_7Q_full_ns::struct8_T voltage_harmonics;
    calc_modul_7Q_full_ns::struct8_T current_harmonics;
    std::uint32_t status20[20];
    std::uint32_t module_fault;
    std::uint32_t module_status_bits;
};

// Simulated data (samples in V and A, option bit 0x10000000) of phase
// voltages (wiring "four", 0x1): every ku 1, rk and rn 0 unless a test sets
// them; N the length of the first row.
struct ModuleCall {
    coder::array<double, 2> rows[6];
    double kind = 21.0;
    std::uint32_t option = 0x10000001u;
    double N = -1.0;  // -1: the length of the first row
    calc_modul_7Q_full_ns::struct1_T bearing{50.0, 10.0, 8.0, 0.0};
    calc_modul_7Q_full_ns::struct2_T motor{1.0, 50.0, 3000.0, 5500.0};
    // Amplifier codes, channel factors and range codes, channels in the
    // order of the rows.
    double rk[6] = {0, 0, 0, 0, 0, 0};
    double ku[6] = {1, 1, 1, 1, 1, 1};
    calc_modul_7Q_full_ns::struct0_T rn{0, 0, 0, 0, 0, 0};
    double zoom_method = 0;  // 0: the direct zoom-DFT sums

    ModuleRun run() const {
        ModuleRun r{};
        const double n = N < 0.0 ? static_cast<double>(rows[0].numel()) : N;
        calc_modul_7Q_full_ns::calc_modul_7Q_full(
            rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rk[0], rk[1], rk[2], ku[0], ku[1], ku[2], rk[3],
            rk[4], rk[5], ku[3], ku[4], ku[5], &rn, n, &bearing, &motor, kind, option, zoom_method, &r.U_A, &r.U_B,
            &r.U_C, &r.U_AB, &r.U_BC, &r.U_CA, &r.U_0, &r.currents, &r.current_thd, &r.voltage_thd, &r.power, &r.bands,
            &r.voltage_harmonics, &r.current_harmonics, r.status20, &r.module_fault, &r.module_status_bits);
        return r;
    }
};

// A balanced feeder: 230 V phases with 4 % third and 3 % fifth harmonic and
// 10 A currents lagging 20 degrees, n samples at fs, fundamental f.
inline ModuleCall balanced_feeder(std::int32_t n, double fs, double f = 50) {
    ModuleCall call;
    const double angles[3] = {0, -120, 120};
    for (int p = 0; p < 3; ++p) {
        call.rows[p] = distorted_phase(n, fs, 230, f, angles[p]);
        call.rows[3 + p] = sine(n, fs, 10, f, angles[p] - 20);
    }
    return call;
}

}  // namespace electrical_test
