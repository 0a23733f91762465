// Bluestein's chirp-z transform for lengths that are not powers of two: the
// N-point transform becomes a circular convolution with a chirp, carried out
// by radix-2 transforms of a power-of-two length L >= 2N - 1.
#include <algorithm>
#include <cmath>

#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"

namespace numeric::coder::internal {

namespace {

using Table = coder::array<double, 2>;

bool bluestein_fits(int n, int convLength, const Table& cosTable, const Table& sinTable, const Table& sinTableInv) {
    const long long needed = kernels::twiddle_entries_needed(convLength, 1);
    return kernels::bluestein_sizes_fit(n, convLength) && cosTable.numel() >= needed &&
           sinTable.numel() >= needed && sinTableInv.numel() >= needed;
}

// The chirp-weighted input convolved with the whole chirp on convLength points.
std::vector<creal_T> convolve(const coder::array<creal_T, 1>& weighted, const coder::array<creal_T, 1>& chirp,
                              int convLength, const Table& cosTable, const Table& sinTable,
                              const Table& sinTableInv) {
    return kernels::chirp_convolution(weighted.data(), weighted.numel(), chirp.data(), chirp.numel(), convLength,
                                      {cosTable.data(), sinTable.data(), 1},
                                      {cosTable.data(), sinTableInv.data(), 1});
}

}  // namespace

void bluestein_chirp(int halfWidth, bool inverse, coder::array<creal_T, 1>& chirp) {
    if (halfWidth < 1 || halfWidth > kMaxTransformLength) {
        chirp.set_size(0);
        return;
    }
    const int n = halfWidth;
    chirp.set_size(2 * n - 1);
    chirp[n - 1] = {1.0, 0.0};
    const double pi = inverse ? 3.141592653589793 : -3.141592653589793;
    const int twice = 2 * n;
    int r = 0;  // (k + 1)^2 mod 2n, kept below 2n without overflow
    for (int k = 0; k <= n - 2; ++k) {
        const int step = 2 * k + 1;
        if (step < twice - r) {
            r += step;
        } else {
            r += step - twice;
        }
        const double theta = pi * static_cast<double>(r) / static_cast<double>(n);
        double c = 1.0;
        double s = 0.0;
        if (theta != 0.0) {
            c = std::cos(theta);
            s = std::sin(theta);
        }
        chirp[n - 2 - k] = {c, -s};
    }
    for (int j = 2 * n - 2; j >= n; --j) chirp[j] = chirp[2 * n - 2 - j];
}

void dobluesteinfft(const coder::array<double, 1>& x, int convLength, int transformLength,
                    const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                    const coder::array<double, 2>& sinTableInv, coder::array<creal_T, 1>& y) {
    const int n = transformLength;
    if (!bluestein_fits(n, convLength, cosTable, sinTable, sinTableInv)) {
        y.set_size(0);
        return;
    }
    const bool even = n % 2 == 0;
    coder::array<creal_T, 1> chirp;
    bluestein_chirp(n != 1 && even ? n / 2 : n, false, chirp);
    y.set_size(n);
    if (n > x.numel()) {
        for (creal_T& v : y) v = {0.0, 0.0};
    }
    if (convLength != 1 && even) {
        doHalfLengthBluestein(x, y, n, convLength, chirp, cosTable, sinTable, cosTable, sinTableInv);
        return;
    }
    const int m = std::min(n, x.numel());
    for (int k = 0; k < m; ++k) {
        const creal_T& w = chirp[k + n - 1];
        y[k] = {x[k] * w.re, (-x[k]) * w.im};
    }
    const std::vector<creal_T> c = convolve(y, chirp, convLength, cosTable, sinTable, sinTableInv);
    for (int k = 0; k < n; ++k) y[k] = kernels::multiply_conj(chirp[k + n - 1], c[k + n - 1]);
}

void dobluesteinfft(const coder::array<creal_T, 1>& x, int convLength, int transformLength,
                    const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                    const coder::array<double, 2>& sinTableInv, coder::array<creal_T, 1>& y) {
    const int n = transformLength;
    if (!bluestein_fits(n, convLength, cosTable, sinTable, sinTableInv)) {
        y.set_size(0);
        return;
    }
    coder::array<creal_T, 1> chirp;
    bluestein_chirp(n, true, chirp);
    y.set_size(n);
    const int m = std::min(n, x.numel());
    for (int k = 0; k < m; ++k) y[k] = kernels::multiply_conj(chirp[k + n - 1], x[k]);
    for (int k = m; k < n; ++k) y[k] = {0.0, 0.0};
    const std::vector<creal_T> c = convolve(y, chirp, convLength, cosTable, sinTable, sinTableInv);
    // A part that is exactly zero before the division comes out as +0.0.
    const double scale = static_cast<double>(n);
    for (int k = 0; k < n; ++k) {
        const creal_T v = kernels::multiply_conj(chirp[k + n - 1], c[k + n - 1]);
        if (v.im == 0.0) {
            y[k] = {v.re / scale, 0.0};
        } else if (v.re == 0.0) {
            y[k] = {0.0, v.im / scale};
        } else {
            y[k] = {v.re / scale, v.im / scale};
        }
    }
}

}  // namespace numeric::coder::internal
