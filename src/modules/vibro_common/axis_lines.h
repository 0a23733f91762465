// The per-axis measurements every vibration core makes the same way: the
// signals of an axis, its rotor lines, the oil whirl of X and Y and the
// bearing result combined over the axes.
#pragma once

#include <cstdint>

#include "modules/vibro_common/records.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/bearing_lines.h"

namespace vibro_common {

using numeric::coder::array;

// One axis from its raw samples: a the converted acceleration (g) that the
// bearing lines read, acc, vel, dsp of the integration, and the all-zero
// windows of the sensor check.
struct AxisSignals {
    array<double, 2> a;
    array<double, 2> acc;
    array<double, 2> vel;
    array<double, 2> dsp;
    double zero_windows = 0.0;
    // The envelope spectrum of the prewhitened acceleration a and its bin
    // frequencies: formed before the rotor search where the family search
    // reads it, and then read by the prewhitened bearing reading too;
    // empty otherwise.
    array<double, 1> envelope;
    array<double, 1> envelope_frequencies;
};

// The 1x, 2x and 3x rotor lines of one axis at rotor frequency f, mm/s;
// their three flags go to flags.
RotorLines rotor_lines_of(const array<double, 2>& vel, double f, double dt, double N,
                          const numeric::TransformContext& context, double flags[3]);

// Oil whirl of X and Y (of the one axis of a single-axis packet) among the
// `axis_count` axes, each searched from its own rotor frequency f[k]: the
// root sum square of the amplitudes, mm/s.
double oil_whirl(const AxisSignals* axes, const double* f, int axis_count, double dt, double N,
                 const numeric::TransformContext& context);

// The four line amplitudes of `count` axes, each the root sum square over
// the axes, and their prominences, each the largest over the axes (NaN
// skipped), into the bearing result (the oil whirl stays as it is).
void combine_bearing_lines(const numeric::coder::BearingLines* lines, int count, BearingResult& r);

// The families set aside over `count` axes, each axis's bits in
// dismissed[k]: a family's bit as the axis whose prominence the result
// keeps has it (the first of the largest, NaN skipped; none where every
// prominence is NaN).
std::uint32_t combine_dismissed(const numeric::coder::BearingLines* lines, const std::uint32_t* dismissed, int count);

}  // namespace vibro_common
