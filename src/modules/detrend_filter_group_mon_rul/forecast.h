// Remaining-life forecast of one regime: the selected values resampled on a
// ten-minute grid, a cubic fitted to them, extended by the horizon, and
// searched for the upward crossing of the threshold.
#pragma once

#include "modules/detrend_filter_group_mon_rul/detrend_filter_group_mon_rul.h"
#include "numeric/numeric.h"

namespace detrend_filter_group_mon_rul_ns {

// Forecast times from a, in steps of d, up to b (seconds). Empty when the
// steps lead away from b, when d is 0 or when the points would not fit a
// 32-bit count; one NaN for a NaN bound or step.
void forecast_grid(double a, double d, double b, coder::array<double, 2>& F);

// points, y: the c >= 2 selected samples as time points and values;
// last_time: seconds from the first selected sample to the last. p, mu
// receive the cubic fitted on the grid (NaN when the grid has fewer than two
// points); rul_days and forecast are set only when the fitted trend crosses
// `limit` upward within the forecast grid. A grid of fewer than two points
// has no step and gives no crossing.
void forecast_crossing(const numeric::coder::datetime& points, const coder::array<double, 1>& y, double last_time,
                       double horizon, double limit, double p[4], double mu[2], double* rul_days, struct0_T* forecast);

}  // namespace detrend_filter_group_mon_rul_ns
