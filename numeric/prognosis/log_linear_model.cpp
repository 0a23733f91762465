#include "numeric/prognosis/log_linear_model.h"

#include <cmath>

#include "numeric/prognosis/first_reaching.h"
#include "numeric/prognosis/life_distribution.h"

namespace numeric::prognosis {

namespace {

bool usable_precision(double p) { return std::isfinite(p) && p >= 0.0; }

}  // namespace

LineBelief log_linear_posterior(const LinePrior& prior, const coder::array<double, 1>& x,
                                const coder::array<double, 1>& y, const coder::array<double, 1>& w,
                                double noise_variance) {
    LineBelief belief;
    const std::int32_t n = x.size(0);
    if (y.size(0) != n || w.size(0) != n || !(std::isfinite(noise_variance) && noise_variance > 0.0) ||
        !usable_precision(prior.precision_intercept) || !usable_precision(prior.precision_rate))
        return belief;
    double sw = 0.0, sx = 0.0, sxx = 0.0, sy = 0.0, sxy = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        sw += w[k];
        sx += w[k] * x[k];
        sxx += w[k] * x[k] * x[k];
        sy += w[k] * y[k];
        sxy += w[k] * x[k] * y[k];
    }
    const double paa = prior.precision_intercept + sw / noise_variance;
    const double pab = sx / noise_variance;
    const double pbb = prior.precision_rate + sxx / noise_variance;
    const double ha =
        (prior.precision_intercept > 0.0 ? prior.precision_intercept * prior.intercept : 0.0) + sy / noise_variance;
    const double hb = (prior.precision_rate > 0.0 ? prior.precision_rate * prior.rate : 0.0) + sxy / noise_variance;
    const double det = paa * pbb - pab * pab;
    if (!(det > 0.0) || !std::isfinite(det)) return belief;
    belief.var_intercept = pbb / det;
    belief.covariance = -pab / det;
    belief.var_rate = paa / det;
    belief.intercept = belief.var_intercept * ha + belief.covariance * hb;
    belief.rate = belief.covariance * ha + belief.var_rate * hb;
    if (!std::isfinite(belief.intercept) || !std::isfinite(belief.rate)) return LineBelief{};
    return belief;
}

double reached_probability(const LineBelief& belief, double target, double x) {
    const double mean = belief.intercept + belief.rate * x;
    const double variance = belief.var_intercept + 2.0 * x * belief.covariance + x * x * belief.var_rate;
    if (std::isnan(mean) || std::isnan(variance) || std::isnan(target)) return std::nan("");
    if (!(variance > 0.0)) return mean >= target ? 1.0 : 0.0;
    return normal_cdf((mean - target) / std::sqrt(variance));
}

double reaching_quantile(const LineBelief& belief, double target, double p, double from, double limit) {
    return first_reaching([&](double x) { return reached_probability(belief, target, x); }, p, from, limit);
}

}  // namespace numeric::prognosis
