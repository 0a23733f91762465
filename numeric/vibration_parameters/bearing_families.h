// The bearing's defect families read together on the envelope spectrum of
// the prewhitened record. Each line of that spectrum belongs to one family,
// and a family is a pattern of lines, not one line: the outer race a series
// of harmonics of its ball pass; the inner race its ball pass with sidebands
// at the shaft, for a damaged inner race passes through the load zone once
// a turn; the ball twice its spin frequency with sidebands at the cage, for
// a damaged ball passes through the load zone once a turn of the cage. The
// cage frequency is that modulation: it shows under the ball's impacts and
// as a subharmonic of the outer race's (the ball pass of the outer race is
// the balls times the cage frequency), and names no family of its own.
#pragma once

#include <cstdint>

#include "numeric/common.h"
#include "numeric/vibration_parameters/bearing_lines.h"

namespace numeric::coder {

enum class BearingFamily : std::uint8_t { outer_race, inner_race, ball, cage };

// One bit per family: 0x1 the outer race, 0x2 the inner race, 0x4 the ball,
// 0x8 the cage.
constexpr std::uint32_t family_bit(BearingFamily family) { return 1U << static_cast<unsigned>(family); }

}  // namespace numeric::coder
