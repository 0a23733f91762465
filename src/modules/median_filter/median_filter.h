// Trailing running median of a row of samples, oldest first: each output is
// the median of its sample and up to nine samples before it.
#pragma once

#include "numeric/core/coder_array.h"

// y becomes the 1 x n row of trailing medians of the 1 x n row x. A window
// that holds a NaN has a NaN median.
void median_filter(const coder::array<double, 2>& x, coder::array<double, 2>& y);
