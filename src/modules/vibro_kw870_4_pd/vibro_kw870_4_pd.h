// The three-axis vibration module of the third sensor model.
#pragma once

#include <cstdint>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_kw870_4_pd_ns {

using d_table = numeric::coder::d_table_3;
using struct1_T = vibro_common::BearingResult;
using struct2_T = vibro_common::RotorLines;
using struct3_T = vibro_common::XyzValues;

// Samples of X, Y, Z (1 x N each, read only; micro-g) at fd Hz, p pole
// pairs, the bearing geometry d, D, phi, n, the three velocity limits and
// the option word; the outputs after them.
// It evaluates with the settings' defaults (vibro_common/vibration_settings.h):
// a caller with settings calls the shared evaluation (axis_spine.h). The
// bearing result carries the lines' prominences beside their amplitudes.
void vibro_kw870_4_pd(const coder::array<double, 2>& x, const coder::array<double, 2>& y,
                      const coder::array<double, 2>& z, double N, double fd, double p, double d, double D, double phi,
                      double n, const double* limits, std::uint32_t CONFIG, d_table* table, struct1_T* bearing_result,
                      double* FRM, struct2_T* AFRM_X, struct2_T* AFRM_Y, struct2_T* AFRM_Z, struct3_T* IMBALANCE,
                      std::uint32_t defect_status[20], std::uint32_t* module_fault, std::uint32_t* module_status_bits);

void vibro_kw870_4_pd_initialize();
void vibro_kw870_4_pd_terminate();

}  // namespace vibro_kw870_4_pd_ns
