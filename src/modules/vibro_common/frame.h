// The frame every vibration entry follows: velocity units, root sums of
// squares, the checks of the caller's numbers, the output table of a call
// that cannot be evaluated, and the rotor-line status bits. The running-level
// gate has a header of its own (level_gate.h).
#pragma once

#include <cstdint>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_common {

using numeric::coder::array;

// Velocity in g·s to mm/s (displacement in g·s² to mm): times 9.8, then
// times 1000, never times 9800.
inline double to_mm(double v) { return (v * 9.8) * 1000.0; }
void to_mm(const array<double, 2>& v, array<double, 2>& out);

// sqrt(v0² + v1² + …) summed in order; a single value is returned as it is.
// The vibration level of the axes' band RMS values and the vector sum of
// the axes' line amplitudes.
double root_sum_square(const double* values, int count);

// Checks of the caller's numbers before any is used. A sample count is a
// finite whole number of at least 1 equal to its row's length; a rate is
// finite and positive; a divisor (sensitivity, gain, full scale) finite and
// not 0.
bool is_sample_count(double N, const array<double, 2>& row);
bool is_rate(double f);
bool is_divisor(double g);

// Whether the bearing routines can use the geometry: d, D and n finite and
// positive, phi finite (a record of zeros means no bearing was found).
bool is_usable(const BearingGeometry& g);

// Every value NaN.
void set_nan(BearingResult& r);
void set_nan(RotorLines& r);

// The output table of a call whose inputs cannot be evaluated: every
// statistic NaN, the texts as an evaluated table has them.
template <int A>
void nan_table(unsigned char velocity_unit_byte, numeric::coder::d_table_axes<A>& t);

// Status bit: the rotor frequencies the axes found disagree, so nothing
// was measured at the rotor.
inline constexpr std::uint32_t kRotorFrequenciesDisagree = 0x100u;

// Status bit: the family search found no convincing shaft on an axis, so
// the rotor frequency is reported as 0 and nothing was measured at it.
inline constexpr std::uint32_t kRotorFrequencyUnknown = 0x200000u;

// Status bit: the shaft's own family was not convincing on an axis, and the
// rotor frequency is the shaft a bearing defect series implies (the family
// search with the prewhitened envelope); only the bearing lines and their
// codes were read at it, no rotor line, imbalance or defect rule.
inline constexpr std::uint32_t kRotorFrequencyFromSeries = 0x400000u;

// Bits 0x800 << (3·axis + h) for the three rotor-line flags of an axis
// (0 X, 1 Y, 2 Z): a flag that is not 0 (NaN included) sets its bit.
std::uint32_t rotor_line_bits(int axis, const double flags[3]);

}  // namespace vibro_common
