// The one-sided amplitude spectrum of a real record: |DFT| / N with every
// bin but DC (and, for an even length, the Nyquist bin) doubled, so that a
// cosine of amplitude a over whole periods reads a at its bin.
#include <cmath>

#include "numeric/fft/fft.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {

void one_sided_amplitude_spectrum(const array<double, 1>& x, double fs, array<double, 1>& a, array<double, 1>& f,
                                  const TransformContext& context) {
    const std::int32_t n = x.size(0);
    if (n == 0) {
        a.set_size(0);
        f.set_size(0);
        return;
    }
    array<creal_T, 1> X;
    fft(x, X, context);
    const double scale = 1.0 / static_cast<double>(n);
    const bool odd = std::fmod(static_cast<double>(n), 2.0) == 1.0;
    const std::int32_t m = odd ? (n + 1) / 2 : n / 2 + 1;
    const std::int32_t doubled_end = odd ? m : m - 1;
    a.set_size(m);
    f.set_size(m);
    for (std::int32_t k = 0; k < m; ++k) {
        f[k] = static_cast<double>(k) / static_cast<double>(n) * fs;
        const double amplitude = rt_hypotd_snf(X[k].re, X[k].im) * scale;
        a[k] = k > 0 && k < doubled_end ? amplitude + amplitude : amplitude;
    }
}

}  // namespace numeric::coder
