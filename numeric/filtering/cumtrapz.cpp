// Cumulative trapezoid integration.
#include <cstdint>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace numeric::coder {

void cumtrapz(const array<double, 2>& x, const array<double, 1>& y, array<double, 1>& z) {
    const std::int32_t n = y.size(0);
    const std::int32_t given = x.numel();
    std::vector<double> step(static_cast<std::size_t>(n > 1 ? n - 1 : 0));
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        if (given == 0) {
            step[i] = 1.0;
        } else {
            step[i] = i + 1 < given ? x[i + 1] - x[i] : rtNaN;
        }
    }
    z.set_size(n);
    if (n == 0) return;
    double previous = y[0];  // read before z is written: z may be y itself
    z[0] = 0.0;
    double s = 0.0;
    for (std::int32_t k = 0; k + 1 < n; ++k) {
        s = ((y[k + 1] + previous) / 2.0) * step[k] + s;
        previous = y[k + 1];
        z[k + 1] = s;
    }
}

}  // namespace numeric::coder
