/*
 * Each row is mean-removed, Hann-windowed and transformed; the phase of the bin with the largest
 * magnitude among the non-negative frequencies is the row's phase, and phdiffmeasure subtracts x's
 * from y's.
 */
#include "modules/calc_modul_7Q_full/phdiffmeasure.h"

#include <vector>

#include "modules/calc_modul_7Q_full/sample_rows.h"
#include "numeric/fft/fft.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"

namespace calc_modul_7Q_full_ns {

double strongest_line_phase(const coder::array<double, 2>& x) {
    const std::int32_t n = samples_of(x);
    // Returns before the mean divides by zero.
    if (n == 0) return rtNaN;
    const double mean = numeric::coder::combineVectorElements(x) / static_cast<double>(n);
    coder::array<double, 1> w;
    numeric::coder::b_hanning(static_cast<double>(n), w);
    coder::array<double, 1> windowed;
    windowed.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) windowed[i] = (x[i] - mean) * w[i];
    coder::array<creal_T, 1> X;
    numeric::coder::fft(windowed, X);
    // n = 1000 gives 501 bins, 0 to 500.
    const std::int32_t bins = n / 2 + 1;
    std::vector<double> magnitude(static_cast<std::size_t>(bins));
    for (std::int32_t k = 0; k < bins; ++k) magnitude[k] = numeric::rt_hypotd_snf(X[k].re, X[k].im);
    double largest = 0.0;
    std::int32_t index = 0;
    numeric::coder::internal::maximum(magnitude.data(), bins, &largest, &index);
    // The index is one-based as used here, hence index - 1.
    const creal_T& line = X[index - 1];
    return numeric::rt_atan2d_snf(line.im, line.re);
}

double phdiffmeasure(const coder::array<double, 2>& x, const coder::array<double, 2>& y) {
    return strongest_line_phase(y) - strongest_line_phase(x);
}

}  // namespace calc_modul_7Q_full_ns
