// The number of samples a routine reads when its caller gives the count as
// a double: trunc(N), at most the samples there are, none for NaN or N < 1.
// Compared as doubles before the conversion, so no count is out of range.
#pragma once

#include <cmath>
#include <cstdint>

namespace numeric::coder::internal {

inline std::int32_t samples_used(double N, std::int32_t available) {
    if (std::isnan(N) || N < 1.0) {
        return 0;
    }
    const double whole = std::trunc(N);
    return whole < static_cast<double>(available) ? static_cast<std::int32_t>(whole) : available;
}

}  // namespace numeric::coder::internal
