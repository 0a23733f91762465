// Kaiser window with shape parameter 38.
#include <cmath>

#include "numeric/spectral/spectral.h"
#include "numeric/spectral/window_length.h"

namespace numeric::coder {
namespace {

constexpr double kBeta = 38.0;
// I0(38) as bessel_i0 computes it (one unit in the last place above the
// correctly rounded value), so the middle of an odd window is exactly 1.
constexpr double kI0OfBeta = 2068504714851045.0;

}  // namespace

void kaiser(double N, array<double, 1>& w) {
    const std::int32_t n = internal::window_length(N);
    w.set_size(n);
    if (n <= 1) {
        if (n == 1) {
            w[0] = 1.0;
        }
        return;
    }
    // Evaluate the upper half (positions mid … n, from 1) and mirror it.
    const std::int32_t even = n % 2 == 0 ? 1 : 0;
    const std::int32_t mid = n / 2 + 1;
    for (std::int32_t k = mid; k <= n; ++k) {
        const double t = static_cast<double>(even + 2 * (k - mid)) / (static_cast<double>(n) - 1.0);
        const double z = std::sqrt((1.0 + t) * (1.0 - t)) * kBeta;
        w[k - 1] = bessel_i0(z) / kI0OfBeta;
    }
    for (std::int32_t j = 1; j < mid; ++j) {
        w[j - 1] = w[n - j];
    }
}

}  // namespace numeric::coder
