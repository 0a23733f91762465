// PCHIP (shape-preserving piecewise cubic Hermite) and linear
// interpolation. The matrix form runs the column form on each column, so
// both give the same bits.
#include "numeric/trend/interp1.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace numeric::coder {
namespace {

// -1, 0 or +1, NaN for NaN.
double sign_of(double v) {
    if (v > 0.0) return 1.0;
    if (v < 0.0) return -1.0;
    return v;
}

// PCHIP of one column: sizes yq to xq and fills it, handling the NaN
// abscissa, the reversed order and too few samples.
void pchip_column(const array<double, 1>& x, const double* y, const array<double, 1>& xq, double* yq) {
    const std::int32_t n = x.size(0);
    const std::int32_t nq = xq.size(0);
    // yq is zeroed first so that the early return for a NaN abscissa leaves zeros in every entry.
    std::fill(yq, yq + nq, 0.0);
    if (nq == 0) return;
    if (n < 2) {
        std::fill(yq, yq + nq, rtNaN);
        return;
    }
    if (std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); })) return;
    array<double, 1> xs(x);
    array<double, 1> ys;
    ys.set_size(n);
    std::copy(y, y + n, ys.begin());
    // Only the first step is checked: a descending x is reversed in its copy together with y, so
    // the later steps see ascending abscissae and the caller's arrays stay as they are.
    if (x[1] < x[0]) {
        std::reverse(xs.begin(), xs.end());
        std::reverse(ys.begin(), ys.end());
    }
    array<double, 1> out;
    out.set_size(nq);
    interp1SplineOrPCHIP(ys, xq, out, xs);
    std::copy(out.begin(), out.end(), yq);
}

}  // namespace

double interiorSlope(double d1, double d2, double w1, double w2) {
    // Slopes of opposite sign, or a zero or NaN among them (every test then false), give slope 0
    // at that sample.
    if (!((d1 < 0.0 && d2 < 0.0) || (d1 > 0.0 && d2 > 0.0))) return 0.0;
    // Dividing by the larger-magnitude slope keeps the ratio in (0, 1]: d1 = 1, d2 = 2, w1 = w2 =
    // 0.5 give 1 / (0.25 + 0.5) = 4/3, the weighted harmonic mean of 1 and 2.
    if (std::fabs(d2) >= std::fabs(d1)) return d1 / ((d1 / d2) * w1 + w2);
    return d2 / ((d2 / d1) * w2 + w1);
}

double exteriorSlope(double d1, double d2, double h1, double h2) {
    // Three-point one-sided estimate at the end: h1 = h2 = 1, d1 = 1, d2 = 2 give s = (3 - 2) / 2
    // = 0.5.
    const double s = ((2.0 * h1 + h2) * d1 - h1 * d2) / (h1 + h2);
    const double sign_s = sign_of(s);
    const double sign_d1 = sign_of(d1);
    if (sign_s != sign_d1 || std::isnan(sign_s) || std::isnan(sign_d1)) return 0.0;
    // Where the first two intervals change direction, s is capped at 3 d1, the Fritsch-Carlson
    // bound for a monotone end interval.
    if (sign_d1 != sign_of(d2) && std::fabs(s) > std::fabs(3.0 * d1)) return 3.0 * d1;
    return s;
}

