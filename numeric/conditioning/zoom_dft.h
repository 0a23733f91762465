// Zoom DFT: the Fourier sum of a sampled record on a fine, evenly spaced
// frequency grid inside a narrow band. Sample k (counted from 1) is taken at
// time k * dt, the exponent is negative, and no window or scaling is
// applied: a line A * e^(j 2 pi f t) of a complex record at a grid frequency
// gives A * N.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// S (1 x n) = V(f_i) for the grid f_i = i * step + f1, i = 0 ... n - 1, with
// V(f) = sum over k = 1 ... N' of x_k * e^(-j * (k * (6.283185307179586 * f)) * dt),
// every phase computed on its own (one cos and one sin call each) and the
// products summed in blocks of 1024.
//
// Point count n: 1 when f1, f2 or step is NaN; 0 when f1 > f2 or step <= 0;
// with an infinite edge, 1 when step is infinite or f1 == f2, else 0; 1 for
// an infinite step between finite edges; trunc((f2 - f1) / step) + 1 when f1
// and step are whole numbers; otherwise the count of eml_float_colon(f1,
// step, f2). A count of 2^31 or more gives 0. Only a grid with finite f1,
// f2 and step is evaluated; any other grid holds zeros.
//
// N' = min(trunc(N), number of elements of x); 0 when N is NaN or below 1.
// S may be the same array as x. Large grids are evaluated on all cores; each
// value is summed in one thread, so the result never depends on the thread
// count.
//
// A context whose grids go by the chirp-z transform (core/
// transform_context.h) computes the same grid (point count, edge rules and
// zeros alike) by the chirp-z transform of numeric/fft/fft.h, on the
// context's transforms: the same sums up to rounding, on the calling
// thread. A record with a sample that is not finite, or a grid too long for
// a transform, is summed directly (the transform refuses it), so that its
// infinities and NaN come out as the direct sum gives them.
void cor_for(const array<creal_T, 2>& x, double dt, double f1, double step, double f2, double N, array<creal_T, 2>& S,
             const TransformContext& context = {});
void cor_for(const array<double, 2>& x, double dt, double f1, double step, double f2, double N, array<creal_T, 2>& S,
             const TransformContext& context = {});

// How every zoom-DFT grid chooses its way, the grids of routines that sum
// their own way (several frequencies per value, a window) included:
// `by_transform()` where the context's grids go by the chirp-z transform,
// and `directly()` where they do not or where `by_transform()` returns false
// (the transform refused the record).
template <typename ByTransform, typename Directly>
void zoom_grid(const TransformContext& context, ByTransform&& by_transform, Directly&& directly) {
    if (context.grids() == TransformContext::Grids::chirp_z && by_transform()) return;
    directly();
}

// Number of grid points of the zoom DFT for f1, step, f2 (the rule above).
std::int32_t zoom_dft_point_count(double f1, double step, double f2);

// The work of one grid of `points` values over `samples` samples, in units
// of one cos/sin pair (core/parallel_values.h), for the grids' way the
// context chooses: samples * points for the direct sums; for the chirp-z
// transform its chirps and three transforms of L points, about
// L log2(L) / 4 + samples + points. Callers that measure
// several grids of one record spread them over the cores by it.
double zoom_dft_work(std::int32_t samples, std::int32_t points, const TransformContext& context);

// One zoom-DFT value formed from a record and the cosine and sine rows of
// one frequency: sum over p of x_p * (c_p - j * s_p), summed in blocks of
// 1024 (0 + 0j for no products). The record operand is x_0 ... x_last; an
// operand of length 1 stands for every position. Operand lengths other than
// equal or 1, or a last beyond the elements of x (or below -1), give
// NaN + NaN j.
creal_T zoom_dft_value(const array<creal_T, 2>& x, std::int32_t last, const array<double, 2>& c,
                       const array<double, 2>& s);
creal_T zoom_dft_value(const array<double, 2>& x, std::int32_t last, const array<double, 2>& c,
                       const array<double, 2>& s);

// Fixed forms: the general routine with the named grid step and sample
// interval (2mHz = 0.002 Hz, dt2ms = 0.002 s, dt100us = 0.0001 s).
inline void cor_for_2mHz_dt2ms(const array<creal_T, 2>& x, double f1, double f2, double N, array<creal_T, 2>& S,
                               const TransformContext& context = {}) {
    cor_for(x, 0.002, f1, 0.002, f2, N, S, context);
}
inline void cor_for_10mHz_dt2ms(const array<creal_T, 2>& x, double f1, double f2, double N, array<creal_T, 2>& S,
                                const TransformContext& context = {}) {
    cor_for(x, 0.002, f1, 0.01, f2, N, S, context);
}
inline void cor_for_10mHz_dt100us(const array<creal_T, 2>& x, double f1, double f2, double N, array<creal_T, 2>& S,
                                  const TransformContext& context = {}) {
    cor_for(x, 0.0001, f1, 0.01, f2, N, S, context);
}
inline void cor_for_2mHz_dt100us(const array<creal_T, 2>& x, double f1, double f2, double N, array<creal_T, 2>& S,
                                 const TransformContext& context = {}) {
    cor_for(x, 0.0001, f1, 0.002, f2, N, S, context);
}
inline void cor_for_5mHz_dt2ms(const array<double, 2>& x, double f1, double f2, double N, array<creal_T, 2>& S,
                               const TransformContext& context = {}) {
    cor_for(x, 0.002, f1, 0.005, f2, N, S, context);
}
// Fixed step, sample interval given.
inline void cor_for_5mHz(const array<double, 2>& x, double dt, double f1, double f2, double N, array<creal_T, 2>& S,
                         const TransformContext& context = {}) {
    cor_for(x, dt, f1, 0.005, f2, N, S, context);
}
inline void cor_for_10mHz(const array<creal_T, 2>& x, double dt, double f1, double f2, double N, array<creal_T, 2>& S,
                          const TransformContext& context = {}) {
    cor_for(x, dt, f1, 0.01, f2, N, S, context);
}
inline void cor_for_2mHz(const array<creal_T, 2>& x, double dt, double f1, double f2, double N, array<creal_T, 2>& S,
                         const TransformContext& context = {}) {
    cor_for(x, dt, f1, 0.002, f2, N, S, context);
}

}  // namespace numeric::coder
