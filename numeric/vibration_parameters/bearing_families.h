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

// A line stands out of the prewhitened envelope where it stands at least
// this many times its neighbourhood: on white noise a window's line stands
// about 2 times, and no window of 320 reached 5 (4.6 at most).
inline constexpr double kStandsOut = 5.0;
// A line of a family's pattern (a harmonic, a sideband) shows where it
// stands at least this many times its neighbourhood, which white noise's
// envelope reaches in a few windows in a hundred: enough to confirm a line
// that stands out, so that a line is taken for a lone one only where none
// of its pattern shows.
inline constexpr double kPatternShows = 3.0;

// The families whose codes the reading sets aside at rotor frequency fr
// (bits of family_bit), given the bearing lines measured there on the same
// spectrum (es over its frequencies f, as prewhitened_envspectrum gives
// them; the ball's line the one of its two its prominence was read from):
// - the cage, always: its line is another family's modulation;
// - a family whose line is a line of the pattern of a stronger family that
//   stands out and is not set aside itself (within one and a half line
//   spacings): the outer race's first two harmonics with their first shaft
//   sidebands; the inner race's first two lines with sidebands at every
//   multiple of the shaft up to its order (down to the lowest sideband of
//   its first line); the ball's first two lines with their first cage
//   sidebands;
// - where a family's line stands out with its pattern showing, every
//   family whose pattern does not show (a lone line): for the outer race its
//   second or third harmonic, for the inner race a shaft sideband of its
//   first two lines, for the ball its line at twice the spin frequency
//   standing out with a cage sideband of its first two lines that no
//   stronger race family's pattern explains (each read within two line
//   spacings; a sideband only where its spacing is wider than the window it
//   is read in).
// A spectrum of fewer than two lines, or a rotor frequency that is not
// finite and positive, sets only the cage aside.
std::uint32_t dismissed_families(const array<double, 1>& es, const array<double, 1>& f, double fr, double d, double D,
                                 double phi, double nb, const BearingLines& lines);

}  // namespace numeric::coder
