// The mixed-radix butterflies and the real-input recombination on 256-bit
// vectors: two complex values per vector (re, im, re, im), every value
// formed by exactly the lane-wise additions and multiplications of the
// 128-bit form (mixed_radix_stages.cpp), so that both give the same bits.
// Only ever called on a processor that reports AVX2; nothing here is built
// for any other.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "numeric/core/wide_vectors.h"
#include "numeric/fft/mixed_radix_plan.h"
#include "numeric/fft/mixed_radix_stages.h"

namespace numeric::coder::internal {

namespace {

using namespace wide;

using Pair = double __attribute__((vector_size(16)));
using PairStore = double __attribute__((vector_size(16), aligned(8)));

// The lower and the upper value of v, each on its own.
WIDE inline void store_low(creal_T* p, Quad v) { *reinterpret_cast<PairStore*>(p) = Pair{v[0], v[1]}; }
WIDE inline void store_high(creal_T* p, Quad v) { *reinterpret_cast<PairStore*>(p) = Pair{v[2], v[3]}; }
WIDE inline Quad swapped(Quad v) { return __builtin_shuffle(v, QuadMask{1, 0, 3, 2}); }
// The two values in the other order.
WIDE inline Quad reversed(Quad v) { return __builtin_shuffle(v, QuadMask{2, 3, 0, 1}); }
WIDE inline Quad broadcast(double v) { return Quad{v, v, v, v}; }

// A twiddle factor of each value as the lane pairs its product reads,
// (wr, wr) and (-wi, wi).
struct Twiddle {
    Quad c;
    Quad s;
};

// One factor for both values.
WIDE inline Twiddle twiddle(const creal_T& w) { return {broadcast(w.re), Quad{-w.im, w.im, -w.im, w.im}}; }
// Factors w0 and w1, one for each value.
WIDE inline Twiddle twiddle(const creal_T& w0, const creal_T& w1) {
    return {Quad{w0.re, w0.re, w1.re, w1.re}, Quad{-w0.im, w0.im, -w1.im, w1.im}};
}

// v * w, as the 128-bit form: (wr, wr) v + (-wi, wi) swapped(v).
WIDE inline Quad times(Quad v, const Twiddle& w) { return w.c * v + w.s * swapped(v); }

// v * (-i).
WIDE inline Quad times_minus_i(Quad v) { return swapped(v) * Quad{1.0, -1.0, 1.0, -1.0}; }

constexpr double kPi = 3.141592653589793238462643383279502884;

// The butterfly of one radix on a[0 ... radix - 1], its outputs in b before
// their twiddles, as the 128-bit form forms them.
struct Radix2 {
    static constexpr int kRadix = 2;
    static constexpr int size() { return kRadix; }
    WIDE inline void operator()(const Quad* a, Quad* b) const {
        b[0] = a[0] + a[1];
        b[1] = a[0] - a[1];
    }
};

struct Radix3 {
    static constexpr int kRadix = 3;
    static constexpr int size() { return kRadix; }
    WIDE Radix3() : half(broadcast(-0.5)), sine(broadcast(std::sin(2.0 * kPi / 3.0))) {}
    Quad half;
    Quad sine;
    WIDE inline void operator()(const Quad* a, Quad* b) const {
        const Quad t1 = a[1] + a[2];
        const Quad t2 = a[0] + half * t1;
        const Quad t3 = times_minus_i(sine * (a[1] - a[2]));
        b[0] = a[0] + t1;
        b[1] = t2 + t3;
        b[2] = t2 - t3;
    }
};

struct Radix4 {
    static constexpr int kRadix = 4;
    static constexpr int size() { return kRadix; }
    WIDE inline void operator()(const Quad* a, Quad* b) const {
        const Quad t0 = a[0] + a[2];
        const Quad t1 = a[0] - a[2];
        const Quad t2 = a[1] + a[3];
        const Quad t3 = times_minus_i(a[1] - a[3]);
        b[0] = t0 + t2;
        b[1] = t1 + t3;
        b[2] = t0 - t2;
        b[3] = t1 - t3;
    }
};

struct Radix8 {
    static constexpr int kRadix = 8;
    static constexpr int size() { return kRadix; }
    WIDE Radix8() : half_root(broadcast(1.0) * std::sqrt(0.5)) {}
    Quad half_root;
    WIDE inline void operator()(const Quad* a, Quad* b) const {
        const Quad u0 = a[0] + a[4];
        const Quad u1 = a[1] + a[5];
        const Quad u2 = a[2] + a[6];
        const Quad u3 = a[3] + a[7];
        const Quad v0 = a[0] - a[4];
        const Quad d1 = a[1] - a[5];
        const Quad v2 = times_minus_i(a[2] - a[6]);
        const Quad d3 = a[3] - a[7];
        const Quad v1 = half_root * (d1 + times_minus_i(d1));
        const Quad v3 = half_root * (times_minus_i(d3) - d3);
        const Quad e0 = u0 + u2;
        const Quad e1 = u0 - u2;
        const Quad e2 = u1 + u3;
        const Quad e3 = times_minus_i(u1 - u3);
        const Quad o0 = v0 + v2;
        const Quad o1 = v0 - v2;
        const Quad o2 = v1 + v3;
        const Quad o3 = times_minus_i(v1 - v3);
        b[0] = e0 + e2;
        b[1] = o0 + o2;
        b[2] = e1 + e3;
        b[3] = o1 + o3;
        b[4] = e0 - e2;
        b[5] = o0 - o2;
        b[6] = e1 - e3;
        b[7] = o1 - o3;
    }
};

struct Radix5 {
    static constexpr int kRadix = 5;
    static constexpr int size() { return kRadix; }
    // As the 128-bit form: (1, 1) times each constant.
    WIDE Radix5()
        : c1(broadcast(1.0) * std::cos(2.0 * kPi / 5.0)),
          c2(broadcast(1.0) * std::cos(4.0 * kPi / 5.0)),
          s1(broadcast(1.0) * std::sin(2.0 * kPi / 5.0)),
          s2(broadcast(1.0) * std::sin(4.0 * kPi / 5.0)) {}
    Quad c1;
    Quad c2;
    Quad s1;
    Quad s2;
    WIDE inline void operator()(const Quad* a, Quad* b) const {
        const Quad t1 = a[1] + a[4];
        const Quad t2 = a[2] + a[3];
        const Quad t3 = a[1] - a[4];
        const Quad t4 = a[2] - a[3];
        const Quad r1 = a[0] + c1 * t1 + c2 * t2;
        const Quad r2 = a[0] + c2 * t1 + c1 * t2;
        const Quad i1 = times_minus_i(s1 * t3 + s2 * t4);
        const Quad i2 = times_minus_i(s2 * t3 - s1 * t4);
        b[0] = a[0] + t1 + t2;
        b[1] = r1 + i1;
        b[2] = r2 + i2;
        b[3] = r2 - i2;
        b[4] = r1 - i1;
    }
};

// An odd prime radix up to kLargestDirectRadix by its pairs (t, r - t).
struct RadixOdd {
    static constexpr int kRadix = 0;  // known only when run
    int radix;
    const double* c;
    const double* sn;
    int size() const { return radix; }
    WIDE inline void operator()(const Quad* a, Quad* b) const {
        const int r = radix;
        const int h = r / 2;
        Quad sums[kLargestDirectRadix];
        Quad differences[kLargestDirectRadix];
        Quad total = a[0];
        for (int t = 1; t <= h; ++t) {
            sums[t] = a[t] + a[r - t];
            differences[t] = a[t] - a[r - t];
            total = total + sums[t];
        }
        b[0] = total;
        for (int u = 1; u <= h; ++u) {
            Quad re = a[0];
            Quad im = broadcast(0.0);
            for (int t = 1; t <= h; ++t) {
                const int k = (t * u) % r;
                re = re + broadcast(c[k]) * sums[t];
                im = im + broadcast(sn[k]) * differences[t];
            }
            const Quad rotated = times_minus_i(im);
            b[u] = re + rotated;
            b[r - u] = re - rotated;
        }
    }
};

// A stage of stride 1: butterflies p and p + 1 side by side, their inputs
// neighbours, their outputs radix entries apart. An odd last p by the
// 128-bit form.
// Entries of the arrays a butterfly of Butterfly works on: its radix, known
// as the code is compiled (small ones held in registers), or the largest.
template <typename Butterfly>
constexpr int kEntries = Butterfly::kRadix > 0 ? Butterfly::kRadix : kLargestDirectRadix;

template <typename Butterfly>
WIDE void first_stage(const Stage& stage, const creal_T* in, creal_T* out, const Butterfly& butterfly) {
    const int r = butterfly.size();
    const int m = stage.m;
    const creal_T* tw = stage.twiddles;
    Quad a[kEntries<Butterfly>];
    Quad b[kEntries<Butterfly>];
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
            const Quad v = times(b[u], twiddle(w0[u - 1], w1[u - 1]));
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
    const int r = butterfly.size();
    const int m = stage.m;
    const std::ptrdiff_t s = stage.s;
    const int pairs = stage.s / 2 * 2;
    Quad a[kEntries<Butterfly>];
    Quad b[kEntries<Butterfly>];
    Twiddle w[kEntries<Butterfly>];
    for (int p = 0; p < m; ++p) {
        const creal_T* tw = stage.twiddles + static_cast<std::ptrdiff_t>(r - 1) * p;
#pragma GCC unroll 8
        for (int u = 1; u < r; ++u) w[u] = twiddle(tw[u - 1]);
        const creal_T* i0 = in + s * p;
        creal_T* o0 = out + s * r * p;
        for (int q = 0; q < pairs; q += 2) {
#pragma GCC unroll 8
            for (int t = 0; t < r; ++t) a[t] = load(i0 + q + s * m * t);
            butterfly(a, b);
            store(o0 + q, b[0]);
#pragma GCC unroll 8
            for (int u = 1; u < r; ++u) store(o0 + q + s * u, times(b[u], w[u]));
        }
    }
    if (pairs < stage.s) run_stage(stage, in, out, 0, m, pairs, stage.s);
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
WIDE inline Quad recombined(Quad a, Quad b, const Twiddle& v) {
    const Quad mirror = b * Quad{1.0, -1.0, 1.0, -1.0};
    const Quad sum = broadcast(0.5) * (a + mirror);
    const Quad difference = broadcast(0.5) * (a - mirror);
    return sum + times(difference, v);
}

// The factors of values (w0, w1) = (wl[0], wl[1], wh[0], wh[1]) in that
// order, or with `reverse` in the other.
template <bool reverse>
WIDE inline Twiddle twiddle_pair(Quad w) {
    const Quad sign = Quad{-1.0, 1.0, -1.0, 1.0};
    if constexpr (reverse) {
        return {__builtin_shuffle(w, QuadMask{2, 2, 0, 0}), __builtin_shuffle(w, QuadMask{3, 3, 1, 1}) * sign};
    } else {
        return {__builtin_shuffle(w, QuadMask{0, 0, 2, 2}), __builtin_shuffle(w, QuadMask{1, 1, 3, 3}) * sign};
    }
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
    const std::ptrdiff_t n = 2 * static_cast<std::ptrdiff_t>(h);
    const Quad conjugate = Quad{1.0, -1.0, 1.0, -1.0};
    Quad a[kEntries<Butterfly>];
    Quad b[kEntries<Butterfly>];
    Quad lower[kEntries<Butterfly>];
    Quad upper[kEntries<Butterfly>];
    Twiddle w[kEntries<Butterfly>];
#pragma GCC unroll 8
    for (int u = 1; u < r; ++u) w[u] = twiddle(stage.twiddles[u - 1]);
    int q = 1;
    for (; 2 * (q + 1) < s; q += 2) {
        const std::ptrdiff_t mirror = s - q - 1;
#pragma GCC unroll 8
        for (int t = 0; t < r; ++t) a[t] = load(in + q + s * t);
        butterfly(a, b);
        lower[0] = b[0];
#pragma GCC unroll 8
        for (int u = 1; u < r; ++u) lower[u] = times(b[u], w[u]);
#pragma GCC unroll 8
        for (int t = 0; t < r; ++t) a[t] = load(in + mirror + s * t);
        butterfly(a, b);
        upper[0] = b[0];
#pragma GCC unroll 8
        for (int u = 1; u < r; ++u) upper[u] = times(b[u], w[u]);
#pragma GCC unroll 8
        for (int u = 0; u < r; ++u) {
            const std::ptrdiff_t k = q + s * u;
            const Quad zk = lower[u];
            const Quad zm = reversed(upper[r - 1 - u]);
            const Quad xk = recombined(zk, zm, twiddle_pair<false>(load(v + k)));
            const Quad xm = recombined(zm, zk, twiddle_pair<true>(load(v + h - k - 1)));
            store(y + k, xk);
            store(y + h - k - 1, reversed(xm));
            store(y + n - k - 1, reversed(xk * conjugate));
            store(y + n - h + k, xm * conjugate);
        }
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
    switch (stage.radix) {
        case 2: fused_last_stage(stage, in, v, h, y, Radix2{}); break;
        case 3: fused_last_stage(stage, in, v, h, y, Radix3{}); break;
        case 4: fused_last_stage(stage, in, v, h, y, Radix4{}); break;
        case 5: fused_last_stage(stage, in, v, h, y, Radix5{}); break;
        case 8: fused_last_stage(stage, in, v, h, y, Radix8{}); break;
        default: fused_last_stage(stage, in, v, h, y, RadixOdd{stage.radix, stage.rootsCos, stage.rootsSin}); break;
    }
}

WIDE void run_stage_wide(const Stage& stage, const creal_T* in, creal_T* out) {
    switch (stage.radix) {
        case 2: any_stage(stage, in, out, Radix2{}); break;
        case 3: any_stage(stage, in, out, Radix3{}); break;
        case 4: any_stage(stage, in, out, Radix4{}); break;
        case 5: any_stage(stage, in, out, Radix5{}); break;
        case 8: any_stage(stage, in, out, Radix8{}); break;
        default: any_stage(stage, in, out, RadixOdd{stage.radix, stage.rootsCos, stage.rootsSin}); break;
    }
}

WIDE void recombine_real_wide(const creal_T* z, const creal_T* v, int h, creal_T* y) {
    // k and k + 1 beside their mirrors h - k and h - k - 1, while k + 1 is
    // below its mirror; the rest as the 128-bit form.
    const std::ptrdiff_t n = 2 * static_cast<std::ptrdiff_t>(h);
    const Quad conjugate = Quad{1.0, -1.0, 1.0, -1.0};
    int k = 1;
    for (; 2 * (k + 1) < h; k += 2) {
        const int mirror = h - k;
        const Quad a = load(z + k);
        const Quad b = reversed(load(z + mirror - 1));
        const Quad xk = recombined(a, b, twiddle_pair<false>(load(v + k)));
        const Quad xm = recombined(b, a, twiddle_pair<true>(load(v + mirror - 1)));
        store(y + k, xk);
        store(y + mirror - 1, reversed(xm));
        store(y + n - k - 1, reversed(xk * conjugate));
        store(y + n - mirror, xm * conjugate);
    }
    recombine_real(z, v, h, y, k);
}

}  // namespace numeric::coder::internal
