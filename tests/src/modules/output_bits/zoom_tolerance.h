// How far the outputs of an entry with zoom_method 2 (every zoom-DFT grid
// computed by the chirp-z transform) may lie from the reference, computed
// by the direct sums.
//
// A grid value of a record x of N samples differs from the direct sum by a
// few units in the last place of the largest phase of the sum (about
// 2 pi f N dt radians) and of the transforms' stages, times at most
// N times the RMS of x: below 1e-12 of that on these records and on a
// record of 5.12 s at 25.6 kHz. An amplitude taken from the strongest value
// of a band stands at least about sqrt(N) times the noise of x, so each
// output is held to 1e-9 of its own magnitude, with a margin of some 1000.
// What the grid position of a line decides (the rotor frequency; the
// supply frequency, rotor frequency, slip and speed of the motor estimate),
// the defect codes and the status words must be equal.
#pragma once

#include <cstdio>
#include <string>

#include "src/modules/output_bits/entry_bits.h"

namespace output_bits {

inline const tolerance kChirpZTolerance{1e-9, [](const std::string& field, std::size_t index) {
                                            return field == "FRM" || (field == "motor" && index != 1);
                                        }};

// The entry's outputs with zoom_method 2 against its reference file, or
// against a run of the same cases by the direct sums, and the largest
// relative difference found, for the log.
inline void report_largest(const std::pair<double, std::string>& largest, const std::string& entry) {
    std::printf("%s: largest relative difference to the direct sums %.3g (%s)\n", entry.c_str(), largest.first,
                largest.second.c_str());
}
inline void check_chirp_z(const entry_bits& bits, const std::string& entry) {
    report_largest(bits.check_within(kChirpZTolerance), entry);
}
inline void check_chirp_z(const entry_bits& bits, const entry_bits& direct, const std::string& entry) {
    report_largest(bits.check_within(direct, kChirpZTolerance), entry);
}

}  // namespace output_bits
