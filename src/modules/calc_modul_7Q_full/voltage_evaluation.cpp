/*
 * Computes the phase and line RMS voltages as the wiring text directs, a zero-sequence voltage and
 * the percent harmonic distortion of each phase. With "three" the rows are line-to-line voltages
 * and phase values follow by dividing by sqrt 3; with "four" the rows are phase voltages and line
 * values come from sample-by-sample differences. Any other wiring text leaves all six at 0.
 * calc_modul_v and b_calc_modul_v differ only in the sampling rate and harmonic count they pass.
 */
#include "modules/calc_modul_7Q_full/voltage_evaluation.h"

#include "modules/calc_modul_7Q_full/harmonic_distortion.h"
#include "modules/calc_modul_7Q_full/option_word.h"
#include "modules/calc_modul_7Q_full/sample_rows.h"

namespace calc_modul_7Q_full_ns {
namespace {

// sqrt 3, the ratio of line to phase voltage in a balanced system.
constexpr double kSqrt3 = 1.7320508075688772;

// RMS of x - y sample by sample.
double rms_of_difference(const coder::array<double, 2>& x, const coder::array<double, 2>& y, double N) {
    // One-sample rows repeat, as in paired_length: a = 5 alone against b = 1, 3 gives 4, 2.
    return rms(paired_length(samples_of(x), samples_of(y)), N,
               [&](std::int32_t i) { return paired(x, i) - paired(y, i); });
}

}  // namespace

void evaluate_voltages(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                       const coder::array<double, 2>& c, double N, const char* wiring,
                       const std::int32_t wiring_size[2], const char* drive_mode, const std::int32_t drive_mode_size[2],
                       double fs, double nharm, double* U_A, double* U_B, double* U_C, double* U_AB, double* U_BC,
                       double* U_CA, double* U_0, struct8_T* harmonics, struct5_T* thd, numeric::Mains mains) {
    *U_A = *U_B = *U_C = *U_AB = *U_BC = *U_CA = 0.0;
    // Line voltages of 400 give phase voltages of 400 / 1.732 = 230.9.
    if (text_is(wiring, wiring_size, "three")) {
        *U_AB = rms(a, N);
        *U_BC = rms(b, N);
        *U_CA = rms(c, N);
        *U_A = *U_AB / kSqrt3;
        *U_B = *U_BC / kSqrt3;
        *U_C = *U_CA / kSqrt3;
    } else if (text_is(wiring, wiring_size, "four")) {
        *U_A = rms(a, N);
        *U_B = rms(b, N);
        *U_C = rms(c, N);
        *U_AB = rms_of_difference(a, b, N);
        *U_BC = rms_of_difference(b, c, N);
        *U_CA = rms_of_difference(c, a, N);
    }
    // U_0 is one third of the RMS of a + b + c; balanced sinusoids cancel to 0.
    const std::int32_t n = paired_length(paired_length(samples_of(a), samples_of(b)), samples_of(c));
    *U_0 = rms(n, N, [&](std::int32_t i) { return (paired(a, i) + paired(b, i)) + paired(c, i); }) * 0.3333333333333333;

    double r[3];
    // Fills the harmonic tables that distortion_percent reads next.
    phase_harmonics(a, b, c, fs, nharm, harmonics, r);
    double percent[3];
    distortion_percent(r, *harmonics, drive_mode, drive_mode_size, percent, mains);
    thd->THD_U_A = percent[0];
    thd->THD_U_B = percent[1];
    thd->THD_U_C = percent[2];
}

void calc_modul_v(const coder::array<double, 2>& a, const coder::array<double, 2>& b, const coder::array<double, 2>& c,
                  double N, const char* wiring, const std::int32_t wiring_size[2], const char* drive_mode,
                  const std::int32_t drive_mode_size[2], double* U_A, double* U_B, double* U_C, double* U_AB,
                  double* U_BC, double* U_CA, double* U_0, struct8_T* harmonics, struct5_T* thd, numeric::Mains mains) {
    // 500 Hz records with 5 harmonics.
    evaluate_voltages(a, b, c, N, wiring, wiring_size, drive_mode, drive_mode_size, 500.0, 5.0, U_A, U_B, U_C, U_AB,
                      U_BC, U_CA, U_0, harmonics, thd, mains);
}

void b_calc_modul_v(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                    const coder::array<double, 2>& c, double N, const char* wiring, const std::int32_t wiring_size[2],
                    const char* drive_mode, const std::int32_t drive_mode_size[2], double* U_A, double* U_B,
                    double* U_C, double* U_AB, double* U_BC, double* U_CA, double* U_0, struct8_T* harmonics,
                    struct5_T* thd, numeric::Mains mains) {
    // 10,000 Hz records with 40 harmonics.
    evaluate_voltages(a, b, c, N, wiring, wiring_size, drive_mode, drive_mode_size, 10000.0, 40.0, U_A, U_B, U_C, U_AB,
                      U_BC, U_CA, U_0, harmonics, thd, mains);
}

}  // namespace calc_modul_7Q_full_ns
