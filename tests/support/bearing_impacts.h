// A damaged bearing's impacts as an acceleration record for the tests of the
// family search and the family reading: one impact about every 1 / rate s
// (each up to 1 % of a period early or late, for the rolling elements
// slip), its strength 1 + depth cos(2 pi modulation t) (a damaged inner race
// passing through the load zone once a turn, a damaged ball once a turn of
// the cage; depth 0 for none), each ringing a 3 kHz resonance down within
// about 2 ms, in seeded white noise.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/modules/output_bits/noise.h"

namespace bearing_test {

struct Impacts {
    double rate;            // Hz; 0: none
    double modulation;      // Hz
    double strength = 0.5;  // g of each impact's first ring
    double depth = 0.8;
};

// n samples at fs (g): the impacts in white noise of `noise` g, the noise
// drawn from seed + 100, the slip from seed + 200.
inline std::vector<double> impact_record(const Impacts& impacts, double fs, int n, double noise, std::uint64_t seed) {
    constexpr double kPi = 3.14159265358979323846;
    std::vector<double> a =
        output_bits::noise(seed + 100).added_to(std::vector<double>(static_cast<std::size_t>(n), 0.0), noise);
    if (impacts.rate == 0.0) return a;
    const int ring = static_cast<int>(0.004 * fs);
    output_bits::noise slip(seed + 200);
    for (double i = 0.0;; i = i + 1.0) {
        const double t = 0.01 + (i + 0.02 * (slip.uniform() - 0.5)) / impacts.rate;
        if (t >= n / fs) break;
        const double strength = 1.0 + impacts.depth * std::cos(2.0 * kPi * impacts.modulation * t);
        const int first = static_cast<int>(std::ceil(t * fs));
        for (int k = first; k < first + ring && k < n; ++k) {
            const double since = k / fs - t;
            a[static_cast<std::size_t>(k)] +=
                impacts.strength * strength * std::exp(-since / 0.0005) * std::sin(2.0 * kPi * 3000.0 * since);
        }
    }
    return a;
}

}  // namespace bearing_test
