// Sideband search: the slip from the strongest pair of lines around the
// supply line.
#include <cmath>
#include <cstddef>
#include <vector>

#include "numeric/conditioning/rotated_sum.h"
#include "numeric/conditioning/sample_count.h"
#include "numeric/conditioning/zoom_dft.h"
#include "numeric/core/parallel_values.h"
#include "numeric/fft/fft.h"
#include "numeric/motor_estimator/mixing.h"
#include "numeric/motor_estimator/motor_estimator.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/extrema.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder {
namespace {

constexpr double kGrid = 0.002;

struct Strongest {
    double magnitude;
    std::int32_t position;  // 1-based
};

// Largest magnitude of the values (NaN skipped, the first of equals).
Strongest strongest(const array<creal_T, 2>& values) {
    std::vector<double> magnitudes(static_cast<std::size_t>(values.size(1)));
    for (std::int32_t i = 0; i < values.size(1); ++i) {
        magnitudes[static_cast<std::size_t>(i)] = rt_hypotd_snf(values[i].re, values[i].im);
    }
    Strongest s;
    internal::maximum(magnitudes.data(), values.size(1), &s.magnitude, &s.position);
    return s;
}

// The combined scan as the sum of two chirp-z grids of the windowed
// record, the right one run downward from R2. False, where the transform
// refuses (a sample that is not finite), leaves S to the direct sums.
bool combined_chirp_z(const array<creal_T, 2>& x, std::int32_t n, const array<double, 1>& window, double L1, double R2,
                      std::int32_t count, const TransformContext& context, array<creal_T, 2>& S) {
    array<creal_T, 2> windowed;
    windowed.set_size(1, n);
    for (std::int32_t i = 0; i < n; ++i) windowed[i] = {x[i].re * window[i], x[i].im * window[i]};
    array<creal_T, 2> left;
    array<creal_T, 2> right;
    if (!chirp_z(windowed, n, L1, kGrid, kGrid, count, left, context) ||
        !chirp_z(windowed, n, R2, -kGrid, kGrid, count, right, context)) {
        return false;
    }
    for (std::int32_t k = 0; k < count; ++k) S[k] = {left[k].re + right[k].re, left[k].im + right[k].im};
    return true;
}

// The combined scan summed directly, each value in one thread in the
// library's order.
void combined_sums(const array<creal_T, 2>& x, std::int32_t n, const array<double, 1>& window, double L1, double R2,
                   std::int32_t count, array<creal_T, 2>& S) {
    const creal_T* xs = x.data();
    const double* ws = window.data();
    creal_T* out = S.data();
    // Two cos/sin pairs per sample and value.
    internal::for_each_value(count, 2.0 * static_cast<double>(n), [=](std::int32_t k) {
        const double wL = kTwoPi * (L1 + static_cast<double>(k) * kGrid);
        const double wR = kTwoPi * (R2 - static_cast<double>(k) * kGrid);
        out[k] = internal::rotated_sum(n, [=](std::int32_t i) {
            const double phase_left = static_cast<double>(i + 1) * wL * kGrid;
            const double phase_right = static_cast<double>(i + 1) * wR * kGrid;
            const double c = ws[i] * (std::cos(phase_left) + std::cos(phase_right));
            const double s = ws[i] * (std::sin(phase_left) + std::sin(phase_right));
            return internal::rotated(xs[i], c, s);
        });
    });
}

// S(k) = sum over i = 1 ... n of x_i w_i (e^(-j i 2 pi fL(k) 0.002) +
// e^(-j i 2 pi fR(k) 0.002)), fL(k) = L1 + 0.002 k, fR(k) = R2 - 0.002 k:
// the coherent Hann-windowed sum at two mirror frequencies, directly or by
// the chirp-z transform as the context chooses.
void combined_scan(const array<creal_T, 2>& x, std::int32_t n, double L1, double R2, std::int32_t count,
                   const TransformContext& context, array<creal_T, 2>& S) {
    array<double, 1> window;
    hanning(static_cast<double>(n), window);
    S.set_size(1, count);
    zoom_grid(
        context, [&] { return combined_chirp_z(x, n, window, L1, R2, count, context, S); },
        [&] { combined_sums(x, n, window, L1, R2, count, S); });
}

}  // namespace

void cor_left_and_right(const array<creal_T, 2>& x, double Freal, double p, double L1, double L2, double R1, double R2,
                        double N, double* slip, double* Frm, const TransformContext& context) {
    const std::int32_t n = internal::samples_used(N, x.numel());
    const bool finite_bands = std::isfinite(L1) && std::isfinite(L2) && std::isfinite(R1) && std::isfinite(R2);
    const std::int32_t count = finite_bands ? zoom_dft_point_count(L1, kGrid, L2) : 0;
    if (n == 0 || count == 0) {
        *slip = rtNaN;
        *Frm = rtNaN;
        return;
    }
    double s;
    if (p == 1.0) {
        // Separate unwindowed scans; ties and NaN go to the left band.
        array<creal_T, 2> left;
        array<creal_T, 2> right;
        cor_for_2mHz_dt2ms(x, L1, L2, static_cast<double>(n), left, context);
        cor_for_2mHz_dt2ms(x, R1, R2, static_cast<double>(n), right, context);
        const Strongest in_left = strongest(left);
        const Strongest in_right = strongest(right);
        if (in_right.magnitude > in_left.magnitude) {
            const double f = R1 + kGrid * static_cast<double>(in_right.position - 1);
            s = -((f - Freal) - Freal) / Freal;
        } else {
            const double f = L1 + kGrid * static_cast<double>(in_left.position - 1);
            s = ((f - Freal) + Freal) / Freal;
        }
    } else {
        array<creal_T, 2> pairs;
        combined_scan(x, n, L1, R2, count, context, pairs);
        const double f = L1 + kGrid * static_cast<double>(strongest(pairs).position - 1);
        s = ((f - Freal) * p + Freal) / Freal;
    }
    *slip = s;
    *Frm = (1.0 - s) * Freal / p;
}

}  // namespace numeric::coder
