// A 64-bit integer brought into the 32-bit range: a value beyond it gives
// the range's largest or smallest value; and the id after another, so.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t saturated32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The packet id after `id`; the largest id stays itself.
inline int32_t id_after(int32_t id) { return saturated32(static_cast<int64_t>(id) + 1); }
