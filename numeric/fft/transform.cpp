// Entry points of the forward and inverse transforms.
#include <cstdint>

#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/transform_plan.h"

namespace numeric::coder {

namespace {

// Column form to length n on the given samples; y gets n entries, zeros
// when there are no samples.
void forward_to_length(const coder::array<double, 1>& x, int n, coder::array<creal_T, 1>& y) {
    if (n == 0 || x.numel() == 0) {
        y.set_size(n);
        for (creal_T& v : y) v = {0.0, 0.0};
        return;
    }
    internal::forward_real(x, *internal::cached_plan(n, internal::kForward), y);
}

}  // namespace

void fft(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y) {
    forward_to_length(x, internal::requested_length(x.numel()), y);
}

void fft(const coder::array<double, 1>& x, double n, coder::array<creal_T, 1>& y) {
    forward_to_length(x, internal::requested_length(n), y);
}

void fft_row(const coder::array<double, 2>& x, double n, coder::array<creal_T, 2>& y) {
    const int length = internal::requested_length(n);
    const int samples = x.numel() == 0 ? 0 : x.size(1);
    coder::array<creal_T, 1> column;
    forward_to_length(internal::kernels::column_view(x.data(), samples), length, column);
    y.set_size(1, length);
    for (int k = 0; k < length; ++k) y[k] = column[k];
}

void fft_columns(const coder::array<double, 2>& x, double n, coder::array<creal_T, 2>& y) {
    const int rows = x.size(0);
    const int columns = x.size(1);
    const int length = internal::requested_length(n);
    if (rows == 0 || length == 0 || static_cast<std::int64_t>(length) * columns > INT32_MAX) {
        y.set_size(0, columns);
        return;
    }
    const std::shared_ptr<const internal::TransformPlan> plan = internal::cached_plan(length, internal::kForward);
    y.set_size(length, columns);
    coder::array<creal_T, 1> column;
    for (int c = 0; c < columns; ++c) {
        const double* samples = x.data() + static_cast<std::int64_t>(c) * rows;
        internal::forward_real(internal::kernels::column_view(samples, rows), *plan, column);
        for (int k = 0; k < length; ++k) y(k, c) = column[k];
    }
}

void ifft(const coder::array<creal_T, 1>& x, coder::array<creal_T, 1>& y) {
    const int n = x.numel();
    if (n == 0 || n > kMaxTransformLength) {
        y.set_size(0);
        return;
    }
    internal::inverse_complex(x, *internal::cached_plan(n, internal::kInverse), y);
}

}  // namespace numeric::coder

namespace numeric::coder::internal {

int requested_length(double n) {
    if (!(n >= 1.0 && n < static_cast<double>(kMaxTransformLength) + 1.0)) return 0;
    return static_cast<int>(n);
}

}  // namespace numeric::coder::internal
