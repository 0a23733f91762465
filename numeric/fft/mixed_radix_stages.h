// The stages of the mixed-radix transform (mixed_radix_plan.h) and the
// recombination of its real-input form; not part of the library's
// interface. Two forms of each: on 128-bit vectors, which every x86-64
// processor has, and on 256-bit vectors for a processor with AVX2 (only
// called where kernels::default_path() is wide), the stages of both on the
// one set of butterflies (mixed_radix_butterflies.h). Both form every value
// by the same lane-wise additions and multiplications in the same order, so
// they give the same bits.
#pragma once

#include "numeric/common.h"

namespace numeric::coder::internal {

// One self-sorting stage of an odd prime or of radix 2, 3, 4, 5 or 8: the
// sub-length radix * m at stride s. Butterfly (p, q) reads
// a_t = in[q + s (p + t m)], t < radix, and writes
// out[q + s (radix p + u)] = b_u * twiddles[p (radix - 1) + u - 1] (b_0 as it
// is), b_u = sum_t a_t e^(-2 pi i t u / radix).
struct Stage {
    int radix;
    int m;
    int s;
    const creal_T* twiddles;
    // cos and sin of 2 pi k / radix, k < radix, for an odd prime above 5.
    const double* rootsCos;
    const double* rootsSin;
};

// The butterflies p0 <= p < p1, q0 <= q < q1 of the stage, on 128-bit vectors.
void run_stage(const Stage& stage, const creal_T* in, creal_T* out, int p0, int p1, int q0, int q1);

// Every butterfly of the stage, on 256-bit vectors.
void run_stage_wide(const Stage& stage, const creal_T* in, creal_T* out);

// The spectrum of a real input of n = 2h points from the transform z of its
// h pairs (x[2t] + i x[2t + 1]): X[k] = (Z[k] + conj(Z[h - k])) / 2
// + v_k (Z[k] - conj(Z[h - k])) / 2, v_k = -i e^(-2 pi i k / n) at v[k]
// (k <= h), and X[n - k] = conj(X[k]). y (n entries) is not z. The pairs
// k, h - k with k < first (>= 1) are taken as written.
void recombine_real(const creal_T* z, const creal_T* v, int h, creal_T* y, int first = 1);

// The same on 256-bit vectors.
void recombine_real_wide(const creal_T* z, const creal_T* v, int h, creal_T* y);

// X[k], X[h - k] and their conjugates X[n - k], X[n - h + k] (X[0] and
// X[h] for k = 0), as recombine_real forms them; z may be y.
void recombine_real_pair(const creal_T* z, const creal_T* v, int h, creal_T* y, int k);

// The last stage of a transform of h points (m = 1) and the recombination
// of its result into the spectrum y of a real input of 2h points, as
// run_stage_wide and recombine_real_wide give them, without the stage's
// result going through memory but for the few values it leaves in their
// places in y.
void last_stage_recombined_wide(const Stage& stage, const creal_T* in, const creal_T* v, int h, creal_T* y);

}  // namespace numeric::coder::internal
