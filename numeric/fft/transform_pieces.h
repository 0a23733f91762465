// The pieces a transform is assembled from, for the routines of this folder
// and their tests; not part of the library's interface (fft.h is).
#pragma once

#include "numeric/common.h"

// The calling order is: radix-2 flag of the length, get_algo_sizes,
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
