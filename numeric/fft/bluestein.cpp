// Bluestein's chirp-z transform for lengths that are not powers of two: the
// N-point transform becomes a circular convolution with a chirp, carried out
// by radix-2 transforms of a power-of-two length L >= 2N - 1.
#include <algorithm>
#include <cmath>

#include "numeric/fft/chirp_filter.h"
#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/transform_pieces.h"

namespace numeric::coder::internal {

namespace {

using Table = coder::array<double, 2>;

bool bluestein_fits(int n, int convLength, const Table& cosTable, const Table& sinTable, const Table& sinTableInv) {
    const long long needed = kernels::twiddle_entries_needed(convLength, 1);
    return kernels::bluestein_sizes_fit(n, convLength) && cosTable.numel() >= needed && sinTable.numel() >= needed &&
           sinTableInv.numel() >= needed;
}

// An even length takes the half-length path (convLength is at least 4 for
// every length that reaches it).
bool half_length(int n, int convLength) { return convLength != 1 && n % 2 == 0; }

// The stage twiddles of the filter's convolution on the given sines.
kernels::Twiddles stage_twiddles(const ChirpFilter& filter, const Table& cosTable, const Table& sinTable,
                                 const std::vector<double>& laidOut) {
    return {cosTable.data(), sinTable.data(), filter.stride, filter.path, kernels::laid_out(laidOut)};
}

// The chirp-weighted input convolved with the whole chirp on convLength points.
const creal_T* convolve(const coder::array<creal_T, 1>& weighted, const ChirpFilter& filter, int convLength,
                        const Table& cosTable, const Table& sinTable, const Table& sinTableInv, creal_T* work) {
    return kernels::chirp_convolution(weighted.data(), weighted.numel(), filter.spectrum.data(), convLength,
                                      stage_twiddles(filter, cosTable, sinTable, filter.forwardStages),
                                      stage_twiddles(filter, cosTable, sinTableInv, filter.inverseStages), work);
}

}  // namespace

ChirpFilter forward_chirp_filter(int n, int convLength, const Table& cosTable, const Table& sinTable,
                                 kernels::Path path) {
    ChirpFilter filter;
    if (half_length(n, convLength)) {
        bluestein_chirp(n / 2, false, filter.chirp);
        add_half_length_parts(filter.chirp.data(), n, convLength, cosTable, sinTable, path, filter);
        return filter;
    }
    bluestein_chirp(n, false, filter.chirp);
    filter.path = path;
    filter.spectrum = kernels::chirp_spectrum(filter.chirp.data(), filter.chirp.numel(), convLength,
                                              {cosTable.data(), sinTable.data(), 1, path, nullptr});
    return filter;
}

void add_half_length_parts(const creal_T* chirp, int n, int convLength, const Table& cosTable, const Table& sinTable,
                           kernels::Path path, ChirpFilter& filter) {
    filter.stride = 2;
    filter.path = path;
    // The half-length tables are the even entries of the L-point tables.
    filter.spectrum =
        kernels::chirp_spectrum(chirp, n - 1, convLength / 2, {cosTable.data(), sinTable.data(), 2, path, nullptr});
    // Tables of 2N points give the recombination factors 1 -+ i*exp(-2*pi*i*t/N).
    Table unused;
    generate_twiddle_tables(2 * n, 1, filter.cos2, filter.sin2, unused);
}

ChirpFilter inverse_chirp_filter(int n, int convLength, const Table& cosTable, const Table& sinTable,
                                 kernels::Path path) {
    ChirpFilter filter;
    bluestein_chirp(n, true, filter.chirp);
    filter.path = path;
    filter.spectrum = kernels::chirp_spectrum(filter.chirp.data(), filter.chirp.numel(), convLength,
                                              {cosTable.data(), sinTable.data(), 1, path, nullptr});
    return filter;
}

void lay_out_convolution(ChirpFilter& filter, int convLength, const Table& cosTable, const Table& sinTable,
                         const Table& sinTableInv) {
    const int points = convLength / filter.stride;
    filter.forwardStages = kernels::lay_out_wide(points, stage_twiddles(filter, cosTable, sinTable, {}));
    filter.inverseStages = kernels::lay_out_wide(points, stage_twiddles(filter, cosTable, sinTableInv, {}));
}

std::size_t chirp_work_entries(int n, int convLength, bool forward) {
    // The half-length forward path convolves on convLength/2 points (2 *
    // that) and keeps its n/2 weighted pairs behind them.
    if (forward && half_length(n, convLength))
        return static_cast<std::size_t>(convLength) + static_cast<std::size_t>(n / 2);
    return 2 * static_cast<std::size_t>(convLength);
}

void bluestein_forward(const coder::array<double, 1>& x, int n, int convLength, const Table& cosTable,
                       const Table& sinTable, const Table& sinTableInv, const ChirpFilter& filter, creal_T* work,
                       coder::array<creal_T, 1>& y) {
    const coder::array<creal_T, 1>& chirp = filter.chirp;
    y.set_size(n);
    if (half_length(n, convLength)) {
        half_length_bluestein(x, y, n, convLength, chirp, filter.spectrum.data(),
                              stage_twiddles(filter, cosTable, sinTable, filter.forwardStages),
                              stage_twiddles(filter, cosTable, sinTableInv, filter.inverseStages), filter.cos2,
                              filter.sin2, work);
        return;
    }
    const int m = std::min(n, x.numel());
    for (int k = 0; k < m; ++k) {
        const creal_T& w = chirp[k + n - 1];
        y[k] = {x[k] * w.re, (-x[k]) * w.im};
    }
    // The convolution reads every entry: zeros past the record.
    for (int k = m; k < n; ++k) y[k] = {0.0, 0.0};
    const creal_T* c = convolve(y, filter, convLength, cosTable, sinTable, sinTableInv, work);
    for (int k = 0; k < n; ++k) y[k] = kernels::multiply_conj(chirp[k + n - 1], c[k + n - 1]);
}

void bluestein_inverse(const coder::array<creal_T, 1>& x, int n, int convLength, const Table& cosTable,
                       const Table& sinTable, const Table& sinTableInv, const ChirpFilter& filter, creal_T* work,
                       coder::array<creal_T, 1>& y) {
    const coder::array<creal_T, 1>& chirp = filter.chirp;
    y.set_size(n);
    const int m = std::min(n, x.numel());
    for (int k = 0; k < m; ++k) y[k] = kernels::multiply_conj(chirp[k + n - 1], x[k]);
    for (int k = m; k < n; ++k) y[k] = {0.0, 0.0};
    const creal_T* c = convolve(y, filter, convLength, cosTable, sinTable, sinTableInv, work);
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
    std::vector<creal_T> work(chirp_work_entries(n, convLength, true));
    bluestein_forward(x, n, convLength, cosTable, sinTable, sinTableInv,
                      forward_chirp_filter(n, convLength, cosTable, sinTable, kernels::default_path()), work.data(), y);
}

void dobluesteinfft(const coder::array<creal_T, 1>& x, int convLength, int transformLength,
                    const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                    const coder::array<double, 2>& sinTableInv, coder::array<creal_T, 1>& y) {
    const int n = transformLength;
    if (!bluestein_fits(n, convLength, cosTable, sinTable, sinTableInv)) {
        y.set_size(0);
        return;
    }
    std::vector<creal_T> work(chirp_work_entries(n, convLength, false));
    bluestein_inverse(x, n, convLength, cosTable, sinTable, sinTableInv,
                      inverse_chirp_filter(n, convLength, cosTable, sinTable, kernels::default_path()), work.data(), y);
}

}  // namespace numeric::coder::internal
