// Entry points of the mixed-radix transform: the real forward transform
// (even lengths at half the work), the complex inverse and the analytic
// signal, on the plans of mixed_radix_plan.h.
#include <algorithm>
#include <vector>

#include "numeric/fft/fft.h"
#include "numeric/fft/mixed_radix_plan.h"
#include "numeric/fft/transform_plan.h"

namespace numeric::coder {

namespace {

using internal::MixedRadixPlan;

// The work memory of the thread's transforms, kept at the largest size it
// needed; every entry is written before it is read.
creal_T* work_for(const MixedRadixPlan& plan) {
    thread_local std::vector<creal_T> kept;
    const std::size_t entries = internal::mixed_radix_work_entries(plan);
    if (kept.size() < entries) kept.resize(entries);
    return kept.data();
}

// X[k] = (Z[k] + conj(Z[h - k])) / 2 - i w^k (Z[k] - conj(Z[h - k])) / 2:
// the even samples' spectrum plus w^k times the odd samples'.
inline __attribute__((always_inline)) creal_T recombined(const creal_T& z, const creal_T& mirror, const creal_T& w) {
    const double sumRe = 0.5 * (z.re + mirror.re);
    const double sumIm = 0.5 * (z.im - mirror.im);
    const double diffRe = 0.5 * (z.re - mirror.re);
    const double diffIm = 0.5 * (z.im + mirror.im);
    // -i w (diff) = -i (w.re diffRe - w.im diffIm + i (w.re diffIm + w.im diffRe)).
    const double productRe = w.re * diffRe - w.im * diffIm;
    const double productIm = w.re * diffIm + w.im * diffRe;
    return {sumRe + productIm, sumIm - productRe};
}

creal_T conj(const creal_T& v) { return {v.re, -v.im}; }

// The real forward transform of the first `count` samples of x, cut or
// zero-extended to n, in y (n entries).
void real_forward(const double* x, int count, int n, array<creal_T, 1>& y) {
    y.set_size(n);
    const int used = std::min(count, n);
    const std::shared_ptr<const internal::RealMixedRadixPlan> plan = internal::cached_real_mixed_radix_plan(n);
    const MixedRadixPlan& complex = *plan->complex;
    creal_T* z = y.data();
    if (n % 2 != 0) {
        for (int k = 0; k < used; ++k) z[k] = {x[k], 0.0};
        std::fill(z + used, z + n, creal_T{0.0, 0.0});
        internal::mixed_radix_transform(complex, z, work_for(complex));
        return;
    }
    const int h = n / 2;
    const int pairs = used / 2;
    for (int t = 0; t < pairs; ++t) z[t] = {x[2 * t], x[2 * t + 1]};
    int packed = pairs;
    if (used % 2 != 0) z[packed++] = {x[used - 1], 0.0};
    std::fill(z + packed, z + h, creal_T{0.0, 0.0});
    internal::mixed_radix_transform(complex, z, work_for(complex));
    const creal_T* w = plan->recombination.data();
    const creal_T z0 = z[0];
    z[0] = recombined(z0, z0, w[0]);
    z[h] = recombined(z0, z0, w[h]);
    for (int k = 1; 2 * k <= h; ++k) {
        const int mirror = h - k;
        const creal_T a = z[k];
        const creal_T b = z[mirror];
        const creal_T xk = recombined(a, b, w[k]);
        const creal_T xm = recombined(b, a, w[mirror]);
        z[k] = xk;
        z[mirror] = xm;
        z[n - k] = conj(xk);
        z[n - mirror] = conj(xm);
    }
}

// The inverse transform of y in place: the conjugate of the forward
// transform of the conjugate, times 1/n.
void inverse_in_place(array<creal_T, 1>& y) {
    const int n = y.numel();
    const std::shared_ptr<const MixedRadixPlan> plan = internal::cached_mixed_radix_plan(n);
    for (creal_T& v : y) v.im = -v.im;
    internal::mixed_radix_transform(*plan, y.data(), work_for(*plan));
    const double scale = 1.0 / static_cast<double>(n);
    for (creal_T& v : y) v = {v.re * scale, -v.im * scale};
}

}  // namespace

void mixed_radix_fft(const array<double, 1>& x, double n, array<creal_T, 1>& y) {
    const int length = internal::requested_length(n);
    if (length == 0 || x.numel() == 0) {
        y.set_size(length);
        for (creal_T& v : y) v = {0.0, 0.0};
        return;
    }
    real_forward(x.data(), x.numel(), length, y);
}

void mixed_radix_fft(const array<double, 1>& x, array<creal_T, 1>& y) {
    mixed_radix_fft(x, static_cast<double>(x.numel()), y);
}

void mixed_radix_ifft(const array<creal_T, 1>& x, array<creal_T, 1>& y) {
    const int n = x.numel();
    if (n == 0 || n > kMaxTransformLength) {
        y.set_size(0);
        return;
    }
    if (&x != &y) {
        y.set_size(n);
        std::copy(x.begin(), x.end(), y.begin());
    }
    inverse_in_place(y);
}

void mixed_radix_hilbert(const array<double, 1>& x, array<creal_T, 1>& y) {
    const int n = x.numel();
    if (n == 0 || n > kMaxTransformLength) {
        y.set_size(0);
        return;
    }
    real_forward(x.data(), n, n, y);
    internal::keep_positive_frequencies(y);
    inverse_in_place(y);
}

}  // namespace numeric::coder
