// Windowed periodogram estimate of the power spectral density of a real
// record: windowing, transform, one-sided folding and scaling per hertz.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "numeric/fft/fft.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {
namespace {

// A transform length is usable when it is a whole number of at least two
// points that the transform supports.
bool usable_nfft(double nfft) { return nfft >= 2.0 && nfft <= kMaxTransformLength && std::floor(nfft) == nfft; }

// Each helper has a real and a complex overload, so the `fold_and_scale` template serves both the
// plain power spectrum and the complex reassigned one.
double doubled(double v) { return v + v; }

creal_T doubled(creal_T v) { return {v.re + v.re, v.im + v.im}; }

double divided(double v, double s) { return v / s; }

creal_T divided(creal_T v, double s) { return {v.re / s, v.im / s}; }

}  // namespace

namespace internal {

// A NaN rate selects normalized frequency, so every caller then scales by 2π and builds its grid
// over 0 … 2π.
double rate_or_two_pi(double Fs) { return std::isnan(Fs) ? kTwoPi : Fs; }

// The comparison is exact and case-sensitive over all 8 characters, with no terminator needed.
bool is_onesided(const char range[8]) { return std::memcmp(range, "onesided", 8) == 0; }

// Bins from DC to half the rate. For example, nfft 7 gives (7 + 1) / 2 = 4 and nfft 8 gives 8 / 2
// + 1 = 5.
std::int32_t onesided_count(double nfft) {
    return std::fmod(nfft, 2.0) == 1.0 ? static_cast<std::int32_t>((nfft + 1.0) / 2.0)
                                       : static_cast<std::int32_t>(nfft / 2.0 + 1.0);
}

namespace {

// One-sided selection (DC and, for an even length, the bin at half the rate
// single, every other bin doubled) and scaling to power per hertz, or per
// radian per sample when Fs is NaN.
template <typename T>
void fold_and_scale(const array<T, 1>& Sxx, const char range[8], double nfft, double Fs, array<T, 1>& Pxx) {
    if (is_onesided(range)) {
        // This is capped by the spectrum length, so a short spectrum is never read past its end.
        const std::int32_t kept = std::min(onesided_count(nfft), Sxx.size(0));
        // For nfft 8 the count kept is 5 and the end is 4, so bins 1–3 are doubled and bin 4, the
        // Nyquist bin, stays single. For nfft 7 the count kept is 4 and the end is 4, so bins 1–3
        // are doubled.
        const std::int32_t doubled_end = std::fmod(nfft, 2.0) == 1.0 ? kept : kept - 1;
        Pxx.set_size(kept);
        for (std::int32_t k = 0; k < kept; ++k) {
            Pxx[k] = k > 0 && k < doubled_end ? doubled(Sxx[k]) : Sxx[k];
        }
    } else {
        Pxx = Sxx;
    }
    // Division by the rate turns power per bin into power per hertz, or per radian per sample when
    // the rate is 2π.
    const double divisor = rate_or_two_pi(Fs);
    for (std::int32_t k = 0; k < Pxx.size(0); ++k) {
        Pxx[k] = divided(Pxx[k], divisor);
    }
}

}  // namespace

void computeDFT(const array<double, 1>& xin, double nfft, double Fs, array<creal_T, 1>& X, array<double, 1>& F) {
    // A length that is not a whole number in 2 … kMaxTransformLength yields an empty transform and
    // an empty grid.
    if (!usable_nfft(nfft)) {
        X.set_size(0);
        F.set_size(0);
        return;
    }
    const std::int32_t n = static_cast<std::int32_t>(nfft);
    const std::int32_t N = xin.size(0);
    if (N <= n) {
        fft(xin, nfft, X);
    } else {
        // Fold the record modulo n: input sample i sums every sample whose
        // index is i modulo n, the remainder segment first.
        const std::int32_t q = div_s32(N, n);
        // For example, N = 10 and n = 4 give q = 2 and r = 2, and wrapped[0] ends as x[8] + x[0] +
        // x[4].
        const std::int32_t r = N - n * q;
        array<double, 1> wrapped;
        wrapped.set_size(n);
        for (std::int32_t i = 0; i < r; ++i) {
            wrapped[i] = xin[n * q + i];
        }
        for (std::int32_t j = 0; j < q; ++j) {
            for (std::int32_t i = 0; i < n; ++i) {
                wrapped[i] = xin[i + n * j] + wrapped[i];
            }
        }
        fft(wrapped, nfft, X);
    }

    const double R = internal::rate_or_two_pi(Fs);
    // Bin spacing. With R = 1000 and nfft 8 it is 125, so the grid is 0, 125, …, 875.
    const double df = R / nfft;
    F.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        F[k] = static_cast<double>(k) * df;
    }
    // Pin the Nyquist point (or the two points around it) and the last point.
    if (rt_remd_snf(nfft, 2.0) == 0.0) {
        // Even length: with nfft 8 and R 1000, F[4] is set to exactly 500 rather than 4·125 built
        // by multiplication.
        F[n / 2] = R / 2.0;
    } else {
        const std::int32_t h = (n + 1) / 2;
        // Odd length: with nfft 5 and R 1000, df is 200 and h is 3, so F[2] = 400 and F[3] = 600
        // straddle half the rate symmetrically.
        F[h - 1] = R / 2.0 - df / 2.0;
        F[h] = R / 2.0 + df / 2.0;
    }
    F[n - 1] = R - df;
}

