// The single-axis vibration module of the third sensor model.
#pragma once

#include <cstdint>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_kw_870_2_pd_ns {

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
using struct2_T = vibro_common::BearingResult;
using struct3_T = vibro_common::RotorLines;
using struct4_T = vibro_common::AxisValue;

// Samples of the axis (1 x N, read only; micro-g) at fd Hz, p pole pairs,
// the three velocity limits and the option word; the outputs after them.
// It evaluates with the settings' defaults (vibro_common/vibration_settings.h):
// a caller with settings calls the shared evaluation (axis_spine.h). The
// bearing result carries the lines' prominences beside their amplitudes.
void vibro_kw870_2_pd(const coder::array<double, 2>& x, double N, double fd, double p, const struct0_T* bearing,
                      const double* limits, std::uint32_t CONFIG, coder::d_table* table, struct2_T* bearing_result,
                      double* FRM, struct3_T* AFRM, struct4_T* IMBALANCE, std::uint32_t defect_status[20],
                      std::uint32_t* module_fault, std::uint32_t* module_status_bits);

void vibro_kw870_2_pd_initialize();
void vibro_kw870_2_pd_terminate();

}  // namespace vibro_kw_870_2_pd_ns
