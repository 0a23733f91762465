// The transforms an evaluation's context chooses between: the default ones,
// fixed to the last bit, or the mixed-radix ones.
#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"

namespace numeric::coder {

namespace {

bool mixed(const TransformContext& context) {
    return context.transforms() == TransformContext::Transforms::mixed_radix;
}

}  // namespace

void fft(const array<double, 1>& x, array<creal_T, 1>& y, const TransformContext& context) {
    if (mixed(context)) {
        mixed_radix_fft(x, y);
    } else {
        fft(x, y);
    }
}

void fft(const array<double, 1>& x, double n, array<creal_T, 1>& y, const TransformContext& context) {
    if (mixed(context)) {
        mixed_radix_fft(x, n, y);
    } else {
        fft(x, n, y);
    }
}

void ifft(const array<creal_T, 1>& x, array<creal_T, 1>& y, const TransformContext& context) {
    if (mixed(context)) {
        mixed_radix_ifft(x, y);
    } else {
        ifft(x, y);
    }
}

void hilbert(const array<double, 2>& x, array<creal_T, 2>& y, const TransformContext& context) {
    if (!mixed(context)) {
        hilbert(x, y);
        return;
    }
    const int n = x.numel() == 0 ? 0 : x.size(1);
    if (n > kMaxTransformLength) {
        y.set_size(1, 0);
        return;
    }
    // As the default row form: written straight into the storage of the row.
    y.set_size(1, n);
    array<creal_T, 1> column(y.data(), n);
    mixed_radix_hilbert(internal::kernels::column_view(x.data(), n), column);
}

}  // namespace numeric::coder