void computeperiodogram(const array<double, 1>& x, const array<double, 1>& win, double nfft, double Fs,
                        const char range[8], unsigned char reassign, array<double, 1>& Sxx, array<double, 1>& F,
                        array<creal_T, 1>& RPxx, array<double, 2>& Fc) {
    const double R = internal::rate_or_two_pi(Fs);
    array<double, 1> xw;
    bsxfun(x, win, xw);
    array<creal_T, 1> X;
    // The rate passed on is R, not Fs, so a NaN Fs reaches the grid already replaced by 2π.
    computeDFT(xw, nfft, R, X, F);
    if (reassign == 1) {
        // The correction uses the unwindowed record and the window itself, because it takes a
        // second transform weighted by the window's derivative.
        reassignment_frequencies(x, win, nfft, R, X, F, Fc);
    } else {
        Fc.set_size(0, 0);
    }

    // The energy of the window. For a rectangular window of N ones, U is N, so each value of Sxx
    // is |X|² / N.
    double U = 0.0;
    for (std::int32_t k = 0; k < win.size(0); ++k) {
        U += win[k] * win[k];
    }
    Sxx.set_size(X.size(0));
    for (std::int32_t k = 0; k < X.size(0); ++k) {
        Sxx[k] = (X[k].im * X[k].im + X[k].re * X[k].re) / U;
    }

    if (reassign == 1) {
        // The reassigned spectrum is built from the unscaled Sxx and folded and scaled later, in
        // reassigned_power.
        reassignPeriodogram(Sxx, F, Fc, range, RPxx);
    } else {
        RPxx.set_size(0);
    }
}

void computepsd(const array<double, 1>& Sxx, const array<double, 1>& w, const char range[8], double nfft, double Fs,
                array<double, 1>& Pxx, array<double, 1>& W) {
    // W gets the same number of rows as the folded spectrum, taken from the front of the full
    // grid.
    fold_and_scale(Sxx, range, nfft, Fs, Pxx);
    if (is_onesided(range)) {
        W.set_size(Pxx.size(0));
        for (std::int32_t k = 0; k < Pxx.size(0); ++k) {
            W[k] = w[k];
        }
    } else {
        W = w;
    }
}

void computepsd(const array<creal_T, 1>& Sxx, const char range[8], double nfft, double Fs, array<creal_T, 1>& Pxx) {
    // The complex variant used for the reassigned power has no grid to trim.
    fold_and_scale(Sxx, range, nfft, Fs, Pxx);
}

}  // namespace internal

void periodogram(const array<double, 1>& x, const array<double, 1>& win, const periodogram_options_T& options,
                 array<double, 2>& Pxx, array<double, 1>& F) {
    // The length is checked first, so a bad nfft returns a 0×1 result without touching the record.
    if (!usable_nfft(options.nfft)) {
        Pxx.set_size(0, 1);
        F.set_size(0);
        return;
    }
    array<double, 1> window = win;
    // An empty window becomes rectangular over the record length, or a Kaiser window of the same
    // length when reassigning.
    if (window.size(0) == 0) {
        if (options.reassign == 0) {
            window.set_size(x.size(0));
            for (std::int32_t k = 0; k < window.size(0); ++k) {
                window[k] = 1.0;
            }
        } else {
            kaiser(static_cast<double>(x.size(0)), window);
        }
    }

    array<double, 1> Sxx;
    array<double, 1> grid;
    array<creal_T, 1> RPxx;
    array<double, 2> Fc;
    internal::computeperiodogram(x, window, options.nfft, options.Fs, options.range, options.reassign, Sxx, grid, RPxx,
                                 Fc);
    array<creal_T, 1> folded;
    if (options.reassign == 1) {
        // The reassigned power is folded before the ordinary PSD, which still runs because it
        // supplies F.
        internal::reassigned_power(RPxx, Fc, options, folded);
    }

    array<double, 1> psd;
    internal::computepsd(Sxx, grid, options.range, options.nfft, options.Fs, psd, F);
    if (options.centerdc == 1) {
        array<double, 1> centred;
        array<double, 1> centred_F;
        signal_internal::psdcenterdc(psd, F, options.nfft, options.Fs, options.range, centred, centred_F);
        psd = centred;
        F = centred_F;
    }

    // When reassigning, the folded reassigned power replaces the estimate, while F keeps the grid
    // from computepsd and the optional centring.
    if (options.reassign == 1) {
        psd.set_size(folded.size(0));
        for (std::int32_t k = 0; k < folded.size(0); ++k) {
            psd[k] = folded[k].re;
        }
    }
    Pxx.set_size(psd.size(0), 1);
    for (std::int32_t k = 0; k < psd.size(0); ++k) {
        Pxx[k] = psd[k];
    }
}

void periodogram(const array<double, 1>& x, const array<double, 1>& win, double nfft, double Fs, array<double, 2>& Pxx,
                 array<double, 1>& F) {
    // The "psd" keyword changes no field, so this gives a one-sided, uncentred and unreassigned
    // estimate.
    const periodogram_options_T options =
        periodogram_options(static_cast<double>(x.size(0)), nfft, Fs, {'p', 's', 'd'});
    periodogram(x, win, options, Pxx, F);
}

}  // namespace numeric::coder
