// The health indicator of a stored value and its onset of degradation: the
// value smoothed by a trailing median, so that single records do not move
// it, compared with a baseline learnt from the value's first samples.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace detrend_filter_group_mon_rul_ns {

// Samples in one indicator window: up to four outliers among nine leave
// the median alone.
inline constexpr std::int32_t kIndicatorWindow = 9;
// The first stretch of history the baseline is learnt from.
inline constexpr std::int32_t kBaselineSamples = 60;
// The onset threshold lies this many spreads above the baseline level.
inline constexpr double kOnsetSpreads = 4.0;
// Indicators in a row above the threshold that make an onset, and at or
// below it that end one.
inline constexpr std::int32_t kOnsetSamples = 5;

// The healthy level of a value, its spread and the onset threshold
// (level + kOnsetSpreads spreads).
struct Baseline {
    double level = rtNaN;
    double spread = rtNaN;
    double threshold = rtNaN;
};

// indicator_k = the median of the values of the window ending at sample k
// (kIndicatorWindow samples, fewer at the start); times_k = the middle time
// of that window (the mean of the two middle times for an even count), so
// that the indicator of a steady rise does not lag behind it. t holds as
// many times as values, non-decreasing.
void health_indicator(const coder::array<double, 1>& values, const coder::array<double, 1>& t,
                      coder::array<double, 1>& indicator, coder::array<double, 1>& times);

// From the first kBaselineSamples values: the median as the level and 1.4826
// times the median absolute deviation from it as the spread (that of normal
// noise), at least 1 % of the level's size. All NaN for fewer values.
Baseline baseline_of(const coder::array<double, 1>& values);

// 0-based index of the onset: the first indicator of the stretch above the
// threshold that the newest indicator belongs to, once kOnsetSamples in a
// row lie above it; the stretch ends after kOnsetSamples in a row at or
// below it. Only indicators past the baseline's samples count. -1 when the
// value is healthy (no stretch, or a NaN threshold).
std::int32_t onset_of(const coder::array<double, 1>& indicator, double threshold);

}  // namespace detrend_filter_group_mon_rul_ns
