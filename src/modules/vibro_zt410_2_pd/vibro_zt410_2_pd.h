// The vibration module of the LIS344-based first sensor model: three axes
// at 2000 Hz and a magnet channel at 500 Hz.
#pragma once

#include <cstdint>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_zt410_2_pd_ns {
using d_table = numeric::coder::d_table_3;
}  // namespace vibro_zt410_2_pd_ns

using struct0_T = vibro_common::XyzValues;

// The bearing geometry in this module's field order.
struct struct1_T {
    double D;    // pitch diameter
    double d;    // rolling-element diameter
    double phi;  // contact angle, rad
    double n;    // rolling elements
};
using struct3_T = vibro_common::BearingResult;
using struct4_T = vibro_common::RotorLines;

// magnet (1 x Lm) and x, y, z (1 x Lv) are raw counts; their NaN samples are
// set to 0 in place. g_del the divisor of each axis, ku the gain divisor,
// POWER and P2 from the motor record, CONFIG the option word, level_gate the
// running-level gate in mm/s (0: the built-in 1.2 mm/s), supply_hz the mains
// frequency (60: 60 Hz mains, any other value 50 Hz); the outputs after
// them.
// bearing_method 3 (the caller's setting) measures the bearing lines on the
// prewhitened envelope, any other value on the envelope of the 2000 Hz
// band. The bearing result carries the lines' prominences beside their
// amplitudes.
// zoom_method 2 computes every zoom-DFT grid by the chirp-z transform (the
// same values up to rounding), 3 the same and every other transform by the
// mixed-radix transform; 0, 1 or any other value by the direct sum.
void vibro_zt410_2_pd(coder::array<double, 2>& magnet, coder::array<double, 2>& x, coder::array<double, 2>& y,
                      coder::array<double, 2>& z, double Lv, double Lm, const struct0_T* g_del, double ku, double POWER,
                      double P2, const struct1_T* bearing, std::uint32_t CONFIG, double level_gate, double supply_hz,
                      double bearing_method, double zoom_method, vibro_zt410_2_pd_ns::d_table* table,
                      struct3_T* bearing_result, double* FREAL, double* Amp_Freal, double* FRM, double* SAD,
                      double* SPEED, struct4_T* AFRM_X, struct4_T* AFRM_Y, struct4_T* AFRM_Z, struct0_T* IMBALANCE,
                      double side_lines_1[4], double side_lines_2[4], std::uint32_t* module_fault,
                      std::uint32_t* module_status_bits);

void vibro_zt410_2_pd_initialize();
void vibro_zt410_2_pd_terminate();
