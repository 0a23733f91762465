// How the zoom DFT of a packet is computed. The direct sum forms every
// phase of every grid value with its own cos/sin call, to the last bit as
// the stored values of a plant were computed; the chirp-z transform gives
// the same values on the same grid up to rounding at the cost of a few
// transforms per grid. The chirp-z transform with mixed-radix transforms
// computes those grids on convolutions of any length of factors 2, 3 and 5,
// and every other transform of the packet (its statistics spectra, envelopes
// and analytic signals) by the mixed-radix transform in place of the
// radix-2 or Bluestein one: the same values up to rounding again.
#pragma once

#include <cstdint>

namespace numeric {

enum class ZoomMethod : std::uint8_t { direct, chirp_z, chirp_z_mixed_radix };

// The chirp-z transform for a setting of exactly 2, with mixed-radix
// transforms for exactly 3, the direct sum for any other value (0, the
// caller's "no setting", and 1 included).
constexpr ZoomMethod zoom_method_of(double setting) {
    if (setting == 2.0) return ZoomMethod::chirp_z;
    if (setting == 3.0) return ZoomMethod::chirp_z_mixed_radix;
    return ZoomMethod::direct;
}

}  // namespace numeric
