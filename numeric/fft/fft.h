// Discrete Fourier transform of any length and the analytic signal.
//
// Convention for the whole library: the forward transform is
// X[k] = sum_j x[j] * exp(-2*pi*i*j*k/N), unscaled, bins in natural order; the
// inverse uses exp(+2*pi*i*j*k/N) and the factor 1/N. Power-of-two lengths run
// a radix-2 decimation-in-time transform (real input through a half-length
// complex transform); any other length runs Bluestein's chirp-z convolution.
// The tables and chirps of a length depend on the length alone; each thread
// keeps those of the few lengths it transformed last (within a bounded
// amount of memory) and shares them with no other thread, so any number of
// threads may call the routines at once and a kept plan gives the same bits
// as a new one.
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
// Returns false, leaving S as it is, when f1, step or dt or one of the n
// samples is not finite (a transform would spread its NaN or infinity over
// every value) or L would exceed kMaxTransformLength. The kernel of a grid depends on step,
// dt, L and the point count only; each thread keeps the few it used last,
// and a kept kernel gives the same bits as a new one.
bool chirp_z(const coder::array<creal_T, 2>& x, std::int32_t samples, double f1, double step, double dt,
             std::int32_t points, coder::array<creal_T, 2>& S);
bool chirp_z(const coder::array<double, 2>& x, std::int32_t samples, double f1, double step, double dt,
             std::int32_t points, coder::array<creal_T, 2>& S);

}  // namespace numeric::coder

// The pieces of a transform, for callers that assemble one themselves. The
// calling order is: radix-2 flag of the length, get_algo_sizes,
// generate_twiddle_tables with the returned table length and the same flag,
// then the transform routine. Each routine checks its sizes; where they do
// not fit together the output is left empty.
namespace numeric::coder::internal {

// 1 when n is a power of two (n = 1 included), else 0.
unsigned char is_radix2_length(int n);

// Plan sizes: convLength, the Bluestein convolution length (the smallest
// power of two not below 2n - 1; 1 on the radix-2 path, and for n <= 0), and
// tableLength, n on the radix-2 path and convLength otherwise. With the flag
// clear, an n above kMaxTransformLength gives 0 for both: its convolution
// length would not fit 32 bits.
void get_algo_sizes(int n, unsigned char radix2, int* convLength, int* tableLength);

// Twiddle tables for tableLength points, 1 x (2*(tableLength/4) + 1) rows:
// cosTable[k] = cos(2*pi*k/T), sinTable[k] = -sin(2*pi*k/T) and, when radix2
// is 0, sinTableInv[k] = +sin(2*pi*k/T) (1 x 0 when radix2 is set). All are
// copied with sign flips from one quarter-wave table. A tableLength below 1
// or above 2^30 gives three 1 x 0 tables.
void generate_twiddle_tables(int tableLength, unsigned char radix2, coder::array<double, 2>& cosTable,
                             coder::array<double, 2>& sinTable, coder::array<double, 2>& sinTableInv);

// Complex radix-2 transform of x cut or zero-extended to n points (n a power
// of two). With the forward sine table it is the forward transform, with a
// table of positive sines the unscaled inverse. An empty x gives n zeros.
void r2br_r2dit_trig_impl(const coder::array<creal_T, 1>& x, int n, const coder::array<double, 2>& cosTable,
                          const coder::array<double, 2>& sinTable, coder::array<creal_T, 1>& y);

// The same, then multiplied by 1.0/n when n > 1 (an inverse transform when
// given a table of positive sines).
void b_r2br_r2dit_trig(const coder::array<creal_T, 1>& x, int n, const coder::array<double, 2>& cosTable,
                       const coder::array<double, 2>& sinTable, coder::array<creal_T, 1>& y);

// Forward transform of a real column cut or zero-extended to n points (n a
// power of two); n = 1 copies the first sample.
void r2br_r2dit_trig(const coder::array<double, 1>& x, int n, const coder::array<double, 2>& cosTable,
                     const coder::array<double, 2>& sinTable, coder::array<creal_T, 1>& y);

// Forward transform of a real column at n points (n a power of two, n >= 2)
// by one complex transform of n/2 points. y must hold n entries, zero
// wherever no sample reaches (a y of another size is reset to n zeros).
void doHalfLengthRadix2(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, int n,
                        const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable);

// Bluestein chirp of the given half-width n: 2n - 1 entries, symmetric about
// entry n - 1 (1 + 0i); entry n - 1 +- m is cos(t) - i*sin(t) with
// t = (sign*pi*r)/n, r = m^2 mod 2n, sign -1 for the forward chirp and +1 for
// the inverse one.
void bluestein_chirp(int halfWidth, bool inverse, coder::array<creal_T, 1>& chirp);

// Forward transform of a real column cut or zero-extended to transformLength
// points, by a chirp-z convolution of convLength points (tables built for
// convLength with the radix-2 flag clear). Even lengths run
// doHalfLengthBluestein.
void dobluesteinfft(const coder::array<double, 1>& x, int convLength, int transformLength,
                    const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                    const coder::array<double, 2>& sinTableInv, coder::array<creal_T, 1>& y);

// Inverse transform of a complex column, divided by transformLength.
void dobluesteinfft(const coder::array<creal_T, 1>& x, int convLength, int transformLength,
                    const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                    const coder::array<double, 2>& sinTableInv, coder::array<creal_T, 1>& y);

// Forward transform of a real column at an even transformLength through a
// chirp-z transform of half the length; chirp is the forward chirp of
// half-width transformLength/2. y must already hold transformLength entries.
void doHalfLengthBluestein(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, int transformLength,
                           int convLength, const coder::array<creal_T, 1>& chirp,
                           const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                           const coder::array<double, 2>& cosTableInv, const coder::array<double, 2>& sinTableInv);

}  // namespace numeric::coder::internal
