// How the zoom DFT of a packet is computed. The direct sum forms every
// phase of every grid value with its own cos/sin call, to the last bit as
// the stored values of a plant were computed; the chirp-z transform gives
// the same values on the same grid up to rounding at the cost of a few
// transforms per grid.
#pragma once

#include <cstdint>

namespace numeric {

enum class ZoomMethod : std::uint8_t { direct, chirp_z };

// The chirp-z transform for a setting of exactly 2, the direct sum for any
// other value (0, the caller's "no setting", and 1 included).
constexpr ZoomMethod zoom_method_of(double setting) {
    return setting == 2.0 ? ZoomMethod::chirp_z : ZoomMethod::direct;
}

}  // namespace numeric
