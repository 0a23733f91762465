// Reassigned periodogram: the power of every bin moves to the bin nearest
// its instantaneous frequency, corrected by a second transform of the
// record weighted by the time derivative of the window.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "numeric/filtering/filtering.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {
namespace {

// Imaginary part of (a + bi) / (c + di) by scaled division.
double quotient_imag(double a, double b, double c, double d) {
    // With a real divisor the imaginary part is b / c. When c is zero as well, the result is not
    // finite, and the caller zeroes it.
    if (d == 0.0) {
        return b == 0.0 ? 0.0 : b / c;
    }
    if (c == 0.0) {
        return a == 0.0 ? 0.0 : -a / d;
    }
    const double abs_c = std::fabs(c);
    const double abs_d = std::fabs(d);
    // Dividing top and bottom by c, (b − a·d/c) / (d²/c + c) equals (bc − ad) / (c² + d²), without
    // squaring the larger part.
    if (abs_c > abs_d) {
        const double s = d / c;
        return (b - s * a) / (s * d + c);
    }
    if (abs_c == abs_d) {
        // When |c| equals |d|, the denominator c² + d² is 2c², and the signs of c and d alone
        // carry the numerator.
        const double sc = c > 0.0 ? 0.5 : -0.5;
        const double sd = d > 0.0 ? 0.5 : -0.5;
        return (b * sc - a * sd) / abs_c;
    }
    const double s = c / d;
    return (s * b - a) / (s * c + d);
}

}  // namespace

namespace internal {

// The remainder takes the sign of R. For example, v = −1 and R = 3 give an fmod result of −1, and
// adding R gives 2.
double mod_rule(double v, double R) {
    if (R == 0.0) {
        return v;
    }
    if (std::isnan(v) || std::isnan(R) || std::isinf(v)) {
        return rtNaN;
    }
    if (v == 0.0) {
        return 0.0;
    }
    if (std::isinf(R)) {
        return v < 0.0 ? R : v;
    }
    double r = std::fmod(v, R);
    const double q = std::fabs(v / R);
    // For a non-integer R, a quotient within rounding of a whole number counts as exact. For
    // example, 0.3 mod 0.1 gives 0, not nearly 0.1.
    const bool near_whole_quotient =
        std::floor(R) != R && std::fabs(q - std::floor(q + 0.5)) <= 2.220446049250313e-16 * q;
    if (r == 0.0 || near_whole_quotient) {
        r = 0.0;
    } else if (v < 0.0) {
        r = r + R;
    }
    return r;
}

}  // namespace internal

namespace signal_internal {

void dtwin(const array<double, 1>& w, double Fs, array<double, 1>& dw) {
    const std::int32_t n = w.size(0);
    array<double, 2> t;
    t.set_size(1, n);
    array<double, 1> points;
    points.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        // The window is treated as samples at positions 1 … n, and the derivative is read back at
        // the same positions.
        t[k] = static_cast<double>(k + 1);
        points[k] = t[k];
    }
    c_struct_T pp;
    array<double, 2> coefs;
    spline(t, w, pp.breaks, coefs);
    // Derivative of each piece: d[m] = (k − 1 − m)·coefs(j, m), m = 0 … k−2.
    const std::int32_t pieces = coefs.size(0);
    const std::int32_t order = coefs.size(1);
    pp.coefs.set_size(pieces, order > 1 ? order - 1 : 0);
    for (std::int32_t m = 0; m + 1 < order; ++m) {
        for (std::int32_t j = 0; j < pieces; ++j) {
            // For a cubic piece (order 4), columns 0 … 2 are multiplied by 3, 2 and 1, and the
            // constant column drops out.
            pp.coefs(j, m) = static_cast<double>(order - 1 - m) * coefs(j, m);
        }
    }
    ppval(&pp, points, dw);
    // This turns a derivative per sample into one per unit of R. With R = 2π the factor is 1.
    const double factor = Fs / kTwoPi;
    for (std::int32_t k = 0; k < dw.size(0); ++k) {
        dw[k] = dw[k] * factor;
    }
}

}  // namespace signal_internal

