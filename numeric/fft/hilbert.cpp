// Analytic signal: forward transform, the negative frequencies cleared and
// the positive ones doubled, inverse transform.
#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/transform_plan.h"

namespace numeric::coder::internal {

void keep_positive_frequencies(coder::array<creal_T, 1>& spectrum) {
    const int n = spectrum.numel();
    const int h = n >> 1;
    const int last_doubled = n % 2 == 0 ? h - 1 : h;
    for (int k = 1; k <= last_doubled; ++k) {
        spectrum[k].re = spectrum[k].re + spectrum[k].re;
        spectrum[k].im = spectrum[k].im + spectrum[k].im;
    }
    for (int k = h + 1; k < n; ++k) spectrum[k] = {0.0, 0.0};
}

void analytic_signal(const coder::array<double, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y) {
    // The spectrum is formed in y and transformed back in place.
    forward_real(x, plan, y);
    keep_positive_frequencies(y);
    inverse_complex(y, plan, y);
}

}  // namespace numeric::coder::internal

namespace numeric::coder {

void HilbertColumnwise(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y) {
    const int n = x.numel();
    if (n == 0 || n > kMaxTransformLength) {
        y.set_size(0);
        return;
    }
    // Both directions have the same length, so one plan serves both: the
    // inverse tables equal the forward ones up to the sign of the sines.
    internal::analytic_signal(x, *internal::cached_plan(n, internal::kForward | internal::kInverse), y);
}

void hilbert(const coder::array<double, 2>& x, coder::array<creal_T, 2>& y) {
    const int n = x.numel() == 0 ? 0 : x.size(1);
    if (n > kMaxTransformLength) {
        y.set_size(1, 0);
        return;
    }
    // The column form writes straight into the storage of the row.
    y.set_size(1, n);
    coder::array<creal_T, 1> column(y.data(), n);
    HilbertColumnwise(internal::kernels::column_view(x.data(), n), column);
}

}  // namespace numeric::coder
