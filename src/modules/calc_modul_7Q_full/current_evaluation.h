// Current evaluation of one feeder: RMS phase currents with the rule for a
// missing phase, harmonic tables and distortion, the current-signature
// bearing bands and, for 500 Hz records, the broken-rotor-bar test on the
// slip sidebands of the supply line.
#pragma once

#include <cstdint>

#include "modules/calc_modul_7Q_full/calc_modul_7Q_full_types.h"
#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

// Level (dB) of the supply line S0 over a sideband S: 10 log10 |S0 / S|.
double sideband_level(const creal_T& S0, const creal_T& S);

// Level of the broken-rotor-bar finding: 2 when either level is below 30,
// else 1 when either is below 45, else 0 (NaN levels never count).
std::uint32_t broken_rotor_bar_level(double L_lower, double L_upper);

// Supply frequency f_s (Hz) and slip s of the motor estimate on the
// combined current x read at 500 Hz, for p2 pole pairs on `mains`. Here and
// below `context` chooses how the zoom-DFT grids and transforms are computed.
struct SupplyEstimate {
    double f_s;
    double s;
};
SupplyEstimate supply_estimate(const coder::array<double, 2>& x, double p2, double power,
                               numeric::Mains mains = numeric::Mains::hz50,
                               const numeric::TransformContext& context = {});

// The levels of the sideband test at supply frequency f_s and slip s on the
// analytic signal of x (sample interval dt): the strongest zoom-DFT values
// within 0.2 Hz of f_s and of (1 -+ 2s) f_s on a 0.002 Hz grid, the line
// over each sideband.
void sideband_levels(const coder::array<double, 2>& x, double f_s, double s, double dt, double* L_lower,
                     double* L_upper, const numeric::TransformContext& context = {});

// Writes code 4 and its level into status20[0] and status20[10] when the
// sideband test finds a broken rotor bar. A rejected estimate (f_s not a
// positive number, s not finite) finds nothing.
void broken_rotor_bar_test(const coder::array<double, 2>& x, const SupplyEstimate& estimate, double dt,
                           std::uint32_t status20[20], const numeric::TransformContext& context = {});

// Clarke alpha current ((a + a) - (c + b)) / 3, sample by sample.
void combined_current(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                      const coder::array<double, 2>& c, coder::array<double, 2>& x);

// 500 Hz records (with the motor estimate and the sideband test) and
// 10,000 Hz records (the estimator reads its record at 500 Hz, so neither
// runs there and status20 stays 0). `mains` places the distortion window,
// the bearing bands and the estimator's bands.
void calc_modul_i(const coder::array<double, 2>& a, const coder::array<double, 2>& b, const coder::array<double, 2>& c,
                  double N, double p2, double power, double D, double d, double n, double phi,
                  std::uint32_t option_word, double* I_A, double* I_B, double* I_C, struct4_T* thd, struct7_T* bands,
                  std::uint32_t status20[20], struct8_T* harmonics, numeric::Mains mains = numeric::Mains::hz50,
                  const numeric::TransformContext& context = {});
void b_calc_modul_i(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                    const coder::array<double, 2>& c, double N, double p2, double power, double D, double d, double n,
                    double phi, std::uint32_t option_word, double* I_A, double* I_B, double* I_C, struct4_T* thd,
                    struct7_T* bands, std::uint32_t status20[20], struct8_T* harmonics,
                    numeric::Mains mains = numeric::Mains::hz50, const numeric::TransformContext& context = {});

}  // namespace calc_modul_7Q_full_ns
