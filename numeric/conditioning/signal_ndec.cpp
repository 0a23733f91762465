/*
 * Decimates a complex row by eight, replacing x with the means of its consecutive blocks of eight
 * and returning fs / 8.
 */
#include <cstdint>

#include "numeric/conditioning/conditioning.h"

namespace numeric::coder {

double signal_ndec(array<creal_T, 2>& x, double fs) {
    constexpr std::int32_t kBlock = 8;
    // Samples after the last full block are dropped: 20 samples give 2 means.
    const std::int32_t n = x.numel() / kBlock;
    array<creal_T, 2> means;
    means.set_size(1, n);
    for (std::int32_t m = 0; m < n; ++m) {
        creal_T s{0.0, 0.0};
        for (std::int32_t k = 0; k < kBlock; ++k) {
            s.re += x[m * kBlock + k].re;
            s.im += x[m * kBlock + k].im;
        }
        means[m] = {s.re / 8.0, s.im / 8.0};
    }
    x = std::move(means);
    return fs / 8.0;
}

}  // namespace numeric::coder
