// The vibration module of the IIS3DWB-based first sensor model: three axes
// at fv Hz and three magnet channels at fm Hz, of which only X is read.
#pragma once

#include <cstdint>
#include <string_view>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_zt410_3_pd_ns {

using d_table = numeric::coder::d_table_3;

// The bearing geometry in this module's field order.
struct struct0_T {
    double D;    // pitch diameter
    double d;    // rolling-element diameter
    double phi;  // contact angle, rad
    double n;    // rolling elements
};
using struct2_T = vibro_common::BearingResult;
using struct3_T = vibro_common::RotorLines;
using struct4_T = vibro_common::XyzValues;

// The bearing-band method text of the option word.
std::string_view config_function(std::uint32_t CONFIG);

// magnet_x (1 x Lm) is read only; x, y, z (1 x Lv, raw 16-bit counts) have
// their NaN samples set to 0 in place. The motor estimate needs fm = 500 Hz;
// at any other magnet rate the entry reports a weak supply line.
// It evaluates with the settings' defaults (vibro_common/vibration_settings.h):
// a caller with settings calls the shared evaluation (zt410_core.h). The
// bearing result carries the lines' prominences beside their amplitudes.
void vibro_zt410_3_pd(const coder::array<double, 2>& magnet_x, const coder::array<double, 2>& magnet_y,
                      const coder::array<double, 2>& magnet_z, coder::array<double, 2>& x, coder::array<double, 2>& y,
                      coder::array<double, 2>& z, double Lv, double fv, double Lm, double fm, double POWER, double P2,
                      const struct0_T* bearing, double FS, std::uint32_t CONFIG, d_table* table,
                      struct2_T* bearing_result, double* FREAL, double* Amp_Freal, double* FRM, double* SAD,
                      double* SPEED, struct3_T* AFRM_X, struct3_T* AFRM_Y, struct3_T* AFRM_Z, struct4_T* IMBALANCE,
                      double side_lines_1[4], double side_lines_2[4], std::uint32_t* module_fault,
                      std::uint32_t* module_status_bits);

void vibro_zt410_3_pd_initialize();
void vibro_zt410_3_pd_terminate();

}  // namespace vibro_zt410_3_pd_ns