void interp1SplineOrPCHIP(const array<double, 1>& y, const array<double, 1>& xq, array<double, 1>& yq,
                          const array<double, 1>& x) {
    const std::int32_t n = x.size(0);
    std::vector<double> h(static_cast<std::size_t>(n - 1));
    std::vector<double> del(static_cast<std::size_t>(n - 1));
    for (std::int32_t k = 0; k + 1 < n; ++k) {
        h[k] = x[k + 1] - x[k];
        del[k] = (y[k + 1] - y[k]) / h[k];
    }
    std::vector<double> slope(static_cast<std::size_t>(n));
    // With two samples both slopes equal the secant, so c3 and c2 below come out 0 and the
    // interpolant is the straight line.
    if (n == 2) {
        slope[0] = del[0];
        slope[1] = del[0];
    } else {
        for (std::int32_t k = 1; k + 1 < n; ++k) {
            const double hs = h[k - 1] + h[k];
            // The two weights always sum to 1: h[k - 1] = 1, h[k] = 2 give hs = 3, w1 = 4/9, w2 =
            // 5/9.
            const double w1 = (h[k - 1] + hs) / (3.0 * hs);
            const double w2 = (h[k] + hs) / (3.0 * hs);
            slope[k] = interiorSlope(del[k - 1], del[k], w1, w2);
        }
        slope[0] = exteriorSlope(del[0], del[1], h[0], h[1]);
        slope[n - 1] = exteriorSlope(del[n - 2], del[n - 3], h[n - 2], h[n - 3]);
    }
    // Coefficients of the powers 3 and 2 of (x - x_k) on interval k.
    std::vector<double> c3(static_cast<std::size_t>(n - 1));
    std::vector<double> c2(static_cast<std::size_t>(n - 1));
    for (std::int32_t k = 0; k + 1 < n; ++k) {
        // a and b compare the end slopes with the secant; c2 = 2a - b and c3 = (b - a) / h[k] make
        // the cubic reach y[k + 1] with slope slope[k + 1] at s = h[k].
        const double a = (del[k] - slope[k]) / h[k];
        const double b = (slope[k + 1] - del[k]) / h[k];
        c3[k] = (b - a) / h[k];
        c2[k] = 2.0 * a - b;
    }
    for (std::int32_t i = 0; i < xq.size(0); ++i) {
        if (std::isnan(xq[i])) {
            yq[i] = rtNaN;
            continue;
        }
        // b_bsearch returns an interval 1 .. n - 1, so k is 0 .. n - 2; queries left of x[0] use
        // the first cubic and right of x[n - 1] the last, which is the extrapolation.
        const std::int32_t k = internal::b_bsearch(x, xq[i]) - 1;
        const double s = xq[i] - x[k];
        yq[i] = y[k] + (slope[k] + (c2[k] + c3[k] * s) * s) * s;
    }
}

void interp1(const array<double, 1>& x, const array<double, 1>& y, const array<double, 1>& xq, array<double, 1>& yq) {
    yq.set_size(xq.size(0));
    if (y.size(0) < x.size(0)) {
        for (double& v : yq) v = rtNaN;
        return;
    }
    pchip_column(x, y.data(), xq, yq.data());
}

void interp1(const array<double, 1>& x, const array<double, 2>& Y, const array<double, 1>& xq, array<double, 2>& Yq) {
    const std::int32_t nq = xq.size(0);
    Yq.set_size(nq, Y.size(1));
    if (Y.size(0) < x.size(0)) {
        for (double& v : Yq) v = rtNaN;
        return;
    }
    for (std::int32_t c = 0; c < Y.size(1); ++c) {
        pchip_column(x, &Y(0, c), xq, Yq.data() + static_cast<std::int64_t>(c) * nq);
    }
}

void interp1Linear(const array<double, 1>& y, const array<double, 1>& xq, array<double, 1>& yq,
                   const array<double, 1>& x) {
    const std::int32_t n = x.size(0);
    if (n < 2 || y.size(0) < n || yq.size(0) < xq.size(0)) return;
    for (std::int32_t i = 0; i < xq.size(0); ++i) {
        const double q = xq[i];
        if (std::isnan(q)) {
            yq[i] = rtNaN;
            continue;
        }
        if (!(q >= x[0] && q <= x[n - 1])) continue;
        const std::int32_t k = internal::b_bsearch(x, q) - 1;
        // r is the fraction along interval k; a query at x[n - 1] falls in interval n - 2 with r =
        // 1 and takes y[n - 1] exactly, as r = 0 takes y[k] and equal neighbours skip the blend.
        const double r = (q - x[k]) / (x[k + 1] - x[k]);
        if (r == 0.0) {
            yq[i] = y[k];
        } else if (r == 1.0) {
            yq[i] = y[k + 1];
        } else if (y[k] == y[k + 1]) {
            yq[i] = y[k];
        } else {
            yq[i] = y[k + 1] * r + y[k] * (1.0 - r);
        }
    }
}

namespace internal {

std::int32_t b_bsearch(const array<double, 1>& x, double xq) {
    std::int32_t low = 1;
    std::int32_t next = 2;
    std::int32_t high = x.size(0);
    while (high > next) {
        // The midpoint of low and high without forming their sum: both halves, plus 1 when both
        // are odd, e.g. low = 3, high = 7 give 1 + 3 + 1 = 5.
        const std::int32_t mid = (high >> 1) + (low >> 1) + ((high & low & 1) != 0 ? 1 : 0);
        // A tie moves low up, so the result is the last interval whose start is at or below xq;
        // the loop ends with high = low + 1.
        if (xq >= x[mid - 1]) {
            low = mid;
            next = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

}  // namespace internal
}  // namespace numeric::coder
