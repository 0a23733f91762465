// The electrical diagnostic module: three voltage and three current
// waveforms of one motor feeder in, RMS voltages and currents, harmonic
// distortion, power by wattmeter scheme, current-signature bearing bands, a
// broken-rotor-bar finding and status words out. Raises nothing: a value it
// does not compute is NaN. Keeps no work memory between calls; any number
// of threads may run it at once.
#pragma once

#include <cstdint>

#include "modules/calc_modul_7Q_full/calc_modul_7Q_full_types.h"
#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

// motor->f_nom is the supply frequency the bands assume (60: 60 Hz mains,
// any other value 50 Hz). kind 4: voltages at 500 Hz; 8: currents at
// 500 Hz; 21: voltages, currents and power at 10,000 Hz; any other kind (also one that is not a finite
// 32-bit number) computes nothing. The rows are evaluated only when all six
// hold the same number n >= 1 of samples and 1 <= trunc(N) <= n; otherwise
// only the status words are formed. zoom_method 2 computes every zoom-DFT
// grid by the chirp-z transform (the same values up to rounding), 3 the same
// and every other transform by the mixed-radix transform; 0, 1 or any other
// value by the direct sum.
void calc_modul_7Q_full(const coder::array<double, 2>& ua, const coder::array<double, 2>& ub,
                        const coder::array<double, 2>& uc, const coder::array<double, 2>& ia,
                        const coder::array<double, 2>& ib, const coder::array<double, 2>& ic, double rk_ua,
                        double rk_ub, double rk_uc, double ku_ua, double ku_ub, double ku_uc, double rk_ia,
                        double rk_ib, double rk_ic, double ku_ia, double ku_ib, double ku_ic, const struct0_T* rn,
                        double N, const struct1_T* bearing, const struct2_T* motor, double kind,
                        std::uint32_t option_word, double zoom_method, double* U_A, double* U_B, double* U_C,
                        double* U_AB, double* U_BC, double* U_CA, double* U_0, struct3_T* currents,
                        struct4_T* current_thd, struct5_T* voltage_thd, struct6_T* power, struct7_T* bearing_bands,
                        struct8_T* voltage_harmonics, struct8_T* current_harmonics, std::uint32_t status20[20],
                        std::uint32_t* module_fault, std::uint32_t* module_status_bits);

void calc_modul_7Q_full_initialize();
void calc_modul_7Q_full_terminate();

}  // namespace calc_modul_7Q_full_ns
