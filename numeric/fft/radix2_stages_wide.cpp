// The radix-2 stages on 256-bit vectors: two complex values per vector, each
// butterfly formed by exactly the lane-wise additions and multiplications of
// the 128-bit stages, so that both give the same bits. Only ever called on a
// processor that reports AVX2; nothing here is built for any other.
#include <cstdint>
#include <vector>

#include "numeric/core/wide_vectors.h"
#include "numeric/fft/kernels.h"

namespace numeric::coder::internal::kernels {

namespace {

// A vector holds two complex values (re, im, re, im).
using namespace wide;

// Two twiddle factors w0, w1 as the lane pairs their products read:
// (wr0, wr0, wr1, wr1) and (-wi0, wi0, -wi1, wi1), eight doubles in a row.
struct TwiddlePair {
    Quad c;
    Quad s;
};
constexpr std::int64_t kPairDoubles = 8;

WIDE inline TwiddlePair pair(const double* laidOut, std::int64_t i) {
    return {load(laidOut + kPairDoubles * i), load(laidOut + kPairDoubles * i + 4)};
}

// lo, hi = lo + w*hi, lo - w*hi, the product (wr*re - wi*im, wi*re + wr*im)
// as in the 128-bit stages. With `first`, the lower value is the one of
// t = 0, which the stages combine without a multiplication.
template <bool first>
WIDE inline void butterfly(Quad& lo, Quad& hi, const TwiddlePair& w) {
    const Quad swapped = __builtin_shuffle(hi, QuadMask{1, 0, 3, 2});
    Quad t = w.c * hi + w.s * swapped;
    if constexpr (first) t = __builtin_shuffle(hi, t, QuadMask{0, 1, 6, 7});
    const Quad h = lo - t;
    lo = lo + t;
    hi = h;
}

// Twiddles of every stage, each stage's in the order its butterflies read
// them: the stage of span s (pairs t, t + s) reads entry t*n/(2s) of the
// tables for t < s, s/2 pairs starting at pair s/2 - 1.
void lay_out(int n, const Twiddles& tables, double* pairs) {
    for (std::int64_t span = 2; span <= n / 2; span *= 2) {
        double* stage = pairs + kPairDoubles * (span / 2 - 1);
        const std::int64_t step = static_cast<std::int64_t>(n / 2) / span * tables.stride;
        for (std::int64_t t = 0; t < span; t += 2) {
            const double r0 = tables.cos[t * step];
            const double i0 = tables.sin[t * step];
            const double r1 = tables.cos[(t + 1) * step];
            const double i1 = tables.sin[(t + 1) * step];
            double* out = stage + kPairDoubles * (t / 2);
            out[0] = r0;
            out[1] = r0;
            out[2] = r1;
            out[3] = r1;
            out[4] = -i0;
            out[5] = i0;
            out[6] = -i1;
            out[7] = i1;
        }
    }
}

std::size_t laid_out_doubles(int n) { return n >= 4 ? static_cast<std::size_t>(kPairDoubles) * (n / 2 - 1) : 0; }

WIDE void first_stage(creal_T* y, int n) {
    for (int i = 0; i < n; i += 4) {
        const Quad v0 = load(y + i);
        const Quad v1 = load(y + i + 2);
        const Quad lo = __builtin_shuffle(v0, v1, QuadMask{0, 1, 4, 5});
        const Quad hi = __builtin_shuffle(v0, v1, QuadMask{2, 3, 6, 7});
        const Quad sum = lo + hi;
        const Quad difference = lo - hi;
        store(y + i, __builtin_shuffle(sum, difference, QuadMask{0, 1, 4, 5}));
        store(y + i + 2, __builtin_shuffle(sum, difference, QuadMask{2, 3, 6, 7}));
    }
}

// Stages of spans `span` and 2*span at once on blocks of 4*span entries.
template <bool first>
WIDE inline void four_point(creal_T* p0, std::int64_t span, std::int64_t t, const double* near, const double* far) {
    creal_T* p1 = p0 + span;
    creal_T* p2 = p1 + span;
    creal_T* p3 = p2 + span;
    Quad a0 = load(p0 + t);
    Quad a1 = load(p1 + t);
    Quad a2 = load(p2 + t);
    Quad a3 = load(p3 + t);
    const TwiddlePair w1 = pair(near, t / 2);
    butterfly<first>(a0, a1, w1);
    butterfly<first>(a2, a3, w1);
    butterfly<first>(a0, a2, pair(far, t / 2));
    butterfly<false>(a1, a3, pair(far, (t + span) / 2));
    store(p0 + t, a0);
    store(p1 + t, a1);
    store(p2 + t, a2);
    store(p3 + t, a3);
}

WIDE void stages(creal_T* y, int n, const double* pairs) {
    first_stage(y, n);
    std::int64_t span = 2;
    for (; 4 * span <= n; span *= 4) {
        const double* near = pairs + kPairDoubles * (span / 2 - 1);
        const double* far = pairs + kPairDoubles * (span - 1);
        for (std::int64_t b = 0; b < n; b += 4 * span) {
            four_point<true>(y + b, span, 0, near, far);
            for (std::int64_t t = 2; t < span; t += 2) four_point<false>(y + b, span, t, near, far);
        }
    }
    if (2 * span == n) {
        const double* w = pairs + kPairDoubles * (span / 2 - 1);
        for (std::int64_t t = 0; t < span; t += 2) {
            Quad lo = load(y + t);
            Quad hi = load(y + t + span);
            if (t == 0) {
                butterfly<true>(lo, hi, pair(w, 0));
            } else {
                butterfly<false>(lo, hi, pair(w, t / 2));
            }
            store(y + t, lo);
            store(y + t + span, hi);
        }
    }
}

// Up to this many twiddle doubles (1 MiB) are laid out in memory the thread
// keeps; a longer transform without twiddles laid out beforehand lays its
// own out for the call. Work memory, not in the store of prepared items:
// the tables are the caller's, laid out anew on every call.
constexpr std::size_t kKeptDoubles = std::size_t{1} << 17;

}  // namespace

std::vector<double> lay_out_wide(int n, const Twiddles& tables) {
    std::vector<double> pairs;
    if (tables.path != Path::wide) return pairs;
    pairs.resize(laid_out_doubles(n));
    lay_out(n, tables, pairs.data());
    return pairs;
}

void radix2_stages_wide(creal_T* y, int n, const Twiddles& tables) {
    if (tables.laidOut != nullptr) {
        stages(y, n, tables.laidOut);
        return;
    }
    const std::size_t entries = laid_out_doubles(n);
    thread_local std::vector<double> kept;
    std::vector<double> own;
    std::vector<double>& pairs = entries <= kKeptDoubles ? kept : own;
    if (pairs.size() < entries) pairs.resize(entries);
    lay_out(n, tables, pairs.data());
    stages(y, n, pairs.data());
}

}  // namespace numeric::coder::internal::kernels
