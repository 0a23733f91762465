// Shared by the line-finder tests: tones sampled at 2000 Hz, their analytic
// signals, a direct zoom-DFT value in long double and a bitwise comparison
// that treats equal NaNs as equal.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace line_test {

using stats_test::kInf;
using stats_test::kNaN;
using stats_test::same_bits;

inline constexpr double kDt = 0.0005;  // 2000 Hz
inline constexpr int kSamples = 4000;  // 2 s: every tone below completes whole periods
inline constexpr double kAmplitude = 0.8;
inline constexpr double kPhase = 0.3;

// a * cos(2 pi f0 k / 2000 + phase), k = 0 ... n - 1.
inline coder::array<double, 2> tone(double f0, int n = kSamples, double a = kAmplitude) {
    std::vector<double> x(n);
    const long double two_pi = 6.283185307179586476925286766559L;
    for (int k = 0; k < n; ++k) {
        x[k] = static_cast<double>(a * std::cos(two_pi * f0 * k / 2000.0L + kPhase));
    }
    return stats_test::row(x);
}

inline coder::array<creal_T, 2> analytic(const coder::array<double, 2>& x) {
    coder::array<creal_T, 2> z;
    numeric::coder::hilbert(x, z);
    return z;
}

// sum over k = 1 ... n of z_k * e^(-j 2 pi f k dt), in long double.
inline std::complex<long double> direct_value(const coder::array<creal_T, 2>& z, double dt, double f, int n) {
    const long double two_pi = 6.283185307179586476925286766559L;
    std::complex<long double> sum = 0.0L;
    for (int k = 1; k <= n; ++k) {
        const long double angle = two_pi * f * k * dt;
        sum += std::complex<long double>(z[k - 1].re, z[k - 1].im) *
               std::complex<long double>(std::cos(angle), -std::sin(angle));
    }
    return sum;
}

}  // namespace line_test
