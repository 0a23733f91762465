// Smoothing with an automatic window: the trailing moving mean over six
// samples, and the local quadratic least-squares smoother over the sample
// times (a Savitzky-Golay smoother of degree 2 for irregular times) whose
// window width comes from the series' own spectrum, with the filling of
// missing (NaN) samples by PCHIP that the window choice needs.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// y (as many entries as x has columns) = trailing mean of each sample and
// up to five before it, for the first min(nOut, n) entries (NaN in the
// window gives NaN); the remaining entries are 0.
void vmovfun(const array<double, 2>& x, std::int32_t nOut, array<double, 2>& y);

// y (n x 1) = x smoothed over the times t (n entries, non-decreasing, or
// empty for the times 1 .. n) with the window of chooseWindowSize: each
// sample becomes the value at its own time of the quadratic (line,
// constant) least-squares fit to the present samples of its window; a
// window without present sample gives NaN. n = 0 gives a 0 x 1 result; a
// non-empty t of another length than x gives NaN everywhere.
void smoothdata(const array<double, 1>& x, const array<double, 1>& t, array<double, 2>& y);

// Window width in the units of t (empty t: the times 1 .. n): the spectral
// rule's width in samples times the (mean) spacing. 0 becomes
// 2.2250738585072014e-308, a non-finite width 1.7976931348623157e308.
double chooseWindowSize(const array<double, 1>& x, const array<double, 1>& t);

// Window width in samples for a series without sample times: the missing
// samples filled, then the spectral rule (no clamp).
double chooseWindowSizeNoSP(const array<double, 1>& x);

// The spectral rule on an n x 1 series without missing samples: the first
// bin whose cumulative share of the power spectrum (zero-padded to 2n
// points) passes 0.75 gives ceil(sqrt(1 + (0.88588 n / bin)^2)) samples; 1
// when no bin passes (a constant series).
double spectral_window_size(const array<double, 2>& s);

// 1-based window bounds lo_k .. hi_k of every sample of the times tau for
// the width w, as the smoother scans them: the half-open neighbourhood
// [tau_k - w/2, tau_k + w/2), with the first window serving every sample
// until the lower bound leaves sample 1, and the first window that reaches
// the last sample serving every later one.
void smoothing_windows(const array<double, 1>& tau, double w, array<std::int32_t, 1>& lo, array<std::int32_t, 1>& hi);

// y(k) = the value at tau_k of the least-squares polynomial (degree up to 2)
// in (tau - tau_k) over the samples lo .. hi (1-based) that count: all of
// them when anyNaN is 0, else those whose missing flag is 0. No sample
// counting gives NaN. tau holds the n times.
void localRegressionKernel(const array<double, 1>& x, const array<double, 1>& tau, std::int32_t k, std::int32_t lo,
                           std::int32_t hi, unsigned char anyNaN, array<double, 1>& y, const unsigned char* missing);

// Missing samples replaced by PCHIP through the present ones over the
// times t (extrapolating past the ends); fewer than two present samples
// leave the column as it is. y is n x 1.
void fillArray(const array<double, 1>& x, const array<double, 1>& t, array<double, 2>& y);
// The same for every column of X over the sample index 1 .. rows.
void fillArray(const array<double, 2>& X, array<double, 2>& Y);
// The same for a column over the sample index 1 .. n; Y is n x 1.
void fillArray(const array<double, 1>& x, array<double, 2>& Y);

// The fill of one column of n samples in place over the abscissae t, with
// the missing flags taken before any filling.
void fillArrayColumn(double* x, const unsigned char* missing, std::int32_t n, const double* t);

}  // namespace numeric::coder
