#include "numeric/prognosis/life_distribution.h"

#include <cmath>

namespace numeric::prognosis {

namespace {

bool positive(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

double normal_cdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

double weibull_scale_of_mean(double mean, double shape) {
    if (!positive(mean) || !positive(shape)) return std::nan("");
    return mean / std::tgamma(1.0 + 1.0 / shape);
}

double weibull_residual_quantile(double p, double age, double scale, double shape) {
    if (!(p >= 0.0 && p < 1.0) || !(age >= 0.0 && std::isfinite(age)) || !positive(scale) || !positive(shape))
        return std::nan("");
    // The cumulative hazard the unit has used, plus what the quantile adds.
    const double hazard = std::pow(age / scale, shape) - std::log1p(-p);
    const double residual = scale * std::pow(hazard, 1.0 / shape) - age;
    // Rounding may leave the residual of p = 0 a little below 0.
    return std::fmax(residual, 0.0);
}

double weibull_residual_survival(double r, double age, double scale, double shape) {
    if (!(r >= 0.0) || !(age >= 0.0 && std::isfinite(age)) || !positive(scale) || !positive(shape)) return std::nan("");
    return std::exp(std::pow(age / scale, shape) - std::pow((age + r) / scale, shape));
}

}  // namespace numeric::prognosis
