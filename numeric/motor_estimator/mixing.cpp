/*
 * Multiplies the first n samples of a real record by cos(w t) and sign * sin(w t). It filters both
 * product rows, padded with 500 zeros, through one fixed table and takes n outputs from index 249
 * as the complex band signal. The mixing rows stay in band so callers can turn each band back.
 */
#include "numeric/motor_estimator/mixing.h"

#include <cmath>
#include <cstddef>

#include "numeric/conditioning/sample_count.h"

namespace numeric::coder::internal {
namespace {

// The window reads outputs up to 248 + n, which lies inside the n + 500 filtered samples.
constexpr std::int32_t kPadding = 500;
constexpr std::int32_t kWindowStart = 249;

}  // namespace

void mix_and_band_pass(const array<double, 2>& x, const array<double, 2>& t, std::int32_t n, double w, double sign,
                       RealRowFilter filter, Mains mains, MixedBand& band) {
    const auto count = static_cast<std::size_t>(n);
    band.c.assign(count, 0.0);
    band.s.assign(count, 0.0);
    array<double, 2> in_phase;
    array<double, 2> quadrature;
    in_phase.set_size(1, n + kPadding);
    quadrature.set_size(1, n + kPadding);
    // The whole padded row is zeroed, so everything past sample n enters the filter as zeros.
    for (std::int32_t k = 0; k < n + kPadding; ++k) {
        in_phase[k] = 0.0;
        quadrature[k] = 0.0;
    }
    for (std::int32_t k = 0; k < n; ++k) {
        const double theta = t[k] * w;
        band.c[static_cast<std::size_t>(k)] = std::cos(theta);
        // sign is +1 for sum images and -1 for difference images, as the demodulators pass it.
        band.s[static_cast<std::size_t>(k)] = sign * std::sin(theta);
        in_phase[k] = x[k] * band.c[static_cast<std::size_t>(k)];
        quadrature[k] = x[k] * band.s[static_cast<std::size_t>(k)];
    }
    array<double, 2> filtered_in_phase;
    array<double, 2> filtered_quadrature;
    filter(in_phase, filtered_in_phase, mains);
    filter(quadrature, filtered_quadrature, mains);
    band.z.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        // Example: n = 4096 reads outputs 249 to 4344 of the 4596.
        band.z[k] = {filtered_in_phase[kWindowStart + k], filtered_quadrature[kWindowStart + k]};
    }
}

std::int32_t mixing_samples(const array<double, 2>& x, const array<double, 2>& t, double N) {
    // N is counted against the shorter of x and t, so neither row is read past its end.
    return samples_used(N, x.numel() < t.numel() ? x.numel() : t.numel());
}

}  // namespace numeric::coder::internal
