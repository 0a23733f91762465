// Voltage evaluation of one feeder: phase, line and zero-sequence RMS
// voltages, harmonic tables and harmonic distortion per phase.
#pragma once

#include <cstdint>

#include "modules/calc_modul_7Q_full/calc_modul_7Q_full_types.h"
#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

// a, b, c are phase voltages for the wiring "four" and line voltages AB,
// BC, CA for "three". N divides every mean square. fs and nharm: sampling
// rate and harmonic count of the distortion; `mains` places its window.
void evaluate_voltages(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                       const coder::array<double, 2>& c, double N, const char* wiring,
                       const std::int32_t wiring_size[2], const char* drive_mode, const std::int32_t drive_mode_size[2],
                       double fs, double nharm, double* U_A, double* U_B, double* U_C, double* U_AB, double* U_BC,
                       double* U_CA, double* U_0, struct8_T* harmonics, struct5_T* thd, numeric::Mains mains);

// Records of 500 Hz (5 harmonics) and of 10,000 Hz (40 harmonics).
void calc_modul_v(const coder::array<double, 2>& a, const coder::array<double, 2>& b, const coder::array<double, 2>& c,
                  double N, const char* wiring, const std::int32_t wiring_size[2], const char* drive_mode,
                  const std::int32_t drive_mode_size[2], double* U_A, double* U_B, double* U_C, double* U_AB,
                  double* U_BC, double* U_CA, double* U_0, struct8_T* harmonics, struct5_T* thd,
                  numeric::Mains mains = numeric::Mains::hz50);
void b_calc_modul_v(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                    const coder::array<double, 2>& c, double N, const char* wiring, const std::int32_t wiring_size[2],
                    const char* drive_mode, const std::int32_t drive_mode_size[2], double* U_A, double* U_B,
                    double* U_C, double* U_AB, double* U_BC, double* U_CA, double* U_0, struct8_T* harmonics,
                    struct5_T* thd, numeric::Mains mains = numeric::Mains::hz50);

}  // namespace calc_modul_7Q_full_ns
