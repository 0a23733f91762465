// Test signals of the rotor-speed search tests, a direct zoom-DFT value in
// long double to check the searches against and a bitwise comparison.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "numeric/common.h"
#include "numeric/stats/arrays.h"

namespace rotor_search_test {

using stats_test::constant_row;
using stats_test::kInf;
using stats_test::kNaN;
using stats_test::same_bits;

inline constexpr double kTwoPi = 6.283185307179586;

enum class Wave { cosine, sine };

// a * cos or a * sin of 2 pi f k / fs, k = 0 ... n - 1.
inline coder::array<double, 2> tone(std::int32_t n, double fs, double f, double a = 1.0, Wave wave = Wave::cosine) {
    coder::array<double, 2> x;
    x.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        const double phase = kTwoPi * f * static_cast<double>(k) / fs;
        x[k] = a * (wave == Wave::cosine ? std::cos(phase) : std::sin(phase));
    }
    return x;
}

// Two lines and a deterministic noise floor: a spectrum whose strongest
// grid point is unique.
inline coder::array<double, 2> busy_record(std::int32_t n, double fs, double f1, double f2) {
    coder::array<double, 2> x = tone(n, fs, f1, 1.0, Wave::sine);
    std::uint32_t state = 12345U;
    for (std::int32_t k = 0; k < n; ++k) {
        state = state * 1664525U + 1013904223U;
        const double noise = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
        x[k] += 0.4 * std::cos(kTwoPi * f2 * static_cast<double>(k) / fs + 0.3) + 0.2 * noise;
    }
    return x;
}

using Complex = std::complex<long double>;

// Sum over k = 1 ... y.size() of y_k e^(-j 2 pi f k dt), in long double.
inline Complex direct_value(const std::vector<Complex>& y, double f, double dt) {
    Complex s{0.0L, 0.0L};
    const long double w =
        2.0L * 3.14159265358979323846264338327950288L * static_cast<long double>(f) * static_cast<long double>(dt);
    for (std::size_t k = 0; k < y.size(); ++k) {
        const long double phase = w * static_cast<long double>(k + 1);
        s += y[k] * Complex(std::cos(phase), -std::sin(phase));
    }
    return s;
}

// Causal FIR of x with taps b from a zero state, as long as x.
inline std::vector<Complex> fir(const std::vector<double>& b, const std::vector<Complex>& x) {
    std::vector<Complex> y(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        Complex acc{0.0L, 0.0L};
        for (std::size_t q = 0; q < b.size() && q <= k; ++q) acc += static_cast<long double>(b[q]) * x[k - q];
        y[k] = acc;
    }
    return y;
}

// The strongest line of a direct zoom DFT of y on the grid f0 + 0.01 i.
struct DirectLine {
    double frequency;
    long double magnitude;
};

inline DirectLine strongest_direct(const std::vector<Complex>& y, double f0, std::int32_t points, double dt) {
    DirectLine best{f0, -1.0L};
    for (std::int32_t i = 0; i < points; ++i) {
        const double f = static_cast<double>(i) * 0.01 + f0;
        const long double m = std::abs(direct_value(y, f, dt));
        if (m > best.magnitude) best = {f, m};
    }
    return best;
}

inline long double rms(const std::vector<Complex>& y) {
    long double p = 0.0L;
    for (const Complex& v : y) p += std::norm(v);
    return std::sqrt(p / static_cast<long double>(y.size()));
}

}  // namespace rotor_search_test
