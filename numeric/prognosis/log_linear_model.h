// The log-linear degradation model: a logarithm y that grows linearly in
// time x, y = intercept + rate * x + noise, with a normal belief in the
// intercept and the rate. Observations of y, each of variance
// noise_variance / weight, update the belief (the conjugate normal update);
// the belief gives the distribution of the time the line reaches a target.
#pragma once

#include "numeric/common.h"

namespace numeric::prognosis {

// A normal belief in the line: means and covariance.
struct LineBelief {
    double intercept = rtNaN;
    double rate = rtNaN;
    double var_intercept = rtNaN;
    double covariance = rtNaN;
    double var_rate = rtNaN;
};

// A prior of independent intercept and rate given by means and precisions
// (inverse variances); a precision of 0 knows nothing of its parameter,
// whose mean is then not read.
struct LinePrior {
    double intercept = 0.0;
    double rate = 0.0;
    double precision_intercept = 0.0;
    double precision_rate = 0.0;
};

// The posterior of the prior given the points (x_k, y_k) of weights w_k:
// precision = prior precision + sum w_k (1, x_k)^T (1, x_k) / noise_variance,
// mean = precision^-1 (prior precision * prior mean
//        + sum w_k (1, x_k)^T y_k / noise_variance).
// With a prior of no precision it is the weighted least-squares line. All
// NaN when x, y and w differ in size, for a noise variance not positive and
// finite, a negative or NaN precision, or a singular posterior precision.
LineBelief log_linear_posterior(const LinePrior& prior, const coder::array<double, 1>& x,
                                const coder::array<double, 1>& y, const coder::array<double, 1>& w,
                                double noise_variance);

// P(intercept + rate * x >= target) under the belief: the probability
// that the line has reached the target by x. Where the belief leaves no
// variance at x, 1 or 0. NaN for a NaN belief, target or x.
double reached_probability(const LineBelief& belief, double target, double x);

// The first x in [from, limit] at which reached_probability reaches p,
// found by bisection to the resolution of doubles: `from` when it is
// reached there already, NaN when it is not reached by `limit` (or for p
// outside (0, 1), NaN arguments, or limit < from).
double reaching_quantile(const LineBelief& belief, double target, double p, double from, double limit);

}  // namespace numeric::prognosis
