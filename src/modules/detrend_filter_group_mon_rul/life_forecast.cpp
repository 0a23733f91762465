#include "modules/detrend_filter_group_mon_rul/life_forecast.h"

#include <cmath>

#include "numeric/numeric.h"

namespace detrend_filter_group_mon_rul_ns {

namespace {

namespace prognosis = numeric::prognosis;

// The standard normal's 90 % quantile.
constexpr double kZ90 = 1.2815515655446004;
// The spread of the rise's logarithm at the onset: the first indicators
// above the threshold lie within a factor of about 1.6 of the margin.
constexpr double kOnsetRiseSpread = 0.5;
// The baseline's spread counts as this many observations of the noise
// beside the residuals of the rise.
constexpr double kNoisePriorCount = 2.0;
// The samples' share of what made the forecast below which the prior made
// it, and above which the fit did.
constexpr double kPriorShare = 0.1;
constexpr double kFitShare = 0.9;

// The indicators above the threshold from the onset on: times since the
// onset's, the logarithm of the rise above the level, and its weight (the
// square of the rise: the logarithm of additive noise varies as its
// inverse).
struct RisePoints {
    coder::array<double, 1> x, y, w;
};

RisePoints rise_points(const coder::array<double, 1>& indicator, const coder::array<double, 1>& times,
                       std::int32_t onset, const Baseline& baseline) {
    RisePoints p;
    const std::int32_t n = indicator.size(0);
    std::int32_t count = 0;
    for (std::int32_t k = onset; k < n; ++k)
        if (indicator[k] > baseline.threshold) ++count;
    p.x.set_size(count);
    p.y.set_size(count);
    p.w.set_size(count);
    std::int32_t j = 0;
    for (std::int32_t k = onset; k < n; ++k) {
        if (!(indicator[k] > baseline.threshold)) continue;
        const double rise = indicator[k] - baseline.level;
        p.x[j] = times[k] - times[onset];
        p.y[j] = std::log(rise);
        p.w[j] = rise * rise;
        ++j;
    }
    return p;
}

// The noise of the indicator: its variance, the baseline's spread squared
// pooled with the weighted residuals of the least-squares line (from
// three points), times the window, since neighbouring indicators share all
// but one of their samples and n of them hold about n / kIndicatorWindow
// independent ones; and the share of it that the baseline's spread does
// not explain (0 where the line fits its samples as closely as the
// baseline's noise allows, near 1 where it misses them: a rise that has
// levelled off).
struct Noise {
    double variance = 0.0;
    double unexplained = 0.0;
};

Noise noise_of(const RisePoints& p, const Baseline& baseline) {
    const double prior = baseline.spread * baseline.spread;
    const std::int32_t count = p.x.size(0);
    double pooled = prior;
    if (count >= 3) {
        const prognosis::LineBelief line = prognosis::log_linear_posterior({}, p.x, p.y, p.w, prior);
        if (!std::isnan(line.rate)) {
            double squares = 0.0;
            for (std::int32_t k = 0; k < count; ++k) {
                const double r = p.y[k] - (line.intercept + line.rate * p.x[k]);
                squares += p.w[k] * r * r;
            }
            pooled = (kNoisePriorCount * prior + squares) / (kNoisePriorCount + static_cast<double>(count));
        }
    }
    return {static_cast<double>(kIndicatorWindow) * pooled, std::fmax(1.0 - prior / pooled, 0.0)};
}

// The prior of the rise at the onset: one margin above the level, and a
// rate that reaches the alarm at the median residual life of a unit that
// has survived to the onset, its spread such that the rate's 90 % quantile
// reaches it at the 10 % residual life. No rate prior without a life
// distribution or with an alarm within the margin.
prognosis::LinePrior rise_prior(const Baseline& baseline, double alarm, double onset_age, double scale, double shape) {
    prognosis::LinePrior prior;
    const double margin = baseline.threshold - baseline.level;
    prior.intercept = std::log(margin);
    prior.precision_intercept = 1.0 / (kOnsetRiseSpread * kOnsetRiseSpread);
    const double distance = std::log((alarm - baseline.level) / margin);
    const double median = prognosis::weibull_residual_quantile(0.5, onset_age, scale, shape);
    const double early = prognosis::weibull_residual_quantile(kBandLow, onset_age, scale, shape);
    if (!(distance > 0.0) || !(median > 0.0) || !(early > 0.0)) return prior;
    prior.rate = distance / median;
    const double spread = (distance / early - prior.rate) / kZ90;
    if (spread > 0.0 && std::isfinite(spread)) prior.precision_rate = 1.0 / (spread * spread);
    return prior;
}

// The stored values of a forecast that stands: see LifeForecast.
LifeForecast with_values(LifeForecast life, double newest, double alarm) {
    life.at_early = newest;
    life.at_remaining = alarm;
    life.at_late = alarm + (alarm - newest);
    return life;
}

// A band end: beyond the horizon (NaN) it stops there.
double band_end(double seconds, double horizon) { return std::isnan(seconds) ? horizon : std::fmin(seconds, horizon); }

LifeForecast after_onset(LifeForecast life, const coder::array<double, 1>& indicator,
                         const coder::array<double, 1>& times, const coder::array<double, 1>& t, double alarm,
                         double horizon, const LifeSettings& settings, double scale) {
    const std::int32_t n = t.size(0);
    const Baseline& baseline = life.baseline;
    const RisePoints points = rise_points(indicator, times, life.onset, baseline);
    const double onset_age = settings.age + (times[life.onset] - t[0]);
    const prognosis::LinePrior prior = rise_prior(baseline, alarm, onset_age, scale, settings.shape);
    const Noise noise = noise_of(points, baseline);
    const prognosis::LineBelief belief =
        prognosis::log_linear_posterior(prior, points.x, points.y, points.w, noise.variance);
    if (std::isnan(belief.rate)) return life;

    life.evidence = prior.precision_rate > 0.0 ? std::fmax(1.0 - belief.var_rate * prior.precision_rate, 0.0) : 1.0;
    // Seconds since the onset's indicator of the newest sample, and the
    // line's target.
    const double from = t[n - 1] - times[life.onset];
    const double target = std::log(alarm - baseline.level);
    // With a life distribution the unit's life ends at the first of the
    // rise's end and the life's, the life's hazard counting as much as the
    // samples leave unexplained: the share of the rate they do not know, or
    // the share of their noise the line does not explain. A line that fits
    // a known rate is the whole forecast; a rise that has levelled off gets
    // about the life left to a unit of its age without one.
    const prognosis::LifeAtAge at_age{settings.age + (t[n - 1] - t[0]), scale, settings.shape,
                                      std::fmax(1.0 - life.evidence, noise.unexplained)};
    const bool with_life = std::isfinite(scale);
    const auto ahead = [&](double p) {
        return with_life ? prognosis::ended_quantile(belief, target, from, at_age, p, horizon)
                         : prognosis::reaching_quantile(belief, target, p, from, from + horizon) - from;
    };
    life.remaining = ahead(settings.quantile);
    if (std::isnan(life.remaining)) return life;
    if (with_life) {
        // The rise's end alone, beyond the horizon when NaN.
        const double by_rise =
            prognosis::reaching_quantile(belief, target, settings.quantile, from, from + horizon) - from;
        life.rise_share = std::isnan(by_rise) ? 0.0 : by_rise > 0.0 ? life.remaining / by_rise : 1.0;
    }
    // What the samples made of the forecast: their share of the rate, of
    // the rise's share of the end.
    const double samples_share = life.evidence * life.rise_share;
    life.part = samples_share < kPriorShare ? LifePart::prior
                : samples_share > kFitShare ? LifePart::fit
                                            : LifePart::blend;
    life.early = band_end(ahead(kBandLow), horizon);
    life.late = band_end(ahead(kBandHigh), horizon);
    return with_values(life, indicator[n - 1], alarm);
}

}  // namespace

LifeForecast life_forecast(const coder::array<double, 1>& values, const coder::array<double, 1>& t, double alarm,
                           double horizon, const LifeSettings& settings) {
    LifeForecast life;
    const std::int32_t n = values.size(0);
    if (n == 0 || t.size(0) != n || !(horizon > 0.0 && std::isfinite(horizon))) return life;
    coder::array<double, 1> indicator;
    coder::array<double, 1> times;
    health_indicator(values, t, indicator, times);
    life.baseline = baseline_of(values);
    life.onset = onset_of(indicator, life.baseline.threshold);
    const double scale =
        settings.typical_life > 0.0 ? prognosis::weibull_scale_of_mean(settings.typical_life, settings.shape) : rtNaN;
    if (life.onset >= 0 && alarm > life.baseline.level)
        return after_onset(life, indicator, times, t, alarm, horizon, settings, scale);

    const double in_service = settings.age + (t[n - 1] - t[0]);
    const auto residual = [&](double p) {
        return prognosis::weibull_residual_quantile(p, in_service, scale, settings.shape);
    };
    life.remaining = residual(settings.quantile);
    if (!(life.remaining <= horizon)) {
        life.remaining = rtNaN;
        return life;
    }
    life.part = LifePart::prior;
    life.early = band_end(residual(kBandLow), horizon);
    life.late = band_end(residual(kBandHigh), horizon);
    return with_values(life, indicator[n - 1], alarm);
}

}  // namespace detrend_filter_group_mon_rul_ns
