// Radix-2 butterflies and the small helpers the transforms share.
#include "numeric/fft/kernels.h"

#include <cstdint>

#include "numeric/fft/fft.h"

namespace numeric::coder::internal::kernels {

bool is_power_of_two(long long n) { return n >= 1 && n <= (1LL << 30) && (n & (n - 1)) == 0; }

long long twiddle_entries_needed(int n, int stride) {
    // The stages read entries 1 ... n/2 - 1; below 4 points none at all.
    return n >= 4 ? (static_cast<long long>(n) / 2 - 1) * stride + 1 : 0;
}

int advance_bit_reversed(int r, int n) {
    int b = n;
    do {
        b >>= 1;
        r ^= b;
    } while ((r & b) == 0);
    return r;
}

void radix2_transform(const creal_T* x, int count, int n, const Twiddles& w, creal_T* y) {
    if (count < n) {
        for (int i = 0; i < n; ++i) y[i] = {0.0, 0.0};
    }
    const int c = count < n ? count : n;
    int r = 0;
    for (int i = 0; i < c - 1; ++i) {
        y[r] = x[i];
        r = advance_bit_reversed(r, n);
    }
    y[r] = x[c - 1];
    radix2_stages(y, n, w);
}

namespace {

// A complex value as one pair of lanes; lane-wise arithmetic rounds each
// part on its own, exactly as the scalar operations do.
using Lanes = double __attribute__((vector_size(16)));

inline Lanes load(const creal_T& v) { return Lanes{v.re, v.im}; }
inline void store(creal_T& v, Lanes l) { v = {l[0], l[1]}; }

}  // namespace

void radix2_stages(creal_T* y, int n, const Twiddles& w) {
    if (n > 1) {
        for (int i = 0; i <= n - 2; i += 2) {
            const Lanes a = load(y[i]);
            const Lanes t = load(y[i + 1]);
            store(y[i + 1], a - t);
            store(y[i], a + t);
        }
    }
    // Stage by stage: blocks of `step` entries, each combining its two halves
    // (pairs t and t + span) with twiddle entry k*t. Each butterfly reads and
    // writes only its own pair, so walking block by block gives the same
    // values as any other order within the stage, and stays in cache.
    // 64-bit counters: the block size doubles once past the largest length.
    const std::int64_t half = n / 2;
    std::int64_t k = half / 2;
    std::int64_t span = 2;
    std::int64_t step = 4;
    while (k > 0) {
        for (std::int64_t block = 0; block < n; block += step) {
            creal_T* lo = y + block;
            creal_T* hi = lo + span;
            const Lanes a0 = load(lo[0]);
            const Lanes t0 = load(hi[0]);
            store(hi[0], a0 - t0);
            store(lo[0], a0 + t0);
            for (std::int64_t i = 1; i < span; ++i) {
                const std::int64_t j = k * i * w.stride;
                const Lanes wr = {w.cos[j], w.cos[j]};
                // (wr*re - wi*im, wr*im + wi*re): the subtraction as the
                // addition of the negated product, which IEEE makes identical.
                const Lanes wi = {-w.sin[j], w.sin[j]};
                const Lanes b = load(hi[i]);
                const Lanes swapped = {b[1], b[0]};
                const Lanes t = wr * b + wi * swapped;
                const Lanes a = load(lo[i]);
                store(hi[i], a - t);
                store(lo[i], a + t);
            }
        }
        k /= 2;
        span = step;
        step *= 2;
    }
}

Pairing pair_samples(int count, int n) {
    int used = count;
    bool tail = false;
    if (count % 2 != 0) {
        if (count >= n) {
            used = n;
        } else {
            used = count - 1;
            tail = true;
        }
    }
    if (used > n) used = n;
    return {used / 2, tail};
}

std::vector<creal_T> chirp_convolution(const creal_T* a, int count, const creal_T* chirp, int chirpCount, int n,
                                       const Twiddles& forward, const Twiddles& inverse) {
    std::vector<creal_T> product(static_cast<std::size_t>(n));
    std::vector<creal_T> result(static_cast<std::size_t>(n));
    radix2_transform(a, count, n, forward, result.data());
    radix2_transform(chirp, chirpCount, n, forward, product.data());
    for (int k = 0; k < n; ++k) product[k] = multiply(result[k], product[k]);
    radix2_transform(product.data(), n, n, inverse, result.data());
    scale_by_reciprocal(result.data(), n);
    return result;
}

bool bluestein_sizes_fit(int n, int convLength) {
    return n >= 1 && n <= kMaxTransformLength && is_power_of_two(convLength) &&
           convLength >= 2LL * n - 1;
}

void scale_by_reciprocal(creal_T* y, int n) {
    if (n <= 1) return;
    const double s = 1.0 / static_cast<double>(n);
    for (int i = 0; i < n; ++i) {
        y[i].re *= s;
        y[i].im *= s;
    }
}

}  // namespace numeric::coder::internal::kernels
