/*
 * Turns a real record into an amplitude spectrum A and a derived spectrum V, each also given in
 * decibels against its own peak, along with the frequency of each line. A single FFT feeds
 * everything. A scales every line by 2 / N, f spaces the first N lines by fs / N, and V divides
 * each A line by 6.28 times its frequency after scaling by 9.8 * 1000.
 */
#include <cmath>
#include <cstdint>

#include "numeric/conditioning/conditioning.h"
#include "numeric/fft/fft.h"
#include "numeric/stats/extrema.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder {
namespace {

// out_k = 20 log10(v_k / max |v|): quotient, log10, then the product.
void decibels(const array<double, 2>& v, array<double, 2>& out) {
    const std::int32_t n = v.numel();
    array<double, 2> magnitude;
    magnitude.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) magnitude[k] = std::abs(v[k]);
    const double largest = internal::maximum(magnitude);
    out.set_size(1, n);
    // The divisor is the peak of |v|, not |v_k|. A row of zeros gives 0 / 0, which is NaN
    // throughout, and a zero entry beside a positive peak gives -inf.
    for (std::int32_t k = 0; k < n; ++k) out[k] = 20.0 * std::log10(v[k] / largest);
}

}  // namespace

void convert_g_to_vspeed_old_05_02_2021(const array<double, 2>& x, double N, double fs, array<double, 2>& V,
                                        array<double, 2>& V_dB, array<double, 2>& A, array<double, 2>& A_dB,
                                        array<double, 2>& f, const TransformContext& context) {
    const std::int32_t n = x.numel();
    if (n == 0) {
        for (array<double, 2>* out : {&A, &A_dB, &f, &V, &V_dB}) out->set_size(1, 0);
        return;
    }
    // The count must lie within the record: no line past n is read and no
    // maximum of an empty row is taken.
    if (!std::isfinite(N) || N < 1.0 || N > static_cast<double>(n)) {
        // A non-integer N within range is kept as given: N = 10.5 yields 10 frequency and velocity
        // lines below.
        N = static_cast<double>(n);
    }
    array<double, 1> column;
    column.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) column[k] = x[k];
    array<creal_T, 1> Y;
    fft(column, Y, context);

    A.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        const double magnitude = rt_hypotd_snf(Y[k].re, Y[k].im);
        // A covers all n lines, while f and V stop at trunc(N) lines.
        A[k] = (magnitude + magnitude) / N;
    }
    decibels(A, A_dB);

    const std::int32_t last_line = static_cast<std::int32_t>(N - 1.0);
    f.set_size(1, last_line + 1);
    // With fs = 2000 and N = 1000, line k sits at 2k Hz.
    for (std::int32_t k = 0; k <= last_line; ++k) f[k] = (static_cast<double>(k) / N) * fs;

    V.set_size(1, static_cast<std::int32_t>(N));
    for (double& v : V) v = 0.0;
    // V_0 stays 0 because f_0 = 0 would make the quotient divide by zero.
    for (std::int32_t k = 1; k <= last_line; ++k) V[k] = ((A[k] * 9.8) * 1000.0) / (6.28 * f[k]);
    decibels(V, V_dB);
}

void convert_g_to_vspeed_old_05_02_2021(const array<double, 2>& x, double N, array<double, 2>& V,
                                        array<double, 2>& V_dB, array<double, 2>& A, array<double, 2>& A_dB,
                                        array<double, 2>& f, const TransformContext& context) {
    // This form fixes fs at 2000.
    convert_g_to_vspeed_old_05_02_2021(x, N, 2000.0, V, V_dB, A, A_dB, f, context);
}

}  // namespace numeric::coder
