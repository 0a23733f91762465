// Velocity records of the family searches' tests: families of lines, each
// line at its own phase, in seeded white noise.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/common.h"
#include "src/modules/output_bits/noise.h"

namespace rotor_search_test {

struct Line {
    double frequency, amplitude;
};

// A family of lines at 1 ... count times f, each `amplitude`.
inline std::vector<Line> family(double f, int count, double amplitude) {
    std::vector<Line> lines;
    for (int h = 1; h <= count; ++h) lines.push_back({h * f, amplitude});
    return lines;
}

inline std::vector<Line> operator+(std::vector<Line> a, const std::vector<Line>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n samples at fs: the i-th line at phase 0.7 i, in white noise of `noise`
// per sample drawn from `seed`.
inline coder::array<double, 2> line_record(const std::vector<Line>& lines, double fs, int n, double noise,
                                           std::uint64_t seed) {
    constexpr double kPi = 3.14159265358979323846;
    const std::vector<double> floor = output_bits::noise(seed).added_to(std::vector<double>(n, 0.0), noise);
    coder::array<double, 2> v;
    v.set_size(1, n);
    for (int k = 0; k < n; ++k) {
        v[k] = floor[static_cast<std::size_t>(k)];
        for (std::size_t i = 0; i < lines.size(); ++i) {
            v[k] +=
                lines[i].amplitude * std::cos(2.0 * kPi * lines[i].frequency * k / fs + 0.7 * static_cast<double>(i));
        }
    }
    return v;
}

}  // namespace rotor_search_test
