// Envelope spectrum: the band from fs/4 to 3·fs/8 is shifted down to 0 Hz,
// low-pass filtered, its magnitude taken as the envelope, and the one-sided
// amplitude spectrum of the mean-removed envelope returned.
#include <array>
#include <cmath>

#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/filtering/fir_wide.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/row_length.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {
namespace {

// Hamming-windowed sinc low-pass of order 50, cut-off 1/8 of the Nyquist
// frequency, unit sum; entries 0 … 25 of the symmetric 51-tap table. The
// near-zero entries are the stored values, not exact zeros.
constexpr double kLowPassHalf[26] = {
    -0.00038929286792042846, 4.069634658919049e-19,   0.0004995841173103231, 0.0011474658729732669,
    0.0019146213802663564,   0.0026679875918572057,   0.00316382275917359,   0.0030818961645475537,
    0.002100461687556587,    -1.6747298187956709e-18, -0.003226687857664572, -0.007286394215203326,
    -0.011547250441271997,   -0.015070546662160992,   -0.01671934830805637,  -0.015333818007143528,
    -0.009946682492142332,   3.827326707991541e-18,   0.014480565655369825,  0.032793681524523666,
    0.0535793416826878,      0.07495231582226891,     0.09473716330258566,   0.11076937564093578,
    0.12121275321005258,     0.12483796887890904,
};
constexpr std::int32_t kTaps = 51;
constexpr std::int32_t kDelay = 25;

constexpr double low_pass_tap(std::int32_t k) { return kLowPassHalf[k <= kDelay ? k : kTaps - 1 - k]; }

// z_m = the sum over p = 0 ... 50 of y_(m + p - 25) b_(50 - p), the
// products added onto +0 in the order of p, those of samples outside the
// record left out.
creal_T low_pass_at(const array<creal_T, 1>& y, std::int32_t m) {
    const std::int32_t n = y.size(0);
    creal_T z{0.0, 0.0};
    for (std::int32_t p = 0; p < kTaps; ++p) {
        const std::int32_t k = m + p - kDelay;
        if (k < 0 || k >= n) continue;
        const double b = low_pass_tap(kTaps - 1 - p);
        z.re = y[k].re * b + z.re;
        z.im = y[k].im * b + z.im;
    }
    return z;
}

// z = y convolved with the low-pass table, cut to the n samples starting at
// the filter delay; samples outside the record count as zero.
void low_pass(const array<creal_T, 1>& y, array<creal_T, 1>& z) {
    const std::int32_t n = y.size(0);
    z.set_size(n);
    if (n >= kTaps && internal::kernels::default_path() == internal::kernels::Path::wide) {
        // Each output whose taps all fall within the record output by output
        // on 256-bit vectors, reading the samples upward (step -2 over the
        // parts), the others as above: the same sums in the same order.
        std::array<double, kTaps> b{};
        for (std::int32_t p = 0; p < kTaps; ++p) b[static_cast<std::size_t>(p)] = low_pass_tap(kTaps - 1 - p);
        for (std::int32_t m = 0; m < kDelay; ++m) z[m] = low_pass_at(y, m);
        internal::tap_sums_wide(b.data(), kTaps, reinterpret_cast<const double*>(y.data()), 0,
                                2 * static_cast<std::int64_t>(n - kTaps + 1), -2,
                                reinterpret_cast<double*>(z.data() + kDelay));
        for (std::int32_t m = n - kDelay; m < n; ++m) z[m] = low_pass_at(y, m);
        return;
    }
    for (std::int32_t m = 0; m < n; ++m) {
        z[m] = {0.0, 0.0};
    }
    for (std::int32_t p = 0; p < kTaps; ++p) {
        const double b = low_pass_tap(kTaps - 1 - p);
        const std::int32_t shift = p - kDelay;
        const std::int32_t first = shift < 0 ? -shift : 0;
        const std::int32_t last = shift > 0 ? n - 1 - shift : n - 1;
        for (std::int32_t m = first; m <= last; ++m) {
            z[m].re = y[m + shift].re * b + z[m].re;
            z[m].im = y[m + shift].im * b + z[m].im;
        }
    }
}

}  // namespace

void envspectrum(const array<double, 2>& x, double fs, array<double, 1>& es, array<double, 1>& f, array<double, 1>& env,
                 array<double, 1>& t, const TransformContext& context) {
    const std::int32_t n = row_length(x);
    t.set_size(n);
    if (n == 0) {
        es.set_size(0);
        f.set_size(0);
        env.set_size(0);
        return;
    }
    array<double, 1> xc;
    xc.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        t[k] = static_cast<double>(k) / fs;
        xc[k] = x[k];
    }

    // Shift the band around fc = 5·fs/16 down to 0 Hz.
    const double w = -6.283185307179586 * (5.0 * fs / 16.0);
    const double mu = mean(xc);
    array<creal_T, 1> y;
    y.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        const double theta = t[k] * w;
        const double d = xc[k] - mu;
        y[k] = {std::cos(theta) * d, std::sin(theta) * d};
    }
    array<creal_T, 1> z;
    low_pass(y, z);

    array<double, 1> e;
    e.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        const double re = z[k].re + z[k].re;
        const double im = z[k].im + z[k].im;
        e[k] = rt_hypotd_snf(re, im);
    }
    bsxfun(e, mean(e), env);

    one_sided_amplitude_spectrum(env, fs, es, f, context);
}

}  // namespace numeric::coder
