// Working length of a window from its sample count argument.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace numeric::coder::internal {

// A whole N is used as it is, any other N is rounded half away from zero.
// A negative, non-finite or too large N gives 0, so the window is empty.
inline std::int32_t window_length(double N) {
    const double n = std::floor(N) == N ? N : std::round(N);
    if (!(n >= 0.0) || n > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(n);
}

}  // namespace numeric::coder::internal
