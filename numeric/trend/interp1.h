// One-dimensional interpolation: the shape-preserving piecewise cubic
// Hermite interpolant (PCHIP: Fritsch-Carlson slopes with Brodlie's
// weighted harmonic mean), which extrapolates with its end cubics, and
// linear interpolation without extrapolation.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// yq_i = PCHIP through (x, y) at xq_i; x ascending, or strictly descending
// (then taken in reverse). A NaN query gives NaN; a NaN abscissa gives an
// all-zero yq; fewer than two samples give NaN at every query.
void interp1(const array<double, 1>& x, const array<double, 1>& y, const array<double, 1>& xq, array<double, 1>& yq);
// The same for every column of the n x c matrix Y: Yq is (entries of xq) x c.
void interp1(const array<double, 1>& x, const array<double, 2>& Y, const array<double, 1>& xq, array<double, 2>& Yq);

// PCHIP on ascending abscissae x (n >= 2): slopes, Hermite coefficients and
// evaluation at xq into yq (sized by the caller to xq).
void interp1SplineOrPCHIP(const array<double, 1>& y, const array<double, 1>& xq, array<double, 1>& yq,
                          const array<double, 1>& x);

// Slope at an interior sample from the neighbouring interval slopes and the
// weights: the weighted harmonic mean when both slopes have one strict sign,
// else 0.
double interiorSlope(double d1, double d2, double w1, double w2);

// Slope at an end sample from the first two interval slopes and widths
// counted from that end, kept within the Fritsch-Carlson bounds.
double exteriorSlope(double d1, double d2, double h1, double h2);

// Linear interpolation at xq on ascending x: entries whose query lies in
// [x_1, x_n] are written (NaN for a NaN query), the others keep the
// caller's value.
void interp1Linear(const array<double, 1>& y, const array<double, 1>& xq, array<double, 1>& yq,
                   const array<double, 1>& x);

namespace internal {

// 1-based index k in 1 .. n - 1 of the interval of the ascending abscissae
// x_1 .. x_n (n >= 2) holding xq: the largest k <= n - 1 with x_k <= xq, or 1
// when xq < x_2, found by halving.
std::int32_t b_bsearch(const array<double, 1>& x, double xq);

}  // namespace internal
}  // namespace numeric::coder
