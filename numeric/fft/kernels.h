// Building blocks shared by the transform routines of this folder; not part
// of the library's interface. They work on raw storage whose sizes the
// calling routine has already checked.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/common.h"

namespace numeric::coder::internal::kernels {

// The code the radix-2 stages run on: 128-bit vectors, which every x86-64
// processor has, or 256-bit vectors on a processor with AVX2. Both form every
// value by the same operations in the same order, so they give the same bits.
// The one exception is the sign of a NaN: where two NaNs meet in an add or a
// multiply, the processor passes on the first operand's, and the compiler
// may order the operands of these commutative operations either way.
enum class Path { baseline, wide };

// The path the transforms take unless told otherwise: wide where the
// processor has it, baseline where it does not or where the environment
// variable NUMERIC_FFT_PATH is "baseline" (read once, on the first call).
Path default_path();

// Every path this processor runs, baseline first.
std::vector<Path> available_paths();

// Twiddle factors of a radix-2 transform: entry j is cos[j * stride] +
// i * sin[j * stride]. A stride of 2 reads the tables of twice the length,
// which hold the half-length tables at their even entries. The stages that
// read them run on `path`; on the wide path they read laidOut where it is
// given (lay_out_wide of the same tables), else lay the tables out per call.
struct Twiddles {
    const double* cos;
    const double* sin;
    int stride;
    Path path;
    const double* laidOut;
};

// The twiddles of an n-point transform laid out once as the wide stages read
// them, each stage's in the order of its butterflies; empty unless w.path
// is wide.
std::vector<double> lay_out_wide(int n, const Twiddles& w);

// What lay_out_wide gave, as Twiddles::laidOut reads it (null where it gave
// nothing).
inline const double* laid_out(const std::vector<double>& pairs) { return pairs.empty() ? nullptr : pairs.data(); }

// True when n is a power of two and 1 <= n <= 2^30.
bool is_power_of_two(long long n);

// Number of entries the twiddle tables of an n-point transform must hold
// for the radix-2 stages reading every stride-th entry.
long long twiddle_entries_needed(int n, int stride);

// The n-point radix-2 transform: the first min(count, n) values of x are
// placed in bit-reversed order (zeros where x has no value), then combined by
// the decimation-in-time stages. y holds n entries and is not x.
void radix2_transform(const creal_T* x, int count, int n, const Twiddles& w, creal_T* y);

// The decimation-in-time stages on y[0 ... n - 1], already in bit-reversed
// order.
void radix2_stages(creal_T* y, int n, const Twiddles& w);

// The stages on 256-bit vectors (n >= 4; only on a processor with AVX2).
void radix2_stages_wide(creal_T* y, int n, const Twiddles& w);

// i with its log2(n) low bits in reverse order (n a power of two): the
// position at which entry i enters an n-point radix-2 transform.
int bit_reversed(int i, int n);

// How a real input of `count` samples, cut or zero-extended to an even n,
// is packed into complex pairs (x[2p] + i*x[2p + 1]): the number of full
// pairs and whether a last, unpaired sample follows them (only when an odd
// count is shorter than n).
struct Pairing {
    int pairs;
    bool tail;
};
Pairing pair_samples(int count, int n);

// The pairs of a real input of `count` samples, cut or zero-extended to an
// even n, placed in bit-reversed order as the n/2-point radix-2 stages take
// them; zeros where no sample reaches. z holds n/2 entries.
void gather_sample_pairs(const double* x, int count, int n, creal_T* z);

// The n-point transform with `forward` of chirp (chirpCount values,
// zero-extended): the filter a chirp convolution multiplies by.
std::vector<creal_T> chirp_spectrum(const creal_T* chirp, int chirpCount, int n, const Twiddles& forward);

// Circular convolution of a (count values, zero-extended to n points) with
// the chirp whose n-point transform is chirpSpectrum: the transform of a with
// `forward`, its product with chirpSpectrum, and the transform of that with
// `inverse` multiplied by 1.0/n. n is a power of two; work holds 2n entries
// and the result is left in work[n ... 2n - 1], to which the returned pointer
// points.
const creal_T* chirp_convolution(const creal_T* a, int count, const creal_T* chirpSpectrum, int n,
                                 const Twiddles& forward, const Twiddles& inverse, creal_T* work);

// Bluestein sizes that fit together: 1 <= n <= kMaxTransformLength and a
// power-of-two convLength not below 2n - 1.
bool bluestein_sizes_fit(int n, int convLength);

// out[k] = rt_hypotd_snf(x[k].re, x[k].im), k < n, with the same bits; four
// at a time on a processor with AVX2 unless the path is baseline.
void magnitudes(const creal_T* x, std::int32_t n, double* out);

// Multiplies both parts of every entry by 1.0/n when n > 1.
void scale_by_reciprocal(creal_T* y, int n);

// (U*F + conj(V)*G) * 0.5, grouped as the real-input recombinations need:
// each product rounded, the two products of one complex product added, the
// two complex products added, the sum halved.
inline creal_T recombine(const creal_T& u, const creal_T& v, const creal_T& f, const creal_T& g) {
    const double nv = -v.im;
    return {((u.re * f.re - u.im * f.im) + (v.re * g.re - nv * g.im)) * 0.5,
            ((u.re * f.im + u.im * f.re) + (nv * g.re + v.re * g.im)) * 0.5};
}

// The `count` values from `data` on as a read-only column, without a copy;
// only ever handed on by constant reference.
inline coder::array<double, 1> column_view(const double* data, int count) {
    return coder::array<double, 1>(const_cast<double*>(data), count);
}

// a * b, schoolbook.
inline creal_T multiply(const creal_T& a, const creal_T& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// conj(w) * v.
inline creal_T multiply_conj(const creal_T& w, const creal_T& v) {
    return {w.re * v.re + w.im * v.im, w.re * v.im - w.im * v.re};
}

}  // namespace numeric::coder::internal::kernels
