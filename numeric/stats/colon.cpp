/*
 * Builds the floating-point range a:d:b as a row: the count is rounded from (b − a)/d, the end is
 * snapped to b within the tolerance or pulled back one step when it overshoots, and the points are
 * filled from both ends toward the middle.
 */
#include "numeric/stats/colon.h"

#include <cmath>
#include <cstdint>

namespace numeric::coder {

void eml_float_colon(double a, double d, double b, array<double, 2>& y) {
    const double ndbl = std::floor((b - a) / d + 0.5);
    double apnd = ndbl * d + a;
    const double cdiff = d > 0.0 ? apnd - b : b - apnd;
    const double tolerance = 4.440892098500626e-16 * std::fmax(std::abs(a), std::abs(b));
    double count;
    if (std::abs(cdiff) < tolerance) {
        apnd = b;
        count = ndbl + 1.0;
    } else if (cdiff > 0.0) {
        apnd = (ndbl - 1.0) * d + a;
        count = ndbl;
    } else {
        count = ndbl + 1.0;
    }
    // NaN fails both comparisons; so does a count beyond the 32-bit range.
    const std::int32_t n = (count >= 0.0 && count < 2147483648.0) ? static_cast<std::int32_t>(count) : 0;
    y.set_size(1, n);
    if (n >= 1) {
        y[0] = a;
    }
    if (n >= 2) {
        y[n - 1] = apnd;
        const std::int32_t h = (n - 1) / 2;
        for (std::int32_t k = 0; k <= h - 2; ++k) {
            const double kd = static_cast<double>(k + 1) * d;
            y[k + 1] = a + kd;
            y[n - k - 2] = apnd - kd;
        }
        // An even number of steps leaves one middle point, set to the mean of the ends: for
        // 0:0.1:1, n = 11 and y[5] = 0.5.
        if ((n - 1) % 2 == 0) {
            y[h] = (a + apnd) / 2.0;
        } else {
            const double hd = static_cast<double>(h) * d;
            y[h] = a + hd;
            y[h + 1] = apnd - hd;
        }
    }
}

}  // namespace numeric::coder
