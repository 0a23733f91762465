// RMS value of a whole record, against which the estimator measures the
// level of its supply line.
#pragma once

#include "numeric/common.h"

namespace numeric::coder::internal {

// |sqrt(sum of x_k * x_k / numel(x))| over every sample, the sum in the
// library's blocked order; NaN for an empty record.
double record_rms(const array<double, 2>& x);

}  // namespace numeric::coder::internal
