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

void radix2_stages(creal_T* y, int n, const Twiddles& w) {
    if (n > 1) {
        for (int i = 0; i <= n - 2; i += 2) {
            const creal_T t = y[i + 1];
            y[i + 1] = {y[i].re - t.re, y[i].im - t.im};
            y[i] = {y[i].re + t.re, y[i].im + t.im};
        }
    }
    // 64-bit counters: the stride doubles once past the largest length.
    const std::int64_t half = n / 2;
    std::int64_t k = half / 2;
    std::int64_t span = 2;
    std::int64_t step = 4;
    std::int64_t height = 4 * (k - 1) + 1;
    while (k > 0) {
        for (std::int64_t i = 0; i < height; i += step) {
            const creal_T t = y[i + span];
            y[i + span] = {y[i].re - t.re, y[i].im - t.im};
            y[i] = {y[i].re + t.re, y[i].im + t.im};
        }
        std::int64_t o = 1;
        for (std::int64_t j = k; j < half; j += k) {
            const double wr = w.cos[j * w.stride];
            const double wi = w.sin[j * w.stride];
            for (std::int64_t i = o; i < o + height; i += step) {
                const creal_T b = y[i + span];
                const double tr = wr * b.re - wi * b.im;
                const double ti = wi * b.re + wr * b.im;
                y[i + span] = {y[i].re - tr, y[i].im - ti};
                y[i] = {y[i].re + tr, y[i].im + ti};
            }
            ++o;
        }
        k /= 2;
        span = step;
        step *= 2;
        height -= span;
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
