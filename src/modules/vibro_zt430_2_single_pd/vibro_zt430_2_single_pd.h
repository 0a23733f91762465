// The single-axis vibration module of the ADS131-based second sensor model.
#pragma once

#include <cstdint>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_zt430_2_single_pd_ns {

namespace coder {
using ::coder::array;
using d_table = numeric::coder::d_table_1;
}  // namespace coder

// The bearing geometry in this module's field order.
struct struct0_T {
    double D;    // pitch diameter
    double d;    // ball diameter
    double n;    // rolling elements
    double phi;  // contact angle, rad
};
using struct1_T = vibro_common::AxisValue;
using struct3_T = vibro_common::BearingResult;
using struct4_T = vibro_common::RotorLines;

// Raw 24-bit counts of the axis (1 x N, read only; a count of 16,777,215 is
// 0 mV) at fd Hz, p pole pairs, the sensitivity g_del in mV/g, the three
// velocity limits and the option word; the outputs after them.
// It evaluates with the settings' defaults (vibro_common/vibration_settings.h):
// a caller with settings calls the shared evaluation (axis_spine.h). The
// bearing result carries the lines' prominences beside their amplitudes.
void vibro_zt430_2_single_pd(const coder::array<double, 2>& x, double N, double fd, double p, const struct0_T* bearing,
                             const struct1_T* g_del, const double* limits, std::uint32_t CONFIG, coder::d_table* table,
                             struct3_T* bearing_result, double* FRM, struct4_T* AFRM, struct1_T* IMBALANCE,
                             std::uint32_t defect_status[20], std::uint32_t* module_fault,
                             std::uint32_t* module_status_bits);

void vibro_zt430_2_single_pd_initialize();
void vibro_zt430_2_single_pd_terminate();

}  // namespace vibro_zt430_2_single_pd_ns
