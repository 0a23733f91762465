// Waveforms of the estimator tests: sums of tones sampled every 0.002 s.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

#include "numeric/common.h"
#include "numeric/stats/arrays.h"

namespace motor_test {

using stats_test::constant_row;

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
inline constexpr double kStep = 0.002;

struct Tone {
    double amplitude;
    double frequency;  // Hz
    double phase = 0.0;
};

// x_k = sum of A cos(2 pi f (k + first) 0.002 + phase), k = 0 ... n - 1.
inline coder::array<double, 2> real_tones(std::int32_t n, std::initializer_list<Tone> tones, std::int32_t first = 0) {
    coder::array<double, 2> x;
    x.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        double v = 0.0;
        for (const Tone& tone : tones) {
            v += tone.amplitude * std::cos(kTwoPi * tone.frequency * (k + first) * kStep + tone.phase);
        }
        x[k] = v;
    }
    return x;
}

// x_k = sum of A e^(j 2 pi f (k + 1) 0.002): sample k at time (k + 1) 0.002.
inline coder::array<creal_T, 2> complex_tones(std::int32_t n, std::initializer_list<Tone> tones) {
    coder::array<creal_T, 2> x;
    x.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        creal_T v{0.0, 0.0};
        for (const Tone& tone : tones) {
            const double phase = kTwoPi * tone.frequency * (k + 1) * kStep + tone.phase;
            v.re += tone.amplitude * std::cos(phase);
            v.im += tone.amplitude * std::sin(phase);
        }
        x[k] = v;
    }
    return x;
}

// t_k = 0.002 k, k = 0 ... n - 1.
inline coder::array<double, 2> time_row(std::int32_t n) {
    coder::array<double, 2> t;
    t.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) t[k] = k * kStep;
    return t;
}

}  // namespace motor_test
