// Trend and remaining-life module: the samples of one operating regime
// (grouped by the rotor frequency rounded to an even number) get a cubic
// trend and a monotonicity; when asked for, the trend is extended past the
// last sample to find when it rises through the orange threshold. Pure
// function of its arguments: no exceptions, no logging, NaN for what cannot
// be computed; all work memory belongs to the call.
#pragma once

#include <cstdint>

#include "numeric/core/coder_array.h"

namespace detrend_filter_group_mon_rul_ns {

// Forecast points: times in seconds after the first selected sample and the
// trend there (1 x k each).
struct struct0_T {
    coder::array<double, 2> time;
    coder::array<double, 2> value;
};

// The largest series one call takes.
inline constexpr std::int32_t kMaxSamples = 10000;

// values, frm, t: n samples, oldest first; t in seconds since the oldest
// sample, non-decreasing. horizon: forecast horizon in seconds. limits:
// green, yellow and orange thresholds (only orange is used). options: bit 0
// asks for the forecast.
// trend: 1 x n, NaN for samples outside the chosen regime. monotone: mean
// sign of the smoothed changes, size {1, 1}. rul_days: days from the last
// selected sample to the crossing, NaN without one. forecast: one NaN per
// field without a crossing, 1 x 0 when no forecast point lies within ten
// steps past the crossing. first_selected: 1-based position of the first
// selected sample, 0 when none is.
// Fewer than 3 samples, more than kMaxSamples or inputs of unequal length
// give the defaults (n NaN trend values, NaN monotone and days).
void detrend_filter_group_mon_rul(const coder::array<double, 1>& values, const coder::array<double, 1>& frm,
                                  const coder::array<double, 1>& t, double horizon, const double limits[3],
                                  std::uint32_t options, coder::array<double, 2>& trend, double* monotone,
                                  std::int32_t monotone_size[2], double* rul_days, struct0_T* forecast,
                                  std::int32_t* first_selected);

// Sets the module's initialised flag; the entry calls it on its first call.
void detrend_filter_group_mon_rul_initialize();
// Clears the flag.
void detrend_filter_group_mon_rul_terminate();

}  // namespace detrend_filter_group_mon_rul_ns
