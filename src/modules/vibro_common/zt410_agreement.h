// The zt410 check of the motor estimate against the rotor frequencies of
// the three axes: how the axes are combined, the two agreement flags, the
// correction by the axes where they agree better, and the exits that stop
// the evaluation before anything is measured.
#pragma once

#include <cstdint>

namespace vibro_common {

// Supply frequency, rotor frequency F, slip and speed of the motor.
struct motor_speed {
    double FREAL;
    double F;
    double SAD;
    double SPEED;
};

struct axes_estimate {
    double mean;
    double highest;
    double lowest;
};

struct agreement_flags {
    double axis_spread;         // axes more than 1.0 % apart
    double motor_disagreement;  // motor estimate more than 1.0 % off the axes
};

// All three axes, or (bit 0x2000) the two highest, a NaN counting highest.
axes_estimate combine_axes(const double f[3], std::uint32_t config);

// The two flags; where the motor estimate is further off than the axes
// spread, the axes give slip, F and speed.
agreement_flags agree(const axes_estimate& axes, double P2, motor_speed& motor);

// The exits after the agreement test, given the vibration level and the
// running-level gate (mm/s) and the weak-line flag of the motor estimate;
// true when the evaluation goes on. An exit sets FREAL, F, SAD and SPEED to
// 0, or to NaN when both flags are set at a level at or above the gate.
bool passes_exits(double level, double gate, double weak_line, const agreement_flags& flags, motor_speed& motor);

}  // namespace vibro_common
