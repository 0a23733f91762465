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
// POWER and P2 from the motor record, CONFIG the option word; the outputs
// after them. The bearing lines are measured on the envelope of the
// 2000 Hz band.
// It evaluates with the settings' defaults (vibro_common/vibration_settings.h):
// a caller with settings calls the shared evaluation (zt410_core.h). The
// bearing result carries the lines' prominences beside their amplitudes.
void vibro_zt410_2_pd(coder::array<double, 2>& magnet, coder::array<double, 2>& x, coder::array<double, 2>& y,
                      coder::array<double, 2>& z, double Lv, double Lm, const struct0_T* g_del, double ku, double POWER,
                      double P2, const struct1_T* bearing, std::uint32_t CONFIG, vibro_zt410_2_pd_ns::d_table* table,
                      struct3_T* bearing_result, double* FREAL, double* Amp_Freal, double* FRM, double* SAD,
                      double* SPEED, struct4_T* AFRM_X, struct4_T* AFRM_Y, struct4_T* AFRM_Z, struct0_T* IMBALANCE,
                      double side_lines_1[4], double side_lines_2[4], std::uint32_t* module_fault,
                      std::uint32_t* module_status_bits);

void vibro_zt410_2_pd_initialize();
void vibro_zt410_2_pd_terminate();
