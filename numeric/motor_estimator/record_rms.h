// RMS value of a whole record, against which the estimator measures the
// level of its supply line.
#pragma once

#include <cmath>

#include "numeric/common.h"
#include "numeric/stats/statistics.h"

namespace numeric::coder::internal {

// |root_mean_square(x)| over every sample: the magnitude also clears the
// sign of the NaN an empty record gives.
inline double record_rms(const array<double, 2>& x) { return std::abs(root_mean_square(x)); }

}  // namespace numeric::coder::internal
