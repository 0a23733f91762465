// Entry points of the mixed-radix transform: the real forward transform
// (even lengths at half the work), the complex inverse and the analytic
// signal, on the plans of mixed_radix_plan.h.
#include <algorithm>

#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/mixed_radix_plan.h"
#include "numeric/fft/mixed_radix_stages.h"
#include "numeric/fft/transform_plan.h"

namespace numeric::coder {

namespace {

using internal::MixedRadixPlan;

// The real forward transform of the first `count` samples of x, cut or
// zero-extended to n, in y (n entries).
void real_forward(const double* x, int count, int n, array<creal_T, 1>& y) {
    y.set_size(n);
    const int used = std::min(count, n);
    const std::shared_ptr<const internal::RealMixedRadixPlan> plan = internal::cached_real_mixed_radix_plan(n);
    const MixedRadixPlan& complex = *plan->complex;
    const std::size_t entries = internal::mixed_radix_work_entries(complex);
    creal_T* z = y.data();
    if (n % 2 != 0) {
        for (int k = 0; k < used; ++k) z[k] = {x[k], 0.0};
        std::fill(z + used, z + n, creal_T{0.0, 0.0});
        internal::mixed_radix_transform(complex, z, z, internal::transform_work(entries));
        return;
    }
    // The samples in pairs x[2t] + i x[2t + 1]: a whole record as it lies in
    // memory, else packed into y with the zeros that extend it.
    const int h = n / 2;
    const creal_T* pairs = reinterpret_cast<const creal_T*>(x);
    if (used < n) {
        for (int t = 0; t < used / 2; ++t) z[t] = {x[2 * t], x[2 * t + 1]};
        int packed = used / 2;
        if (used % 2 != 0) z[packed++] = {x[used - 1], 0.0};
        std::fill(z + packed, z + h, creal_T{0.0, 0.0});
        pairs = z;
    }
    const creal_T* v = plan->recombination.data();
    const bool wide = internal::kernels::default_path() == internal::kernels::Path::wide;
    const int stages = static_cast<int>(complex.radices.size());
    if (complex.inner != nullptr || stages == 0) {
        // A prime half length (Bluestein's convolution) or a single pair.
        creal_T* work = internal::transform_work(static_cast<std::size_t>(h) + entries);
        internal::mixed_radix_transform(complex, pairs, work, work + h);
        if (wide) {
            internal::recombine_real_wide(work, v, h, z);
        } else {
            internal::recombine_real(work, v, h, z);
        }
        return;
    }
    // The stages pass the values through the two halves of y, where the
    // spectrum goes, and the work memory; on the wide path the last stage
    // writes the spectrum straight, not its half-length transform first.
    creal_T* const halves[2] = {z, z + h};
    creal_T* work =
        internal::transform_work(static_cast<std::size_t>(h) + internal::mixed_radix_scratch_entries(complex));
    const bool fused = wide && stages >= 2 && complex.primes.back() == nullptr;
    internal::mixed_radix_stages(complex, fused ? stages - 1 : stages, pairs, work, halves, work + h);
    if (fused) {
        internal::last_stage_recombined_wide(internal::last_stage(complex), work, v, h, z);
    } else if (wide) {
        internal::recombine_real_wide(work, v, h, z);
    } else {
        internal::recombine_real(work, v, h, z);
    }
}

// The inverse transform of x (n entries) in y, which may be x: the
// conjugate of the forward transform of the conjugate, times 1/n.
void inverse(const creal_T* x, int n, creal_T* y) {
    const std::shared_ptr<const MixedRadixPlan> plan = internal::cached_mixed_radix_plan(n);
    creal_T* work = internal::transform_work(static_cast<std::size_t>(n) + internal::mixed_radix_work_entries(*plan));
    creal_T* conjugate = work;
    for (int k = 0; k < n; ++k) conjugate[k] = {x[k].re, -x[k].im};
    internal::mixed_radix_transform(*plan, conjugate, y, work + n);
    const double scale = 1.0 / static_cast<double>(n);
    for (int k = 0; k < n; ++k) y[k] = {y[k].re * scale, -y[k].im * scale};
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
    if (&x != &y) y.set_size(n);
    inverse(x.data(), n, y.data());
}

void mixed_radix_hilbert(const array<double, 1>& x, array<creal_T, 1>& y) {
    const int n = x.numel();
    if (n == 0 || n > kMaxTransformLength) {
        y.set_size(0);
        return;
    }
    real_forward(x.data(), n, n, y);
    internal::keep_positive_frequencies(y);
    inverse(y.data(), n, y.data());
}

}  // namespace numeric::coder
