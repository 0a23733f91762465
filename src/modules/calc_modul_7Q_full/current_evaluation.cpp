/*
 * Evaluates the three phase currents of one record: RMS per phase, a combined current built from
 * the three rows, bearing bands on that combined current, harmonic tables and percent distortion
 * per phase, and on 500 Hz records the broken-rotor-bar test. calc_modul_i and b_calc_modul_i
 * differ only in the Member they hand to evaluate_currents. The option word is decoded once into
 * texts that pick the bearing-band method and the distortion window. The sideband test runs as a
 * chain: supply_estimate gives f_s and s, sideband_levels measures the line and its two slip
 * sidebands on the analytic signal, broken_rotor_bar_level grades them, and broken_rotor_bar_test
 * writes the grade into status20.
 */
#include "modules/calc_modul_7Q_full/current_evaluation.h"

#include <algorithm>
#include <cmath>

#include "modules/calc_modul_7Q_full/bearing_bands.h"
#include "modules/calc_modul_7Q_full/harmonic_distortion.h"
#include "modules/calc_modul_7Q_full/option_word.h"
#include "modules/calc_modul_7Q_full/sample_rows.h"
#include "modules/calc_modul_7Q_full/zoom_peak.h"
#include "numeric/fft/fft.h"
#include "numeric/motor_estimator/motor_estimator.h"
#include "numeric/stats/stats.h"

