// The zt410 check of the motor estimate against the rotor frequencies of
// the three axes: how the axes are combined, the two agreement flags, the
// correction by the axes where they agree better, and the exits that stop
// the evaluation before anything is measured.
#pragma once

#include <cstdint>

namespace vibro_common {

// Supply frequency, rotor frequency F, slip and speed of the motor.
struct MotorSpeed {
    double FREAL;
    double F;
    double SAD;
    double SPEED;
};

struct AxesEstimate {
    double mean;
    double highest;
    double lowest;
};

struct AgreementFlags {
    double axis_spread;         // axes more than 1.0 % apart
    double motor_disagreement;  // motor estimate more than 1.0 % off the axes
};

// All three axes, or (bit 0x2000) the two highest, a NaN counting highest.
AxesEstimate combine_axes(const double f[3], std::uint32_t config);

// The two flags; where the motor estimate is further off than the axes
// spread, the axes give slip, F and speed.
AgreementFlags agree(const AxesEstimate& axes, double P2, MotorSpeed& motor);

// The exits after the agreement test, given the vibration level and the
// running-level gate (mm/s) and the weak-line flag of the motor estimate;
// true when the evaluation goes on. An exit sets FREAL, F, SAD and SPEED to
// 0, or to NaN when both flags are set at a level at or above the gate.
bool passes_exits(double level, double gate, double weak_line, const AgreementFlags& flags, MotorSpeed& motor);

}  // namespace vibro_common
