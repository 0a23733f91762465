// Records the vibration entries share: the bearing geometry in the order
// the bearing routines take it, the bearing result and the rotor-line
// amplitudes of one axis. Each entry names them under its own record names.
#pragma once

#include <cstdint>

namespace vibro_common {

// d ball diameter, D pitch diameter, phi contact angle (rad), n rolling
// elements.
struct BearingGeometry {
    double d;
    double D;
    double phi;
    double n;
};

// Outer ring, inner ring, cage (FTF) and rolling-element (BSF) line
// amplitudes in g, and the oil-whirl amplitude in mm/s; then how far each of
// the four lines stands out of the envelope spectrum around it (the
// largest over the axes); then the families whose codes the family reading
// sets aside (bits of numeric::coder::family_bit, read on the axis whose
// prominence is kept): their line is another family's, or a lone line
// beside a family whose pattern shows. 0 outside that reading.
struct BearingResult {
    double outer_ring;
    double inner_ring;
    double ftf;
    double bsf;
    double oil_whirl;
    double outer_ring_prominence;
    double inner_ring_prominence;
    double ftf_prominence;
    double bsf_prominence;
    std::uint32_t dismissed = 0;
};

// Velocity amplitudes of the 1x, 2x and 3x rotor lines, mm/s.
struct RotorLines {
    double first;
    double second;
    double third;
};

// One value per axis: sensitivities in mV/g on the way in, 1x amplitudes in
// mm/s on the way out.
struct XyzValues {
    double X;
    double Y;
    double Z;
};
struct XyValues {
    double X;
    double Y;
};
struct AxisValue {
    double value;
};

}  // namespace vibro_common
