// Discrete Fourier transform of any length and the analytic signal.
//
// Convention for the whole library: the forward transform is
// X[k] = sum_j x[j] * exp(-2*pi*i*j*k/N), unscaled, bins in natural order; the
// inverse uses exp(+2*pi*i*j*k/N) and the factor 1/N. Power-of-two lengths run
// a radix-2 decimation-in-time transform (real input through a half-length
// complex transform); any other length runs Bluestein's chirp-z convolution.
// The tables and chirps of a length depend on the length alone and are only
// read once made: the process keeps those of the lengths transformed last
// for every thread (within a bounded amount of memory, the least recently
// used going first), and each thread keeps its work memory at the largest
// size it needed, so that a steady run of transforms allocates nothing. Any
// number of threads may call the routines at once, and a kept plan gives
// the same bits as a new one.
//
// The last bits of every result depend on the order of the floating-point
// operations, which the implementation keeps exactly; do not reorder them.
//
// Lengths beyond kMaxTransformLength, non-finite or non-positive requested
// lengths and empty inputs give an empty (or, where documented, zero-filled)
// result instead of touching memory out of bounds.
#pragma once

#include <cstdint>

#include "numeric/common.h"
#include "numeric/core/transform_context.h"

namespace numeric::coder {

// Longest transform the plan supports: the Bluestein convolution length of
// any shorter length still fits a signed 32-bit integer.
inline constexpr int kMaxTransformLength = 1 << 29;

// Forward transform of a real column; y gets as many bins as x has samples.
void fft(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y);

// Forward transform of x cut or zero-extended to n samples (n truncated
// toward zero). An empty x gives n zero bins; n that is NaN, infinite, below
// 1 or above kMaxTransformLength gives an empty y.
void fft(const coder::array<double, 1>& x, double n, coder::array<creal_T, 1>& y);

// As the column form to length n for the first size(1) stored values of x,
// taken as one signal (x is a 1 x L row); y becomes 1 x n.
void fft_row(const coder::array<double, 2>& x, double n, coder::array<creal_T, 2>& y);

// Every column of the R x K matrix x transformed on its own to n points;
// y becomes n x K. A matrix without rows, or an n the column form refuses,
// gives a 0 x K result.
void fft_columns(const coder::array<double, 2>& x, double n, coder::array<creal_T, 2>& y);

// Inverse transform of a complex column, scaled by 1/N. x and y may be the
// same array.
void ifft(const coder::array<creal_T, 1>& x, coder::array<creal_T, 1>& y);

// Analytic signal of a real row: N = size(1) samples taken from the first N
// stored values of x; y becomes 1 x N. Re(y) reproduces x up to rounding and
// Im(y) is its discrete Hilbert transform.
void hilbert(const coder::array<double, 2>& x, coder::array<creal_T, 2>& y);

// Analytic signal of a real column, the same values as `hilbert`.
void HilbertColumnwise(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y);

// The mixed-radix transform: the transforms of fft, ifft and
// HilbertColumnwise (the same conventions, lengths, sizes and empty or
// zero-filled results) in about N log N operations for every length, not
// only for powers of two. Self-sorting stages of radix 8, 4, 2, 3 and 5 and of
// odd primes up to 31; a stage of a larger prime transforms each of its
// butterflies by Bluestein's convolution of the prime's length, on a length
// of factors 2, 3 and 5 alone. A real input of even length runs a complex
// transform of half the length. The values
// equal those of the default routines up to rounding (a few units in the
// last place of the spectrum's largest magnitude, growing with log N), not
// to the bit; plans and work memory are kept as theirs are.
void mixed_radix_fft(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y);
void mixed_radix_fft(const coder::array<double, 1>& x, double n, coder::array<creal_T, 1>& y);
void mixed_radix_ifft(const coder::array<creal_T, 1>& x, coder::array<creal_T, 1>& y);
void mixed_radix_hilbert(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y);

// The transform the evaluation's context chooses (core/transform_context.h):
// the default one above or the mixed-radix one.
void fft(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, const TransformContext& context);
void fft(const coder::array<double, 1>& x, double n, coder::array<creal_T, 1>& y, const TransformContext& context);
void ifft(const coder::array<creal_T, 1>& x, coder::array<creal_T, 1>& y, const TransformContext& context);
void hilbert(const coder::array<double, 2>& x, coder::array<creal_T, 2>& y, const TransformContext& context);

// Chirp-z transform on a frequency grid: S (1 x points) with
// S_i = sum over k = 1 ... n of x_k * e^(-j k 2 pi (f1 + i step) dt),
// i = 0 ... points - 1, over the first n = samples stored values of x (at
// most its element count; none below 1: zeros). The same sums as the direct
// zoom DFT (numeric/conditioning/zoom_dft.h) up to rounding, formed as one
// circular convolution of L points, the smallest power of two not below
// n + points - 1: a chirp-weighted record, a chirp kernel and three
// transforms of L points, about L log L operations in place of n * points
// cos/sin pairs. step may be negative (a grid run downward from f1).
//
// Rounding: each phase is formed whole (k (theta + phi k / 2) with
// theta = 2 pi f1 dt and phi = 2 pi step dt), so its error is a few units
// in the last place of the phase, as in the direct sum; the transforms add
// an error of the order of 1e-16 log2(L) times the root sum square of the
// record.
//
// The convolution's transforms are those the context chooses; with the
// mixed-radix ones it runs on the smallest L of factors 2, 3 and 5 alone not
// below n + points - 1. (How the context computes zoom-DFT grids is the
// zoom DFT's concern, not this transform's.)
//
// Returns false, leaving S as it is, when f1, step or dt or one of the n
// samples is not finite (a transform would spread its NaN or infinity over
// every value) or L would exceed kMaxTransformLength. The kernel of a grid depends on step,
// dt, L and the point count only; it is kept beside the transforms' plans,
// and a kept kernel gives the same bits as a new one.
bool chirp_z(const coder::array<creal_T, 2>& x, std::int32_t samples, double f1, double step, double dt,
             std::int32_t points, coder::array<creal_T, 2>& S, const TransformContext& context = {});
bool chirp_z(const coder::array<double, 2>& x, std::int32_t samples, double f1, double step, double dt,
             std::int32_t points, coder::array<creal_T, 2>& S, const TransformContext& context = {});

}  // namespace numeric::coder
