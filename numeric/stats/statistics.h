// Descriptive statistics of a signal row (1 x n). NaN samples are omitted by
// skewness, kurtosis, nanmean, nan_sum_or_mean and peak2peak, and propagate
// through b_std, peak2rms and root_mean_square.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// Sample standard deviation (divisor n - 1): the mean from the blocked sum,
// the 2-norm of the deviations from a running scaled sum of squares.
// NaN when empty; for one sample 0 when finite, else NaN.
double b_std(const array<double, 2>& x);

// Biased third central moment over the second to the power 1.5.
double skewness(const array<double, 2>& x);

// Biased fourth central moment over the squared second (3 not subtracted).
double kurtosis(const array<double, 2>& x);

// Mean and count of the non-NaN samples, summed element after element;
// mean NaN when there is none.
void nan_sum_or_mean(const array<double, 2>& x, double* mean, std::int32_t* count);
double nanmean(const array<double, 2>& x);

// Largest minus smallest non-NaN sample; NaN for an empty row.
double peak2peak(const array<double, 2>& x);

// Largest magnitude over the root mean square; NaN for an empty row.
double peak2rms(const array<double, 2>& x);

// sqrt(sum of x_k * x_k / numel(x)) over every element, the sum in the
// blocked order; 0 / 0 (NaN) when x is empty.
double root_mean_square(const array<double, 2>& x);

}  // namespace numeric::coder
