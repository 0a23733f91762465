// Symmetric and periodic Hann windows.
#include <cmath>

#include "numeric/spectral/spectral.h"
#include "numeric/spectral/window_length.h"

namespace numeric::coder {
namespace {

// Writes the symmetric Hann window of len ≥ 1 points, divisor len + 1, to
// out: the first half is evaluated, the second half mirrored from it.
void fill_symmetric_hann(std::int32_t len, double* out) {
    const double divisor = static_cast<double>(len) + 1.0;
    const bool odd = std::fmod(static_cast<double>(len), 2.0) != 0.0;
    const std::int32_t half = odd ? (len + 1) / 2 : len / 2;
    for (std::int32_t k = 1; k <= half; ++k) {
        out[k - 1] = (1.0 - std::cos(6.283185307179586 * static_cast<double>(k) / divisor)) * 0.5;
    }
    // Odd lengths hold their middle value once, even lengths twice.
    const std::int32_t mirrored = odd ? half - 1 : half;
    for (std::int32_t j = 0; j < mirrored; ++j) {
        out[half + j] = out[mirrored - 1 - j];
    }
}

}  // namespace

void hanning(double N, array<double, 1>& w) {
    const std::int32_t n = internal::window_length(N);
    w.set_size(n);
    if (n == 1) {
        w[0] = 1.0;
    } else if (n > 1) {
        fill_symmetric_hann(n, w.data());
    }
}

void b_hanning(double N, array<double, 1>& w) {
    const std::int32_t n = internal::window_length(N);
    w.set_size(n);
    if (n == 1) {
        w[0] = 1.0;
    } else if (n > 1) {
        w[0] = 0.0;
        fill_symmetric_hann(n - 1, w.data() + 1);
    }
}

}  // namespace numeric::coder
