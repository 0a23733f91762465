/*
 * Fits the exponential degradation model by weighted linear least squares on the logarithm of each
 * indicator's rise above the baseline level, then solves the fitted line for the alarm level. Sums
 * collects the weighted moments of the normal equations. Two passes over the same points (those
 * above the threshold from the onset on) give first the intercept and rate, then the weighted
 * residual variance behind their covariance.
 */
#include "modules/detrend_filter_group_mon_rul/degradation_fit.h"

#include <cmath>

namespace detrend_filter_group_mon_rul_ns {
namespace {

// Weighted sums of the points (x, y) with weights w.
struct Sums {
    // Running moments: w is the sum of weights, x, xx, y and xy the weighted sums of x, x², y and
    // x·y; count counts points, not weight.
    double w = 0.0, x = 0.0, xx = 0.0, y = 0.0, xy = 0.0;
    std::int32_t count = 0;

    void add(double weight, double xi, double yi) {
        w += weight;
        x += weight * xi;
        xx += weight * xi * xi;
        y += weight * yi;
        xy += weight * xi * yi;
        ++count;
    }
};

}  // namespace

// Fitted times count back from the newest indicator, so at(0) is the model at the newest
// indicator's time.
double DegradationFit::at(double seconds) const { return level + std::exp(intercept + rate * seconds); }

DegradationFit fit_degradation(const coder::array<double, 1>& indicator, const coder::array<double, 1>& times,
                               std::int32_t onset, const Baseline& baseline, double alarm) {
    DegradationFit fit;
    const std::int32_t n = indicator.size(0);
    if (onset < 0 || onset >= n || !(alarm > baseline.level)) return fit;
    const double margin = baseline.threshold - baseline.level;
    // The rise must reach kEvidenceRise margins: e.g. level 1 and threshold 1.2 need a newest
    // indicator of at least 2. A NaN indicator fails the negated test too.
    if (!(indicator[n - 1] - baseline.level >= kEvidenceRise * margin)) return fit;
    const double newest = times[n - 1];
    const double tau = newest - times[onset];
    // tau divides every x below, so an onset at the newest indicator's own time gives no fit.
    if (!(tau > 0.0)) return fit;

    Sums s;
    for (std::int32_t k = onset; k < n; ++k) {
        if (!(indicator[k] > baseline.threshold)) continue;
        const double rise = indicator[k] - baseline.level;
        // x is at most 0, so the time weight exp(x / tau) is 1 at the newest indicator and e^-1 at
        // the onset.
        const double x = times[k] - newest;
        s.add(std::exp(x / tau) * rise * rise, x, std::log(rise));
    }
    if (s.count < kFewestFitted) return fit;
    const double det = s.w * s.xx - s.x * s.x;
    if (!(det > 0.0)) return fit;
    // Cramer's rule on the 2 x 2 normal equations; a is the fitted log-rise at the newest
    // indicator, b the rate.
    const double a = (s.xx * s.y - s.x * s.xy) / det;
    const double b = (s.w * s.xy - s.x * s.y) / det;

    double squares = 0.0;
    for (std::int32_t k = onset; k < n; ++k) {
        if (!(indicator[k] > baseline.threshold)) continue;
        const double rise = indicator[k] - baseline.level;
        const double x = times[k] - newest;
        const double r = std::log(rise) - (a + b * x);
        squares += std::exp(x / tau) * rise * rise * r * r;
    }
    // count is at least kFewestFitted here, so the divisor (points less the two fitted parameters)
    // is at least 6.
    const double sigma2 = squares / static_cast<double>(s.count - 2);
    const double var_a = sigma2 * s.xx / det;
    const double var_b = sigma2 * s.w / det;
    const double cov_ab = -sigma2 * s.x / det;
    // A NaN or non-positive rate fails this test too.
    if (!(b > kBandDeviations * std::sqrt(var_b))) return fit;

    const double target = std::log(alarm - baseline.level);
    // Solves a + b·x = log(alarm - level): e.g. a = 0, b = 0.001 per second and a rise to the
    // alarm of e give 1000 s.
    const double crossing = (target - a) / b;
    // da and db are the derivatives of the crossing by a and by b, the weights of the first-order
    // variance.
    const double da = -1.0 / b;
    const double db = -(target - a) / (b * b);
    const double variance = da * da * var_a + 2.0 * da * db * cov_ab + db * db * var_b;
    if (!std::isfinite(crossing) || std::isnan(variance)) return fit;

    fit.holds = true;
    fit.intercept = a;
    fit.rate = b;
    fit.crossing = crossing;
    fit.crossing_sd = std::sqrt(std::fmax(variance, 0.0));  // rounding may leave it a little below 0
    fit.newest_time = newest;
    fit.level = baseline.level;
    return fit;
}

}  // namespace detrend_filter_group_mon_rul_ns
