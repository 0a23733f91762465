// Floating-point ranges a:d:b.
#pragma once

#include "numeric/common.h"

namespace numeric::coder {

// y = the row a, a + d, ..., up to b (d != 0). The count is
// floor((b - a) / d + 0.5) adjusted by a tolerance of 2^-51 * max(|a|, |b|)
// so that an end equal to b up to rounding is exactly b; the points are
// filled from both ends (first exactly a, last exactly the end). A count
// that is negative, not finite or not below 2^31 gives an empty row.
// The fixed-step grids of the zoom DFTs (0.002, 0.005, 0.01) and the unit
// step of the spectral index ranges are this routine with that d.
// Callers apply their own checks for NaN or infinite ends first.
void eml_float_colon(double a, double d, double b, array<double, 2>& y);

}  // namespace numeric::coder
