// The degradation forecast of one stored value: its health indicator, the
// onset of degradation against its early baseline, and the remaining time
// until it reaches the alarm level, by the degradation model after the
// onset or by the equipment's typical life before it. Pure function of its
// arguments: no exceptions, no logging, NaN for what cannot be computed.
#pragma once

#include <cstdint>

#include "modules/detrend_filter_group_mon_rul/degradation_fit.h"
#include "modules/detrend_filter_group_mon_rul/health_indicator.h"
#include "numeric/common.h"

namespace detrend_filter_group_mon_rul_ns {

// A healthy value past its typical life is given at least this share of
// the typical life.
inline constexpr double kTypicalLifeFloor = 0.1;

enum class ForecastBasis {
    none,          // no forecast
    typical_life,  // the typical life less the time in service
    degradation,   // the degradation model
};

// All times in seconds after the newest sample.
struct RemainingLife {
    ForecastBasis basis = ForecastBasis::none;
    double remaining = rtNaN;
    // The band of a degradation forecast (remaining ± kBandDeviations
    // deviations, not before the newest sample) and the model's indicator
    // at its ends and at the crossing.
    double early = rtNaN;
    double late = rtNaN;
    double at_early = rtNaN;
    double at_remaining = rtNaN;
    double at_late = rtNaN;
    Baseline baseline;
    std::int32_t onset = -1;  // 0-based sample of the onset; -1 while healthy
};

// values, t: the value's history oldest first, t in seconds since its first
// sample (non-decreasing, as many as values). alarm: the level that ends
// the life. horizon: seconds after the newest sample within which a
// forecast counts. typical_life: the equipment's typical life in seconds
// (0: none); age: its time in service at the first sample, seconds.
// After an onset with a fit that holds, the degradation model decides; the
// crossing may lie before the newest sample, and the remaining time is
// then 0. Otherwise, with a typical life: remaining = typical life - time
// in service, at least kTypicalLifeFloor of the typical life. Otherwise, or
// when the remaining time lies beyond the horizon, no forecast; the band
// ends at the horizon at the latest.
RemainingLife degradation_forecast(const coder::array<double, 1>& values, const coder::array<double, 1>& t,
                                   double alarm, double horizon, double typical_life, double age);

}  // namespace detrend_filter_group_mon_rul_ns
