/*
 * Band-pass filters the analytic signal of a record. The first form uses a 501-tap FIR that firls
 * designs for the sample rate; the second uses l_filter for the given mains setting. Both take the
 * first samples_used(N, numel) Hilbert samples, zero-pad the real and imaginary parts apart,
 * filter each and keep n delay-shifted outputs.
 */
#include <array>
#include <cmath>
#include <cstdint>

#include "numeric/conditioning/conditioning.h"
#include "numeric/conditioning/sample_count.h"
#include "numeric/fft/fft.h"
#include "numeric/filtering/filtering.h"

namespace numeric::coder {
namespace {

constexpr std::int32_t kTaps = 501;
constexpr std::int32_t kDelay = 250;  // (kTaps - 1) / 2 of a linear-phase filter

void fill_nan(std::int32_t n, array<creal_T, 2>& out) {
    out.set_size(1, n);
    for (creal_T& v : out) v = {rtNaN, rtNaN};
}

// Analytic signal of x, its first n samples with 500 zeros appended, each
// part filtered by band_pass, the filter delay cut away.
template <typename BandPass>
void analytic_band_pass(const array<double, 2>& x, std::int32_t n, BandPass band_pass, array<creal_T, 2>& out,
                        const TransformContext& context) {
    array<creal_T, 2> z;
    hilbert(x, z, context);
    // The kTaps - 1 = 500 appended zeros carry the filter's tail past sample n, so the kept window
    // never reads past the padded row.
    const std::int32_t padded = n + kTaps - 1;
    array<double, 2> re;
    array<double, 2> im;
    re.set_size(1, padded);
    im.set_size(1, padded);
    for (std::int32_t k = 0; k < padded; ++k) {
        re[k] = k < n ? z[k].re : 0.0;
        im[k] = k < n ? z[k].im : 0.0;
    }
    array<double, 2> re_filtered;
    array<double, 2> im_filtered;
    band_pass(re, re_filtered);
    band_pass(im, im_filtered);
    out.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        // Output k takes filtered sample kDelay - 1 + k: output 0 takes sample 249, and the last
        // read index, n + 248, stays below padded = n + 500.
        out[k] = {re_filtered[kDelay - 1 + k], im_filtered[kDelay - 1 + k]};
    }
}

}  // namespace

void cor_filter(const array<double, 2>& x, double fs, double N, array<creal_T, 2>& out, Mains mains,
                const TransformContext& context) {
    const std::int32_t n = internal::samples_used(N, x.numel());
    const double upper_stop = supply_scaled(55.0, mains);
    // A NaN or infinite fs, or an fs at or below twice the top band edge, ends here with a row of
    // n NaN values.
    if (!std::isfinite(fs) || fs <= 2.0 * upper_stop) {
        fill_nan(n, out);
        return;
    }
    const double nyquist = fs / 2.0;
    // Dividing by the Nyquist rate puts every edge between 0 and 1, the last one exactly 1.
    const double edges[6] = {0.0 / nyquist,
                             supply_scaled(45.0, mains) / nyquist,
                             supply_scaled(49.0, mains) / nyquist,
                             supply_scaled(51.0, mains) / nyquist,
                             upper_stop / nyquist,
                             nyquist / nyquist};
    std::array<double, kTaps> taps{};
    int taps_size[2] = {0, 0};
    // An order of kTaps - 1 yields kTaps coefficients, which fill taps exactly.
    firls(edges, 6, firls_band_pass, kTaps - 1, taps.data(), taps_size);
    analytic_band_pass(
        x, n, [&taps](const array<double, 2>& in, array<double, 2>& filtered) { filter(taps.data(), in, filtered); },
        out, context);
}

void cor_filter(const array<double, 2>& x, double N, array<creal_T, 2>& out, Mains mains,
                const TransformContext& context) {
    // This form checks no sample rate: l_filter's band depends on mains alone.
    analytic_band_pass(
        x, internal::samples_used(N, x.numel()),
        [mains](const array<double, 2>& in, array<double, 2>& filtered) { l_filter(in, filtered, mains); }, out,
        context);
}

}  // namespace numeric::coder
