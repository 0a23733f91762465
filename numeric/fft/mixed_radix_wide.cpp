// The mixed-radix stages and the real-input recombination on 256-bit
// vectors: two complex values per vector (re, im, re, im), on the
// butterflies the 128-bit form runs too (mixed_radix_butterflies.h), every
// value formed by exactly the lane-wise additions and multiplications of
// that form, so that both give the same bits. Only ever called on a
// processor that reports AVX2; nothing here is built for any other.
#include <cstddef>

#include "numeric/core/wide_vectors.h"
#include "numeric/fft/mixed_radix_butterflies.h"
#include "numeric/fft/mixed_radix_plan.h"
#include "numeric/fft/mixed_radix_stages.h"

namespace numeric::coder::internal {

namespace {

using butterflies::broadcast;
using butterflies::kEntries;
using butterflies::store;
using butterflies::times;
using butterflies::twiddle;
using wide::Quad;
using wide::QuadMask;
using V = butterflies::Values<Quad>;
using Twiddle = butterflies::Twiddle<Quad>;

WIDE inline V load(const creal_T* p) { return butterflies::load<Quad>(p); }

using Pair = double __attribute__((vector_size(16)));
using PairStore = double __attribute__((vector_size(16), aligned(8)));

// The lower and the upper value of v, each on its own.
WIDE inline void store_low(creal_T* p, const V& v) { *reinterpret_cast<PairStore*>(p) = Pair{v.lanes[0], v.lanes[1]}; }
WIDE inline void store_high(creal_T* p, const V& v) { *reinterpret_cast<PairStore*>(p) = Pair{v.lanes[2], v.lanes[3]}; }
// The two values in the other order.
WIDE inline V reversed(const V& v) { return {__builtin_shuffle(v.lanes, QuadMask{2, 3, 0, 1})}; }

// Factors w0 and w1, one for each value.
WIDE inline Twiddle twiddle(const creal_T& w0, const creal_T& w1) {
    return {{Quad{w0.re, w0.re, w1.re, w1.re}}, {Quad{-w0.im, w0.im, -w1.im, w1.im}}};
}

// A stage of stride 1: butterflies p and p + 1 side by side, their inputs
// neighbours, their outputs radix entries apart. An odd last p by the
// 128-bit form.
template <typename Butterfly>
WIDE void first_stage(const Stage& stage, const creal_T* in, creal_T* out, const Butterfly& butterfly) {
    const int r = butterfly.size();
    const int m = stage.m;
    const creal_T* tw = stage.twiddles;
    V a[kEntries<Butterfly>];
    V b[kEntries<Butterfly>];
    int p = 0;
    for (; p + 1 < m; p += 2) {
#pragma GCC unroll 8
        for (int t = 0; t < r; ++t) a[t] = load(in + p + static_cast<std::ptrdiff_t>(t) * m);
        butterfly(a, b);
        const creal_T* w0 = tw + static_cast<std::ptrdiff_t>(r - 1) * p;
        const creal_T* w1 = w0 + (r - 1);
        creal_T* o0 = out + static_cast<std::ptrdiff_t>(r) * p;
        creal_T* o1 = o0 + r;
        store_low(o0, b[0]);
        store_high(o1, b[0]);
#pragma GCC unroll 8
        for (int u = 1; u < r; ++u) {
            const V v = times(b[u], twiddle(w0[u - 1], w1[u - 1]));
            store_low(o0 + u, v);
            store_high(o1 + u, v);
        }
    }
    if (p < m) run_stage(stage, in, out, p, m, 0, 1);
}

// A stage of stride s >= 2: values q and q + 1 of each butterfly side by
// side. An odd last q by the 128-bit form.
template <typename Butterfly>
WIDE void later_stage(const Stage& stage, const creal_T* in, creal_T* out, const Butterfly& butterfly) {
    const int pairs = stage.s / 2 * 2;
    butterflies::run_butterflies<Quad>(stage, in, out, 0, stage.m, 0, pairs, butterfly);
    if (pairs < stage.s) run_stage(stage, in, out, 0, stage.m, pairs, stage.s);
}

template <typename Butterfly>
WIDE void any_stage(const Stage& stage, const creal_T* in, creal_T* out, const Butterfly& butterfly) {
    if (stage.s == 1) {
        first_stage(stage, in, out, butterfly);
    } else {
        later_stage(stage, in, out, butterfly);
    }
}

// The recombined values of a pair of neighbours from a = their Z, b = the
// Z of their mirrors and v = their factors, as recombine_real forms each.
WIDE inline V recombined(const V& a, const V& b, const Twiddle& v) {
    const V mirror = b * butterflies::repeated<Quad>(1.0, -1.0);
    const V sum = broadcast<Quad>(0.5) * (a + mirror);
    const V difference = broadcast<Quad>(0.5) * (a - mirror);
    return sum + times(difference, v);
}

// The factors of values (w0, w1) = (wl[0], wl[1], wh[0], wh[1]) in that
// order, or with `reverse` in the other.
template <bool reverse>
WIDE inline Twiddle twiddle_pair(const V& w) {
    const Quad sign = Quad{-1.0, 1.0, -1.0, 1.0};
    if constexpr (reverse) {
        return {{__builtin_shuffle(w.lanes, QuadMask{2, 2, 0, 0})},
                {__builtin_shuffle(w.lanes, QuadMask{3, 3, 1, 1}) * sign}};
    } else {
        return {{__builtin_shuffle(w.lanes, QuadMask{0, 0, 2, 2})},
                {__builtin_shuffle(w.lanes, QuadMask{1, 1, 3, 3}) * sign}};
    }
}

// The values of a pair of neighbours and, beside them, those of their
// mirrors (taken in reverse order) as the spectrum of the real input holds
// them: X[k], X[k + 1] at k, their mirrors' at h - k - 1, and the
// conjugates of both at n - k - 1 and n - h + k.
MIXED_RADIX_INLINE WIDE void store_recombined(const V& zk, const V& zm, const creal_T* v, std::ptrdiff_t k, int h,
                                              creal_T* y) {
    const std::ptrdiff_t n = 2 * static_cast<std::ptrdiff_t>(h);
    const V conjugate = butterflies::repeated<Quad>(1.0, -1.0);
    const V xk = recombined(zk, zm, twiddle_pair<false>(load(v + k)));
    const V xm = recombined(zm, zk, twiddle_pair<true>(load(v + h - k - 1)));
    store(y + k, xk);
    store(y + h - k - 1, reversed(xm));
    store(y + n - k - 1, reversed(xk * conjugate));
    store(y + n - h + k, xm * conjugate);
}

// The last stage (m = 1, stride s = h / radix) fused with the
// recombination: butterflies q, q + 1 beside their mirrors s - q - 1, s - q,
// whose outputs u and radix - 1 - u are the mirrors k, h - k of each other.
// The butterflies left over (q = 0 and the middle ones) write their values
// into y at their own places, which no other writes, and are recombined
// there by the 128-bit forms.
template <typename Butterfly>
WIDE void fused_last_stage(const Stage& stage, const creal_T* in, const creal_T* v, int h, creal_T* y,
                           const Butterfly& butterfly) {
    const int r = butterfly.size();
    const std::ptrdiff_t s = stage.s;
    V lower[kEntries<Butterfly>];
    V upper[kEntries<Butterfly>];
    Twiddle w[kEntries<Butterfly>];
#pragma GCC unroll 8
    for (int u = 1; u < r; ++u) w[u] = twiddle<Quad>(stage.twiddles[u - 1]);
    V a[kEntries<Butterfly>];
    V b[kEntries<Butterfly>];
    int q = 1;
    for (; 2 * (q + 1) < s; q += 2) {
#pragma GCC unroll 8
        for (int t = 0; t < r; ++t) a[t] = load(in + q + s * t);
        butterfly(a, b);
        lower[0] = b[0];
#pragma GCC unroll 8
        for (int u = 1; u < r; ++u) lower[u] = times(b[u], w[u]);
#pragma GCC unroll 8
        for (int t = 0; t < r; ++t) a[t] = load(in + s - q - 1 + s * t);
        butterfly(a, b);
        upper[0] = b[0];
#pragma GCC unroll 8
        for (int u = 1; u < r; ++u) upper[u] = times(b[u], w[u]);
#pragma GCC unroll 8
        for (int u = 0; u < r; ++u) store_recombined(lower[u], reversed(upper[r - 1 - u]), v, q + s * u, h, y);
    }
    // Butterfly 0 and q ... s - q, whose outputs are each other's mirrors.
    run_stage(stage, in, y, 0, 1, 0, 1);
    run_stage(stage, in, y, 0, 1, q, static_cast<int>(s) - q + 1);
    for (int u = 0; u < r; ++u) {
        const int k = static_cast<int>(s) * u;
        if (2 * k <= h) recombine_real_pair(y, v, h, y, k);
        for (int p = q; p <= s - q; ++p) {
            if (2 * (p + k) <= h) recombine_real_pair(y, v, h, y, p + k);
        }
    }
}

}  // namespace

WIDE void last_stage_recombined_wide(const Stage& stage, const creal_T* in, const creal_T* v, int h, creal_T* y) {
    butterflies::with_butterfly<Quad>(stage,
                                      [&](const auto& butterfly) { fused_last_stage(stage, in, v, h, y, butterfly); });
}

WIDE void run_stage_wide(const Stage& stage, const creal_T* in, creal_T* out) {
    butterflies::with_butterfly<Quad>(stage, [&](const auto& butterfly) { any_stage(stage, in, out, butterfly); });
}

WIDE void recombine_real_wide(const creal_T* z, const creal_T* v, int h, creal_T* y) {
    // k and k + 1 beside their mirrors h - k and h - k - 1, while k + 1 is
    // below its mirror; the rest as the 128-bit form.
    int k = 1;
    for (; 2 * (k + 1) < h; k += 2) store_recombined(load(z + k), reversed(load(z + h - k - 1)), v, k, h, y);
    recombine_real(z, v, h, y, k);
}

}  // namespace numeric::coder::internal
