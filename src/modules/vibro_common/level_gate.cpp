/*
 * Chooses the running-level gate and computes the vibration level from an output table.
 */
#include "modules/vibro_common/level_gate.h"

#include <cmath>

#include "modules/vibro_common/frame.h"

namespace vibro_common {

namespace {
constexpr int kBandRms = 7;  // rms_cf_4 in the velocity sub-table
}

double running_level_gate(double setting, double built_in) {
    // NaN, negative or 0 settings fall back. For example, a setting of 0 gives 0.6 for the axis
    // entries.
    return std::isfinite(setting) && setting > 0.0 ? setting : built_in;
}

template <int A>
double vibration_level(const numeric::coder::d_table_axes<A>& table) {
    double band[A];
    // Every axis's band RMS goes into the sum, with none skipped.
    for (int k = 0; k < A; ++k) band[k] = table.data.velTables[k].data.values[kBandRms];
    return root_sum_square(band, A);
}

template double vibration_level<1>(const numeric::coder::d_table_axes<1>&);
template double vibration_level<2>(const numeric::coder::d_table_axes<2>&);
template double vibration_level<3>(const numeric::coder::d_table_axes<3>&);

}  // namespace vibro_common