namespace internal {

void reassignment_frequencies(const array<double, 1>& x, const array<double, 1>& win, double nfft, double R,
                              const array<creal_T, 1>& X, const array<double, 1>& F, array<double, 2>& Fc) {
    array<double, 1> dw;
    signal_internal::dtwin(win, R, dw);
    array<double, 1> xdw;
    bsxfun(x, dw, xdw);
    array<creal_T, 1> Xdw;
    array<double, 1> unused_grid;
    // Only the transform is needed here. The grid F from the windowed record is reused.
    computeDFT(xdw, nfft, R, Xdw, unused_grid);

    const std::int32_t n = X.size(0);
    Fc.set_size(n, 1);
    for (std::int32_t i = 0; i < n; ++i) {
        // The offset of each bin is −Im(Xdw / X).
        double correction = -quotient_imag(Xdw[i].re, Xdw[i].im, X[i].re, X[i].im);
        // A bin where the transform vanishes has no defined correction.
        if (!std::isfinite(correction)) {
            correction = 0.0;
        }
        Fc[i] = F[i] + correction;
    }
}

void reassignPeriodogram(const array<double, 1>& P, const array<double, 1>& f, const array<double, 2>& Fc,
                         const char range[8], array<creal_T, 1>& RP) {
    const std::int32_t nf = f.size(0);
    RP.set_size(nf);
    for (std::int32_t k = 0; k < nf; ++k) {
        RP[k] = {0.0, 0.0};
    }
    if (nf == 0 || P.size(0) == 0) {
        return;
    }
    const bool twosided = std::memcmp(range, "twosided", 8) == 0;
    // The nearest bin comes from a linear map of the grid span. For f = 0 … 875 in 8 bins, Fc =
    // 130 gives round(7·130/875) = 1.
    const double span = f[nf - 1] - f[0];
    for (std::int32_t k = 0; k < Fc.numel(); ++k) {
        double idx = std::round((static_cast<double>(nf - 1) * (Fc[k] - f[0])) / span);
        if (twosided) {
            // Two-sided grids wrap, so an index of −1 becomes nf − 1. One-sided indices outside
            // the grid are dropped below.
            idx = mod_rule(idx, static_cast<double>(nf));
        }
        idx = idx + 1.0;
        if (idx >= 1.0 && idx <= static_cast<double>(nf)) {
            const std::int32_t bin = static_cast<std::int32_t>(idx) - 1;
            // The power of a bin adds into its target bin, so several bins may pile into one.
            RP[bin].re = P[k % P.size(0)] + RP[bin].re;
        }
    }
}

void makeOnesidedWc(const char range[8], array<double, 2>& Wc, double nfft) {
    if (!is_onesided(range)) {
        return;
    }
    // The same number of rows is kept as the one-sided fold keeps, capped by the rows present.
    const std::int32_t rows = std::min(onesided_count(nfft), Wc.size(0));
    array<double, 2> kept_rows;
    kept_rows.set_size(rows, 1);
    for (std::int32_t k = 0; k < rows; ++k) {
        kept_rows[k] = Wc[k];
    }
    Wc = kept_rows;
}

void reassigned_power(const array<creal_T, 1>& RPxx, array<double, 2>& Fc, const periodogram_options_T& options,
                      array<creal_T, 1>& folded) {
    computepsd(RPxx, options.range, options.nfft, options.Fs, folded);
    makeOnesidedWc(options.range, Fc, options.nfft);
    const double R = rate_or_two_pi(options.Fs);
    for (std::int32_t k = 0; k < Fc.numel(); ++k) {
        // Frequencies wrap into [0, R), or into [−R/2, R/2) when centring. With R = 1000, 600
        // becomes −400 when centred, and 1100 becomes 100 when not.
        Fc[k] = options.centerdc == 1 ? mod_rule(Fc[k] + R / 2.0, R) - R / 2.0 : mod_rule(Fc[k], R);
    }
    if (options.centerdc == 1) {
        array<creal_T, 1> centred;
        signal_internal::psdcenterdc(folded, options.nfft, options.range, centred);
        folded = centred;
        // The frequencies are centred in the same order as the power, so both stay row-aligned.
        centerWc(options.nfft, options.range, Fc);
    }
}

}  // namespace internal
}  // namespace numeric::coder
