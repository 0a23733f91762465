// The Weibull life distribution, S(L) = exp(-(L / scale)^shape), and the
// residual life of a unit that has survived to a given age.
#pragma once

namespace numeric::prognosis {

// P(Z <= z) of a standard normal variable Z.
double normal_cdf(double z);

// The scale of the Weibull distribution of the given mean and shape:
// mean / Gamma(1 + 1 / shape). NaN unless both are positive and finite.
double weibull_scale_of_mean(double mean, double shape);

// The p-quantile of the residual life L - age given L > age:
//   scale * ((age / scale)^shape - ln(1 - p))^(1 / shape) - age,
// the r that leaves S(age + r) / S(age) = 1 - p. NaN unless 0 <= p < 1,
// age >= 0 and scale and shape are positive and finite.
double weibull_residual_quantile(double p, double age, double scale, double shape);

// The probability that a unit that has survived to `age` survives `r`
// more: S(age + r) / S(age) = exp((age / scale)^shape - ((age + r) /
// scale)^shape). NaN unless r >= 0, age >= 0 and scale and shape are
// positive and finite.
double weibull_residual_survival(double r, double age, double scale, double shape);

}  // namespace numeric::prognosis
