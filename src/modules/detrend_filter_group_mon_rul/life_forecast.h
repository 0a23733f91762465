// The life forecast of one stored value (rul_method 3): before the onset of
// degradation the residual life of the equipment's life distribution given
// the time it has survived; after it a Bayesian exponential degradation
// model whose prior that distribution fixes and whose evidence the samples
// since the onset give. The forecast is a lower quantile of the remaining
// life, the band its central 10-90 % interval. Pure function of its
// arguments: no exceptions, no logging, NaN for what cannot be computed.
#pragma once

#include <cstdint>

#include "modules/detrend_filter_group_mon_rul/health_indicator.h"
#include "numeric/common.h"

namespace detrend_filter_group_mon_rul_ns {

// The Weibull shape of rolling-bearing lives where the plant gives none:
// the slope behind the life-modification factor a1 of ISO 281 (the
// reliability of 90 % to 99.95 % lives).
inline constexpr double kDefaultLifeShape = 1.5;
// The quantile of the remaining life forecast where the plant gives none.
// A forecast that comes late costs about four times one that comes as
// early (a run-to-failure against an early stop; the PHM 2012 challenge's
// score weighs the same): under such a cost the best forecast is the
// 1 / (1 + 4) quantile.
inline constexpr double kDefaultLifeQuantile = 0.2;
// The band: the central interval between these quantiles.
inline constexpr double kBandLow = 0.1;
inline constexpr double kBandHigh = 0.9;

enum class LifePart {
    none,   // no forecast
    prior,  // the life distribution (no onset, samples that tell little of the rise, or a life
            // distribution that ends the life well before the rise would)
    blend,  // the life distribution and the samples since the onset together
    fit,    // the samples since the onset
};

struct LifeSettings {
    double typical_life = 0.0;  // the mean life, seconds; 0: none
    double age = 0.0;           // time in service at the first sample, seconds
    double shape = kDefaultLifeShape;
    double quantile = kDefaultLifeQuantile;
};

// All times in seconds after the newest sample.
struct LifeForecast {
    LifePart part = LifePart::none;
    double remaining = rtNaN;  // the quantile of the remaining life
    double early = rtNaN;      // the band's ends
    double late = rtNaN;
    // The values stored with them: the newest indicator at the early end,
    // the alarm at the forecast, and as far above the alarm at the late end
    // as the newest indicator lies below it (a rise through the alarm).
    double at_early = rtNaN;
    double at_remaining = rtNaN;
    double at_late = rtNaN;
    // The samples' share of what is known of the rate of the rise: 0 before
    // the onset, 1 without a typical life.
    double evidence = 0.0;
    // After the onset, the share of the rise's own forecast (the quantile
    // of its end alone) that the forecast keeps, the life distribution
    // ending the life earlier: 1 without a typical life, 0 when the rise
    // alone would not end it within the horizon. The part that made the
    // forecast is that of evidence times this share.
    double rise_share = 1.0;
    Baseline baseline;
    std::int32_t onset = -1;
};

// values, t: the value's history oldest first, t in seconds since its first
// sample (non-decreasing, as many as values). alarm: the level that ends
// the life. horizon: seconds after the newest sample within which a
// forecast counts.
// Before an onset (method 2's indicator, baseline and onset), with a
// typical life: the quantiles of the Weibull residual life at the time in
// service (age + the samples' span). After it: the log-linear model of the
// indicator's rise above the baseline level,
//   ln(indicator - level) = a + b * (time since the onset),
// its prior fixed by the life distribution at the onset (a rise of one
// onset margin then, reaching the alarm at the median residual life, the
// rate's spread so that its 90 % quantile reaches it at the 10 % residual
// life), updated by the indicators above the onset threshold; the forecast
// is the quantile of the first of two independent ends: the line reaching
// ln(alarm - level), and the Weibull residual life at the time in service
// (a rise never leaves more life than a unit of the same age without one
// has). Without a typical life no forecast before the onset, and after it
// the rate is the samples' alone and the line's end the only one. No forecast when the quantile lies beyond the
// horizon; the band's late end stops at the horizon.
LifeForecast life_forecast(const coder::array<double, 1>& values, const coder::array<double, 1>& t, double alarm,
                           double horizon, const LifeSettings& settings);

}  // namespace detrend_filter_group_mon_rul_ns
