// The running-level gate of the vibration entries. Below it a packet is
// taken as recorded on a machine at rest: the entry keeps the statistics,
// reports rotor frequency 0 and evaluates no rotor line, harmonic,
// imbalance, bearing line or oil whirl. The caller may lower or raise the
// gate per call; the built-in value of each module family stands here, and
// so does the status bit that says the gate stopped a call.
#pragma once

#include <cstdint>

#include "numeric/vibration_parameters/output_table.h"

namespace vibro_common {

// Built-in gates in mm/s: the zt430 and kw870 entries, and the zt410 entries.
inline constexpr double kAxisLevelGate = 0.6;
inline constexpr double kZt410LevelGate = 1.2;

// Status bit: the vibration level lay below the gate, so the rotor lines
// and everything measured at the rotor frequency were not evaluated.
inline constexpr std::uint32_t kBelowRunningLevel = 0x100000u;

// The gate a call uses: the caller's setting (mm/s) when it is finite and
// above 0, else the family's built-in value. A setting of 0 is how a caller
// says it has none.
double running_level_gate(double setting, double built_in);

// Whether the level stops the evaluation: a level below the gate does, a
// NaN level does not.
inline bool below_gate(double level, double gate) { return level < gate; }

// The vibration level of an output table in mm/s: the root of the sum of
// squares, over the axes, of each axis's velocity RMS in the 10-990 Hz band
// ("rms_cf_4" of its velocity sub-table); a single axis gives its value.
template <int A>
double vibration_level(const numeric::coder::d_table_axes<A>& table);

}  // namespace vibro_common
