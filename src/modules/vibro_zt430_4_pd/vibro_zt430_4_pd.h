// The three-axis vibration module of the ADS131-based second sensor model.
#pragma once

#include <cstdint>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_zt430_4_pd_ns {

using d_table = numeric::coder::d_table_3;
using struct0_T = vibro_common::BearingGeometry;  // d, D, phi, n
using struct1_T = vibro_common::XyzValues;
using struct3_T = vibro_common::BearingResult;
using struct4_T = vibro_common::RotorLines;

// Raw 24-bit counts of X, Y, Z (1 x N each, read only) at fd Hz, p pole
// pairs, sensitivities g_del in mV/g, the three velocity limits, the option
// word, the running-level gate in mm/s (0: the built-in 0.6 mm/s) and the
// mains frequency supply_hz (60: 60 Hz mains, any other value 50 Hz); the
// outputs after them.
// bearing_method (1 zoom DFT, 2 envelope, 3 prewhitened envelope) and
// rotor_search (1: the converter-fed search by the shaft's whole family,
// within shaft_min_hz ... shaft_max_hz where they are above 0) are the
// caller's settings; 0 or any other value keeps the option word's choice.
// Without a convincing shaft that search gives rotor frequency 0 and the
// status bit 0x200000.
// The bearing result carries the lines' prominences beside their amplitudes.
// zoom_method 2 computes every zoom-DFT grid by the chirp-z transform (the
// same values up to rounding), 3 the same and every other transform by the
// mixed-radix transform; 0, 1 or any other value by the direct sum.
void vibro_zt430_4_pd(const coder::array<double, 2>& x, const coder::array<double, 2>& y,
                      const coder::array<double, 2>& z, double N, double fd, double p, const struct0_T* bearing,
                      const struct1_T* g_del, const double* limits, std::uint32_t CONFIG, double level_gate,
                      double supply_hz, double bearing_method, double rotor_search, double shaft_min_hz,
                      double shaft_max_hz, double zoom_method, d_table* table, struct3_T* bearing_result, double* FRM,
                      struct4_T* AFRM_X, struct4_T* AFRM_Y, struct4_T* AFRM_Z, struct1_T* IMBALANCE,
                      std::uint32_t defect_status[20], std::uint32_t* module_fault, std::uint32_t* module_status_bits);

void vibro_zt430_4_pd_initialize();
void vibro_zt430_4_pd_terminate();

}  // namespace vibro_zt430_4_pd_ns
