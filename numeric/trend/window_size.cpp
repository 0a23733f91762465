// The smoother's automatic window: the share of the power spectrum below a
// frequency decides the width, evenly spaced series directly, irregular
// ones after resampling onto an even grid.
#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/fft/fft.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/stats/sums.h"
#include "numeric/trend/grouping.h"
#include "numeric/trend/interp1.h"
#include "numeric/trend/smoothing.h"

namespace numeric::coder {
namespace {

// The smallest positive normal double and the largest finite one, used by clamped.
constexpr double smallest_width = 2.2250738585072014e-308;
constexpr double largest_width = 1.7976931348623157e308;

// Every step after the first equals the first bit for bit.
bool evenly_spaced(const array<double, 1>& t) {
    // Steps compare as bit patterns, so steps that differ only by round-off, or 0.0 against -0.0,
    // count as uneven.
    const std::uint64_t first = std::bit_cast<std::uint64_t>(t[1] - t[0]);
    for (std::int32_t j = 2; j < t.size(0); ++j) {
        if (std::bit_cast<std::uint64_t>(t[j] - t[j - 1]) != first) return false;
    }
    return true;
}

double clamped(double w) {
    if (w == 0.0) return smallest_width;
    if (!std::isfinite(w)) return largest_width;
    return w;
}

// g = n evenly spaced points from t_1 to t_n (n >= 3).
void even_grid(const array<double, 1>& t, array<double, 1>& g) {
    const std::int32_t n = t.size(0);
    const double first = t[0];
    const double last = t[n - 1];
    const double intervals = static_cast<double>(n) - 1.0;
    g.set_size(n);
    g[0] = first;
    g[n - 1] = last;
    // A grid symmetric about 0 is built outward from the middle: t from -3 to 3 with n = 4 gives
    // step 1 and inner points -1, 1; an odd n gets an exact 0 at its centre.
    if (first == -last && n > 2) {
        const double step = last / intervals;
        for (std::int32_t i = 1; i <= n - 2; ++i) {
            g[i] = (2.0 * static_cast<double>(i) - static_cast<double>(n) + 1.0) * step;
        }
        if (n % 2 == 1) g[n / 2] = 0.0;
    } else if ((first < 0.0) != (last < 0.0) &&
               (std::fabs(first) > 8.988465674311579e+307 || std::fabs(last) > 8.988465674311579e+307)) {
        // Ends of opposite sign with such a magnitude could overflow last - first, so each end is
        // divided by n - 1 before they are combined.
        const double step_last = last / intervals;
        const double step_first = first / intervals;
        for (std::int32_t i = 1; i <= n - 2; ++i) {
            const double k = static_cast<double>(i);
            g[i] = (k * step_last + first) - k * step_first;
        }
    } else {
        // The grid ends are set exactly above rather than as first + (n - 1) d.
        const double d = (last - first) / intervals;
        for (std::int32_t i = 1; i <= n - 2; ++i) g[i] = static_cast<double>(i) * d + first;
    }
}

}  // namespace

double spectral_window_size(const array<double, 2>& s) {
    const std::int32_t n = s.size(0);
    if (n == 0) return 1.0;
    const double count = static_cast<double>(n);
    array<double, 2> sums;
    colMajorFlatIter(s, n, sums);
    const double average = sums[0] / count;
    array<double, 2> centred;
    centred.set_size(n, 1);
    for (std::int32_t i = 0; i < n; ++i) centred[i] = s[i] - average;
    array<creal_T, 2> F;
    fft_columns(centred, 2.0 * count, F);
    if (F.size(0) < n) return 1.0;
    array<double, 2> power;
    power.set_size(n, 1);
    for (std::int32_t q = 0; q < n; ++q) {
        const double magnitude = rt_hypotd_snf(F[q].re, F[q].im);
        power[q] = magnitude * magnitude / (2.0 * count);
    }
    colMajorFlatIter(power, n, sums);
    // A constant series has total 0, so every share becomes NaN, no bin passes 0.75 and the width
    // stays 1.
    for (double& p : power) p /= sums[0];
    array<double, 2> cumulative;
    internal::useConstantDim(power, n == 1 ? 2 : 1, cumulative);
    array<double, 1> share;
    mean(cumulative, share);
    for (std::int32_t q = 0; q < n; ++q) {
        if (share[q] > 0.75) {
            // q is 0-based and bins 0 and 1 share a divisor of 1; n = 100 and q = 5 give v =
            // 17.7176 and ceil(sqrt(314.91)) = 18.
            const double v = 0.88588 * count / static_cast<double>(q > 1 ? q : 1);
            return std::ceil(std::sqrt(1.0 + v * v));
        }
    }
    return 1.0;
}

double chooseWindowSizeNoSP(const array<double, 1>& x) {
    array<double, 2> filled;
    fillArray(x, filled);
    return spectral_window_size(filled);
}

double chooseWindowSize(const array<double, 1>& x, const array<double, 1>& t) {
    const std::int32_t n = t.size(0);
    // An evenly spaced t scales the width in samples by its step: 18 samples at step 0.5 give 9.
    if (n >= 2 && evenly_spaced(t)) return clamped(chooseWindowSizeNoSP(x) * (t[1] - t[0]));
    if (x.size(0) <= 1) return 1.0;
    if (n == 0) return chooseWindowSizeNoSP(x);
    array<double, 2> filled;
    // Irregular times: NaN samples are filled over t, the series is resampled by PCHIP onto the
    // even grid, and any NaN left is filled again over the sample index.
    fillArray(x, t, filled);
    array<double, 1> grid;
    even_grid(t, grid);
    array<double, 2> resampled;
    interp1(t, filled, grid, resampled);
    fillArray(resampled, filled);
    const double samples = spectral_window_size(filled);
    return clamped((t[n - 1] - t[0]) / (static_cast<double>(n) - 1.0) * samples);
}

}  // namespace numeric::coder
