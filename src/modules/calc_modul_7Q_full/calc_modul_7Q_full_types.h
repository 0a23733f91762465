// Records of the electrical module: inputs (range codes, bearing, motor),
// outputs (currents, distortion, power, bearing bands, harmonic tables) and
// the channel status record of the input stage.
#pragma once

#include <cstdint>

namespace calc_modul_7Q_full_ns {

// Range code "rn" of each channel.
struct struct0_T {
    double rn_ua;
    double rn_ub;
    double rn_uc;
    double rn_ia;
    double rn_ib;
    double rn_ic;
};

// Bearing geometry: pitch diameter, rolling-element diameter, number of
// rolling elements, contact angle in radians.
struct struct1_T {
    double D;
    double d;
    double n;
    double phi;
};

// Motor: pole pairs, nominal supply frequency (60: 60 Hz mains, any other
// value 50 Hz), rated speed, rated power.
struct struct2_T {
    double p2;
    double f_nom;
    double speed;
    double power;
};

// RMS phase currents, A.
struct struct3_T {
    double I_A;
    double I_B;
    double I_C;
};

// Current harmonic distortion, %.
struct struct4_T {
    double THD_I_A;
    double THD_I_B;
    double THD_I_C;
};

// Voltage harmonic distortion, %.
struct struct5_T {
    double THD_U_A;
    double THD_U_B;
    double THD_U_C;
};

// Active (W), reactive (var) and apparent (VA) power: totals and phases.
struct struct6_T {
    double P;
    double P_a;
    double P_b;
    double P_c;
    double Q;
    double Q_a;
    double Q_b;
    double Q_c;
    double S;
    double S_a;
    double S_b;
    double S_c;
};

// Current-signature amplitudes at the bearing defect frequencies.
struct struct7_T {
    double amp_bpfo;
    double amp_bpfi;
    double amp_ftf;
    double amp_bsf;
};

// Harmonic powers (dB) and frequencies (Hz) of the three phases, entry 0
// the fundamental; each table with its count of valid entries.
struct struct8_T {
    double harm_pow_a[40];
    std::int32_t harm_pow_a_size;
    double harm_freq_a[40];
    std::int32_t harm_freq_a_size;
    double harm_pow_b[40];
    std::int32_t harm_pow_b_size;
    double harm_freq_b[40];
    std::int32_t harm_freq_b_size;
    double harm_pow_c[40];
    std::int32_t harm_pow_c_size;
    double harm_freq_c[40];
    std::int32_t harm_freq_c_size;
};

// Channel status of the input stage, channels in the order U a, U b, U c,
// I a, I b, I c: samples exactly 0, and windows of 32 zero samples.
struct struct_T {
    double zero_count[6];
    double zero_run_count[6];
};

}  // namespace calc_modul_7Q_full_ns
