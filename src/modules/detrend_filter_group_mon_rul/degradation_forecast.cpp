/*
 * Chains the health-indicator steps into one forecast: indicator and its times, the baseline from
 * the raw values, the onset, then the degradation fit when an onset exists. Without a fit that
 * holds it falls back on the typical life, and both paths pass through within, which drops any
 * forecast beyond the horizon.
 */
#include "modules/detrend_filter_group_mon_rul/degradation_forecast.h"

#include <cmath>

namespace detrend_filter_group_mon_rul_ns {

namespace {

// No forecast when the remaining time lies beyond the horizon (or is none).
RemainingLife within(RemainingLife life, double horizon) {
    // Written negated so that a NaN remaining time, the default, also ends as none.
    if (!(life.remaining <= horizon)) life.basis = ForecastBasis::none;
    return life;
}

}  // namespace

RemainingLife degradation_forecast(const coder::array<double, 1>& values, const coder::array<double, 1>& t,
                                   double alarm, double horizon, double typical_life, double age) {
    RemainingLife life;
    const std::int32_t n = values.size(0);
    if (n == 0 || t.size(0) != n) return life;
    coder::array<double, 1> indicator;
    coder::array<double, 1> times;
    health_indicator(values, t, indicator, times);
    life.baseline = baseline_of(values);
    life.onset = onset_of(indicator, life.baseline.threshold);

    if (life.onset >= 0) {
        const DegradationFit fit = fit_degradation(indicator, times, life.onset, life.baseline, alarm);
        if (fit.holds) {
            // The model counts from the newest indicator, which stands
            // half a window before the newest sample.
            const double behind = t[n - 1] - fit.newest_time;
            const double crossing = fit.crossing - behind;
            const double band = kBandDeviations * fit.crossing_sd;
            life.basis = ForecastBasis::degradation;
            life.remaining = std::fmax(crossing, 0.0);
            life.early = std::fmax(crossing - band, 0.0);
            // Only late is clipped to the horizon; a remaining time past it makes within drop the
            // whole forecast.
            life.late = std::fmin(std::fmax(crossing + band, 0.0), horizon);
            // at counts from the newest indicator, so each time after the newest sample is moved
            // back by behind.
            life.at_early = fit.at(life.early + behind);
            life.at_remaining = fit.at(life.remaining + behind);
            life.at_late = fit.at(life.late + behind);
            return within(life, horizon);
        }
    }
    if (typical_life > 0.0) {
        // E.g. age 1e6 s, history 2e5 s and typical life 1e6 s leave a negative difference, so the
        // floor of 1e5 s applies.
        const double in_service = age + (t[n - 1] - t[0]);
        life.basis = ForecastBasis::typical_life;
        life.remaining = std::fmax(typical_life - in_service, kTypicalLifeFloor * typical_life);
        life.at_remaining = alarm;
    }
    return within(life, horizon);
}

}  // namespace detrend_filter_group_mon_rul_ns
