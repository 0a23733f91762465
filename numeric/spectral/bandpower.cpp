// Power of a segment of a power spectral density by rectangle widths.
#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {

double bandpower(const array<double, 1>& Pxx, const array<double, 1>& F) {
    const std::int32_t n = F.size(0);
    if (n == 0) {
        return 0.0;
    }
    // The segment runs from the last point at or below the first frequency
    // to the first point at or above the last one.
    std::int32_t i1 = 0;
    for (std::int32_t k = n; k >= 1 && i1 == 0; --k) {
        if (F[k - 1] <= F[0]) {
            i1 = k;
        }
    }
    std::int32_t i2 = 0;
    for (std::int32_t k = 1; k <= n && i2 == 0; ++k) {
        if (F[k - 1] >= F[n - 1]) {
            i2 = k;
        }
    }
    if (i1 == 0 || i2 == 0) {
        return rtNaN;  // a NaN end frequency bounds no segment
    }

    // Each bin takes the distance to its right neighbour when the segment
    // starts at 0 Hz (the last bin the mean width), otherwise the distance
    // to its left neighbour (the first bin the mean width).
    array<double, 1> d;
    diff(F, d);
    const double mean_width = (F[n - 1] - F[0]) / static_cast<double>(n - 1);
    const bool from_zero = F[0] == 0.0;
    double power = 0.0;
    for (std::int32_t k = i1; k <= i2; ++k) {
        double width;
        if (from_zero) {
            width = k < n ? d[k - 1] : mean_width;
        } else {
            width = k > 1 ? d[k - 2] : mean_width;
        }
        power += width * Pxx[k - 1];
    }
    return power;
}

}  // namespace numeric::coder
