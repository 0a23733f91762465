// Envelope spectrum of a prewhitened record: every bin of the record's
// spectrum brought to magnitude 1, so that lines of steady vibration (shaft
// harmonics, gear meshes) stand no higher than the noise, and what stays
// modulated is the impulsive part, the repeated impacts of a damaged
// bearing, across the whole band.
#include <cstdint>

#include "numeric/fft/fft.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/row_length.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {

void prewhitened_envspectrum(const array<double, 2>& x, double fs, array<double, 1>& es, array<double, 1>& f,
                             const TransformContext& context) {
    const std::int32_t n = row_length(x);
    if (n == 0) {
        es.set_size(0);
        f.set_size(0);
        return;
    }
    array<double, 1> xc;
    xc.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) xc[k] = x[k];
    array<creal_T, 1> X;
    // The whitening brings every bin to magnitude 1, those that hold only
    // rounding (bins an earlier filter cleared) included, so its record
    // follows the rounding of its transforms, not the signal: they stay the
    // default ones under any context, and only the envelope's transforms,
    // which rounding moves by as little as it moves their inputs, follow
    // `context`.
    fft(xc, X);
    for (std::int32_t k = 0; k < n; ++k) {
        const double magnitude = rt_hypotd_snf(X[k].re, X[k].im);
        X[k] = magnitude == 0.0 ? creal_T{0.0, 0.0} : creal_T{X[k].re / magnitude, X[k].im / magnitude};
    }
    array<creal_T, 1> whitened;
    ifft(X, whitened);
    array<double, 2> w;
    w.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) w[k] = whitened[k].re;

    array<creal_T, 2> z;
    hilbert(w, z, context);
    array<double, 1> e;
    e.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) e[k] = rt_hypotd_snf(z[k].re, z[k].im);
    array<double, 1> env;
    bsxfun(e, mean(e), env);
    one_sided_amplitude_spectrum(env, fs, es, f, context);
}

}  // namespace numeric::coder
