// Records of the family searches that read the prewhitened envelope: 3 s at
// 10,240 Hz (line spacing 1/3 Hz), a velocity record of lines in white
// noise and the envelope spectrum of an acceleration record of a bearing's
// impacts in white noise, for a 6205 bearing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/line_family.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/spectral/spectral.h"
#include "support/bearing_impacts.h"

namespace rotor_search_test {

inline constexpr double kFs = 10240.0;
inline constexpr int kN = 30720;

// A 6205 bearing: 9 balls of 7.94 mm on a pitch of 39.04 mm; its defect
// orders of the shaft.
inline constexpr numeric::coder::ShaftBearing k6205{7.94, 39.04, 0.0, 9.0};
inline constexpr double kOuterRace = 3.5848;
inline constexpr double kInnerRace = 5.4152;
inline constexpr double kBall = 4.7135;  // twice the ball spin
inline constexpr double kCage = 0.3983;

struct Record {
    coder::array<double, 2> velocity;
    coder::array<double, 1> envelope;
    coder::array<double, 1> frequencies;
};

// The velocity lines (mm/s) in white noise of 0.05 mm/s per sample, and the
// envelope spectrum of the prewhitened impacts: the first train in white
// noise of 0.05 g, each further one (its own slip) added to it.
inline Record envelope_record(const std::vector<Line>& lines, const std::vector<bearing_test::Impacts>& trains,
                              std::uint64_t seed) {
    Record r;
    r.velocity = line_record(lines, kFs, kN, 0.05, seed);
    std::vector<double> g =
        bearing_test::impact_record(trains.empty() ? bearing_test::Impacts{0.0, 0.0} : trains[0], kFs, kN, 0.05, seed);
    for (std::size_t t = 1; t < trains.size(); ++t) {
        const std::vector<double> train = bearing_test::impact_record(trains[t], kFs, kN, 0.0, seed + 10 * t);
        for (std::size_t k = 0; k < g.size(); ++k) g[k] += train[k];
    }
    coder::array<double, 2> a;
    a.set_size(1, kN);
    for (int k = 0; k < kN; ++k) a[k] = g[static_cast<std::size_t>(k)];
    numeric::coder::prewhitened_envspectrum(a, kFs, r.envelope, r.frequencies);
    return r;
}

}  // namespace rotor_search_test
