/*
 * Builds each band as lower edge, step and upper edge from f or from the supply line number. Any h
 * other than 1 or 2 takes the third-line widths in rotor_line_band, any h above 2 takes w = 0.6 in
 * harmonic_band, and any line other than 1 is the second supply line.
 */
#include "numeric/line_finders/line_bands.h"

namespace numeric::coder::internal {

LineBand rotor_line_band(std::int32_t h, double f) {
    if (h == 1) {
        return {f - 0.2, 0.002, f + 0.2};
    }
    if (h == 2) {
        return {(f + f) - 0.5, 0.005, (f + f) + 0.5};
    }
    return {f * 3.0 - 1.5, 0.015, f * 3.0 + 1.5};
}

LineBand zt410_rotor_line_band(double f) { return {f - 0.1, 0.001, f + 0.1}; }

LineBand harmonic_band(std::int32_t h, double f) {
    const double w = h == 1 ? 0.2 : (h == 2 ? 0.4 : 0.6);
    const double centre = static_cast<double>(h) * f;
    return {centre - w, w / 100.0, centre + w};
}

LineBand supply_line_band(std::int32_t line, Mains mains) {
    if (line == 1) {
        return {supply_scaled(49.8, mains), 0.002, supply_scaled(50.2, mains)};
    }
    return {supply_scaled(99.6, mains), 0.004, supply_scaled(100.4, mains)};
}

LineBand oil_whirl_band(double f) { return {0.4 * f, 0.01, f * 0.48}; }

}  // namespace numeric::coder::internal
