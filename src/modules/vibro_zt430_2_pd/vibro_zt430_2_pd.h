// The two-axis vibration module of the ADS131-based second sensor model.
#pragma once

#include <cstdint>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_zt430_2_pd_ns {

using d_table = numeric::coder::d_table_2;
using struct0_T = vibro_common::BearingGeometry;  // d, D, phi, n
using struct1_T = vibro_common::XyValues;
using struct3_T = vibro_common::BearingResult;
using struct4_T = vibro_common::RotorLines;

// Raw 24-bit counts of X and Y (1 x N each, read only) at fd Hz, p pole
// pairs, sensitivities g_del in mV/g, the three velocity limits and the
// option word; the outputs after them.
// It evaluates with the settings' defaults (vibro_common/vibration_settings.h):
// a caller with settings calls the shared evaluation (axis_spine.h). The
// bearing result carries the lines' prominences beside their amplitudes.
void vibro_zt430_2_pd(const coder::array<double, 2>& x, const coder::array<double, 2>& y, double N, double fd, double p,
                      const struct0_T* bearing, const struct1_T* g_del, const double* limits, std::uint32_t CONFIG,
                      d_table* table, struct3_T* bearing_result, double* FRM, struct4_T* AFRM_X, struct4_T* AFRM_Y,
                      struct1_T* IMBALANCE, std::uint32_t defect_status[20], std::uint32_t* module_fault,
                      std::uint32_t* module_status_bits);

void vibro_zt430_2_pd_initialize();
void vibro_zt430_2_pd_terminate();

}  // namespace vibro_zt430_2_pd_ns
