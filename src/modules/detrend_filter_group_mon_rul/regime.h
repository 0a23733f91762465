// Choice of the operating regime whose samples the trend is fitted to.
#pragma once

#include <cstdint>

#include "numeric/core/coder_array.h"

namespace detrend_filter_group_mon_rul_ns {

// Speed keys at or below this count as standstill: the regime of the newest
// sample is then trusted only when it shows the largest values, and a
// standstill regime gets the plain fit, never a forecast.
inline constexpr double kStandstillKey = 5.0;

// Speed key of a rotor frequency: rounded to the nearest even number,
// halves away from zero.
double speed_key(double frm);

// selected = the 1-based positions, ascending, of the samples of the chosen
// regime (empty when none is chosen); recent_key = the median speed key of
// the last three samples (NaN when one of them is NaN). frm has n >= 3
// entries, values as many.
void select_regime(const coder::array<double, 1>& values, const coder::array<double, 1>& frm,
                   coder::array<std::int32_t, 1>& selected, double* recent_key);

}  // namespace detrend_filter_group_mon_rul_ns
