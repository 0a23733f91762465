// The degradation model of a value past its onset: the indicator's rise
// above the baseline level grows exponentially in time,
//   indicator(s) = level + exp(intercept + rate * (s - s_newest)),
// fitted by weighted least squares to the logarithm of the rise, and
// extrapolated to the alarm level with the uncertainty of the crossing.
#pragma once

#include <cstdint>

#include "modules/detrend_filter_group_mon_rul/health_indicator.h"
#include "numeric/common.h"

namespace detrend_filter_group_mon_rul_ns {

// The least evidence for a forecast: this many indicators above the
// threshold since the onset, and a newest indicator this many times as far
// above the level as the threshold (a rise that short of it says little
// about its rate).
inline constexpr std::int32_t kFewestFitted = 8;
inline constexpr double kEvidenceRise = 5.0;
// The rate must exceed this many of its standard deviations, and the band
// of the crossing reaches as far on either side of it.
inline constexpr double kBandDeviations = 2.0;

struct DegradationFit {
    bool holds = false;  // the evidence suffices and the value rises
    double intercept = rtNaN;
    double rate = rtNaN;         // per second
    double crossing = rtNaN;     // seconds from the newest indicator to the alarm
    double crossing_sd = rtNaN;  // its standard deviation, seconds
    double newest_time = rtNaN;  // the newest indicator's time
    double level = rtNaN;

    // The model's indicator at `seconds` after the newest indicator.
    double at(double seconds) const;
};

// The fit over the indicators from `onset` (0-based) on that lie above the
// baseline's threshold, at their times. Each point weighs
// exp(-(s_newest - s) / tau) * rise^2: recent points more (tau = the time
// since the onset), and a rise near the level less, whose logarithm the
// noise moves most (the weights of a logarithm fitted to additive noise).
// The crossing's deviation comes from the weighted residuals through the
// first-order propagation of the intercept's and the rate's covariance.
// holds is false without the evidence above, for an alarm not above the
// level, or for a rate not clearly positive.
DegradationFit fit_degradation(const coder::array<double, 1>& indicator, const coder::array<double, 1>& times,
                               std::int32_t onset, const Baseline& baseline, double alarm);

}  // namespace detrend_filter_group_mon_rul_ns
