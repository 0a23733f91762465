/*
 * Combines the three axis rotor-frequency estimates and checks them against the motor speed. It
 * then decides whether evaluation goes on. Calls run combine_axes, then agree, then passes_exits,
 * and each later call reads the earlier result.
 */
#include "modules/vibro_common/zt410_agreement.h"

#include <cmath>
#include <limits>

#include "modules/vibro_common/level_gate.h"
#include "modules/vibro_common/option_word.h"
#include "numeric/stats/extrema.h"
#include "numeric/stats/sorting.h"

namespace vibro_common {
namespace {

namespace nc = numeric::coder;

constexpr double kAgreementPercent = 1.0;

}  // namespace

AxesEstimate combine_axes(const double f[3], std::uint32_t config) {
    if ((config & kTwoHighestAxes) == 0) {
        // Without the option bit, the mean, highest and lowest are taken over all three estimates.
        return {((f[0] + f[1]) + f[2]) / 3.0, nc::internal::maximum(f, 3), nc::internal::minimum(f, 3)};
    }
    double s[3] = {f[0], f[1], f[2]};
    nc::internal::sort(s);
    // Only the first two entries of the sorted copy are used.
    return {(s[0] + s[1]) / 2.0, nc::internal::maximum(s, 2), nc::internal::minimum(s, 2)};
}

AgreementFlags agree(const AxesEstimate& axes, double P2, MotorSpeed& m) {
    // A mean of 0 gives an infinite or NaN error. For example, F 25 against a mean of 24.5 gives
    // about 2.04%.
    const double e_motor = std::fabs((100.0 * (m.F - axes.mean)) / axes.mean);
    const double e_axes = std::fabs((100.0 * (axes.highest - axes.lowest)) / axes.highest);
    if (e_motor > e_axes) {
        // For example, FREAL 50 and P2 2 give fs 25. A mean of 24.5 then gives SAD 0.02, F 24.5
        // and SPEED 1470, so F takes the axes' mean.
        const double fs = m.FREAL / P2;
        m.SAD = (fs - axes.mean) / fs;
        m.F = (m.FREAL * (1.0 - m.SAD)) / P2;
        m.SPEED = 60.0 * m.F;
    }
    // The flags use the error before correction and a strict 1% threshold.
    return {e_axes > kAgreementPercent ? 1.0 : 0.0, e_motor > kAgreementPercent ? 1.0 : 0.0};
}

bool passes_exits(double level, double gate, double weak_line, const AgreementFlags& flags, MotorSpeed& m) {
    double value;
    if (flags.axis_spread != 0.0 && flags.motor_disagreement != 0.0) {
        // A NaN level fails the comparison and gives 0.
        value = level >= gate ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    } else if (below_gate(level, gate) || weak_line != 0.0) {
        value = 0.0;
    } else {
        return true;
    }
    // Returning false tells the caller to stop.
    m = {value, value, value, value};
    return false;
}

}  // namespace vibro_common