namespace calc_modul_7Q_full_ns {
namespace {

// Finding code written into status20[0]; status20[10] then carries its level, 1 or 2.
constexpr std::uint32_t kBrokenRotorBar = 4;

// One member of the evaluation: record rate, harmonic count and whether
// the motor estimate and the sideband test run.
struct Member {
    // Also sets the sample interval 1/fs that the sideband test reads, e.g. 500 Hz gives 0.002 s.
    double fs;
    double nharm;
    bool sideband_test;
};

// Strongest value of the zoom DFT of z within 0.2 Hz of f.
creal_T strongest_near(const coder::array<creal_T, 2>& z, double dt, double f,
                       const numeric::TransformContext& context) {
    // The zoom grid runs from f - 0.2 to f + 0.2 Hz in 0.002 Hz steps, e.g. f = 50 searches 49.8
    // ... 50.2 Hz; the value count of z goes in as the last argument.
    return strongest_zoom_value(z, dt, f - 0.2, 0.002, f + 0.2, static_cast<double>(z.numel()), context);
}

// RMS of the phase the option word names as missing, from the other two.
void replace_missing_rms(std::uint32_t option_word, double* I_A, double* I_B, double* I_C) {
    // With this bit set, the RMS measured on the channel named missing is kept as it is.
    if ((option_word & kKeepMissingRmsBit) != 0) return;
    // The missing phase takes the mean of the other two RMS values, e.g. I_B = 10 and I_C = 12
    // give I_A = 11.
    switch (missing_phase(option_word)) {
        case MissingPhase::a: *I_A = (*I_B + *I_C) / 2.0; break;
        case MissingPhase::b: *I_B = (*I_A + *I_C) / 2.0; break;
        case MissingPhase::c: *I_C = (*I_A + *I_B) / 2.0; break;
        case MissingPhase::none: break;
    }
}

// RMS values go to locals first and reach I_A, I_B and I_C only at the end; every other output is
// written on each call, bands as values or all NaN and status20 at least cleared.
void evaluate_currents(const Member& member, const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                       const coder::array<double, 2>& c, double N, double p2, double power, double D, double d,
                       double n, double phi, std::uint32_t option_word, double* I_A, double* I_B, double* I_C,
                       struct4_T* thd, struct7_T* bands, std::uint32_t status20[20], struct8_T* harmonics,
                       numeric::Mains mains, const numeric::TransformContext& context) {
    // Each buffer fits the longest text its field can take ("real" 4, "three" 5,
    // "mode_bpf_envspectrum" 20, "frequency_control" 17); the texts have no terminator, their
    // sizes hold {1, length}.
    char source[4], wiring[5], band_method[20], drive_mode[17];
    std::int32_t source_size[2], wiring_size[2], band_method_size[2], drive_mode_size[2];
    config_function_612_1(option_word, source, source_size, wiring, wiring_size, band_method, band_method_size,
                          drive_mode, drive_mode_size);

    // The sum of squares is divided by N, not by the row length: a sum of 400 with N = 100 gives
    // an RMS of 2.
    double rms_a = rms(a, N);
    double rms_b = rms(b, N);
    double rms_c = rms(c, N);
    // Only the RMS values are replaced; the rows themselves stay, so the combined current and the
    // harmonic tables still use the measured missing channel.
    replace_missing_rms(option_word, &rms_a, &rms_b, &rms_c);

    coder::array<double, 2> x;
    combined_current(a, b, c, x);

    // When the bit is set, all four band amplitudes become NaN.
    if ((option_word & kNoBearingBandsBit) == 0) {
        bearing_bands(x, N, band_method, band_method_size, D, d, n, phi, member.fs, &bands->amp_bpfo, &bands->amp_bpfi,
                      &bands->amp_ftf, &bands->amp_bsf, mains, context);
    } else {
        *bands = {rtNaN, rtNaN, rtNaN, rtNaN};
    }

    double r[3];
    // The harmonic tables must be filled first: distortion_percent reads their first frequency
    // entries as the fundamentals.
    phase_harmonics(a, b, c, member.fs, member.nharm, harmonics, r);
    double percent[3];
    distortion_percent(r, *harmonics, drive_mode, drive_mode_size, percent, mains);
    thd->THD_I_A = percent[0];
    thd->THD_I_B = percent[1];
    thd->THD_I_C = percent[2];

    // Cleared on every call, so a record without a finding, or a 10 kHz member that skips the
    // test, reports 0 in all 20 entries.
    std::fill(status20, status20 + 20, 0u);
    if (member.sideband_test) {
        broken_rotor_bar_test(x, supply_estimate(x, p2, power, mains, context), 1.0 / member.fs, status20, context);
    }

    *I_A = rms_a;
    *I_B = rms_b;
    *I_C = rms_c;
}

}  // namespace

// A larger level means a weaker sideband: |S0| = 100 |S| gives 10 log10(100) = 20 dB.
double sideband_level(const creal_T& S0, const creal_T& S) {
    const creal_T ratio = numeric::complex_divide(S0, S);
    return 10.0 * std::log10(numeric::rt_hypotd_snf(ratio.re, ratio.im));
}

// For example, levels 40 and 50 give 1, while 25 and 60 give 2 because one level below 30 is
// enough.
std::uint32_t broken_rotor_bar_level(double L_lower, double L_upper) {
    if (L_lower < 30.0 || L_upper < 30.0) return 2;
    if (L_lower < 45.0 || L_upper < 45.0) return 1;
    return 0;
}

SupplyEstimate supply_estimate(const coder::array<double, 2>& x, double p2, double power, numeric::Mains mains,
                               const numeric::TransformContext& context) {
    // Only f_s and s are kept from the estimator; the other outputs are discarded. The 0, 0 start
    // fails the f_s > 0 check in broken_rotor_bar_test.
    SupplyEstimate estimate{0.0, 0.0};
    double amplitude, rotor, rpm, torque, weak_line;
    numeric::coder::cal_param_ad_par(x, power, p2, static_cast<double>(samples_of(x)), 0u,
                                     numeric::coder::LowSupplyRule::keep, &estimate.f_s, &amplitude, &rotor,
                                     &estimate.s, &rpm, &torque, &weak_line, mains, context);
    return estimate;
}

void sideband_levels(const coder::array<double, 2>& x, double f_s, double s, double dt, double* L_lower,
                     double* L_upper, const numeric::TransformContext& context) {
    coder::array<creal_T, 2> z;
    numeric::coder::hilbert(x, z, context);
    // Sidebands lie at (1 - 2s) f_s and (1 + 2s) f_s: f_s = 50 Hz with s = 0.03 searches near 47
    // Hz and 53 Hz.
    const creal_T S0 = strongest_near(z, dt, f_s, context);
    *L_lower = sideband_level(S0, strongest_near(z, dt, f_s * (1.0 - (s + s)), context));
    *L_upper = sideband_level(S0, strongest_near(z, dt, f_s * ((s + s) + 1.0), context));
}

void broken_rotor_bar_test(const coder::array<double, 2>& x, const SupplyEstimate& estimate, double dt,
                           std::uint32_t status20[20], const numeric::TransformContext& context) {
    // Rejects NaN, infinite, zero or negative f_s and a non-finite s before any transform is
    // taken.
    if (!(std::isfinite(estimate.f_s) && estimate.f_s > 0.0 && std::isfinite(estimate.s))) return;
    double L_lower, L_upper;
    sideband_levels(x, estimate.f_s, estimate.s, dt, &L_lower, &L_upper, context);
    const std::uint32_t level = broken_rotor_bar_level(L_lower, L_upper);
    // A level of 0 leaves status20 as evaluate_currents cleared it.
    if (level == 0) return;
    status20[0] = kBrokenRotorBar;
    status20[10] = level;
}

void combined_current(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                      const coder::array<double, 2>& c, coder::array<double, 2>& x) {
    // A one-sample row repeats across the others: lengths 1000, 1 and 998 give 998 samples.
    const std::int32_t n = paired_length(paired_length(samples_of(a), samples_of(b)), samples_of(c));
    x.set_size(1, n);
    for (std::int32_t i = 0; i < n; ++i) {
        const double ai = paired(a, i);
        // Computes (2a - b - c) / 3, e.g. a = 1 and b = c = -0.5 give 1.
        x[i] = ((ai + ai) - (paired(c, i) + paired(b, i))) / 3.0;
    }
}

void calc_modul_i(const coder::array<double, 2>& a, const coder::array<double, 2>& b, const coder::array<double, 2>& c,
                  double N, double p2, double power, double D, double d, double n, double phi,
                  std::uint32_t option_word, double* I_A, double* I_B, double* I_C, struct4_T* thd, struct7_T* bands,
                  std::uint32_t status20[20], struct8_T* harmonics, numeric::Mains mains,
                  const numeric::TransformContext& context) {
    // 500 Hz records: 5 harmonics, with the sideband test.
    evaluate_currents({500.0, 5.0, true}, a, b, c, N, p2, power, D, d, n, phi, option_word, I_A, I_B, I_C, thd, bands,
                      status20, harmonics, mains, context);
}

void b_calc_modul_i(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                    const coder::array<double, 2>& c, double N, double p2, double power, double D, double d, double n,
                    double phi, std::uint32_t option_word, double* I_A, double* I_B, double* I_C, struct4_T* thd,
                    struct7_T* bands, std::uint32_t status20[20], struct8_T* harmonics, numeric::Mains mains,
                    const numeric::TransformContext& context) {
    // 10,000 Hz records: 40 harmonics, no sideband test.
    evaluate_currents({10000.0, 40.0, false}, a, b, c, N, p2, power, D, d, n, phi, option_word, I_A, I_B, I_C, thd,
                      bands, status20, harmonics, mains, context);
}

}  // namespace calc_modul_7Q_full_ns
