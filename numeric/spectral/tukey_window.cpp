// Tukey window with taper ratio 0: the rectangular window.
#include "numeric/spectral/spectral.h"
#include "numeric/spectral/window_length.h"

namespace numeric::coder {

void tukeywin(double N, array<double, 1>& w) {
    const std::int32_t n = internal::window_length(N);
    w.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        w[k] = 1.0;
    }
}

}  // namespace numeric::coder
