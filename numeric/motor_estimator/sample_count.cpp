#include <cmath>

#include "numeric/motor_estimator/motor_estimator.h"

namespace numeric::coder::internal {

std::int32_t samples_used(double N, std::int32_t available) {
    if (std::isnan(N) || N < 1.0) {
        return 0;
    }
    const double whole = std::floor(N);
    return whole < static_cast<double>(available) ? static_cast<std::int32_t>(whole) : available;
}

}  // namespace numeric::coder::internal
