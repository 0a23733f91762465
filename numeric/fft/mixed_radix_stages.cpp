// The mixed-radix stages on 128-bit vectors, one complex value a vector, and
// the recombination of the real-input form.
#include "numeric/fft/mixed_radix_stages.h"

#include "numeric/fft/mixed_radix_butterflies.h"

namespace numeric::coder::internal {

namespace {

// X[k] from Z[k], Z[h - k] and v = -i w^k (recombine_real).
inline creal_T recombined(const creal_T& z, const creal_T& mirror, const creal_T& v) {
    const double sumRe = 0.5 * (z.re + mirror.re);
    const double sumIm = 0.5 * (z.im - mirror.im);
    const double diffRe = 0.5 * (z.re - mirror.re);
    const double diffIm = 0.5 * (z.im + mirror.im);
    return {sumRe + (v.re * diffRe - v.im * diffIm), sumIm + (v.re * diffIm + v.im * diffRe)};
}

creal_T conj(const creal_T& v) { return {v.re, -v.im}; }

}  // namespace

void run_stage(const Stage& stage, const creal_T* in, creal_T* out, int p0, int p1, int q0, int q1) {
    using butterflies::Lanes;
    butterflies::with_butterfly<Lanes>(stage, [&](const auto& butterfly) {
        butterflies::run_butterflies<Lanes>(stage, in, out, p0, p1, q0, q1, butterfly);
    });
}

void recombine_real_pair(const creal_T* z, const creal_T* v, int h, creal_T* y, int k) {
    const creal_T a = z[k];
    if (k == 0) {
        y[0] = recombined(a, a, v[0]);
        y[h] = recombined(a, a, v[h]);
        return;
    }
    const int mirror = h - k;
    const creal_T b = z[mirror];
    const creal_T xk = recombined(a, b, v[k]);
    const creal_T xm = recombined(b, a, v[mirror]);
    y[k] = xk;
    y[mirror] = xm;
    y[2 * h - k] = conj(xk);
    y[2 * h - mirror] = conj(xm);
}

void recombine_real(const creal_T* z, const creal_T* v, int h, creal_T* y, int first) {
    const int n = 2 * h;
    y[0] = recombined(z[0], z[0], v[0]);
    y[h] = recombined(z[0], z[0], v[h]);
    for (int k = first; 2 * k <= h; ++k) {
        const int mirror = h - k;
        const creal_T xk = recombined(z[k], z[mirror], v[k]);
        const creal_T xm = recombined(z[mirror], z[k], v[mirror]);
        y[k] = xk;
        y[mirror] = xm;
        y[n - k] = conj(xk);
        y[n - mirror] = conj(xm);
    }
}

}  // namespace numeric::coder::internal
