// Shared by the transform tests: the independent reference (the direct
// O(N^2) sums in long double, with the angle reduced exactly, j*k mod N,
// before the sine and cosine), the comparison of a computed spectrum against
// it, a test signal and a builder of complex columns (the real rows and
// columns are those of the stats tests).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace fft_test {

using Spectrum = std::vector<std::complex<long double>>;

// sum_j x[j] * exp(sign * 2*pi*i*j*k/N) for k = 0 ... N - 1.
inline Spectrum direct_dft(const std::vector<std::complex<long double>>& x, int sign) {
    const long long n = static_cast<long long>(x.size());
    const long double two_pi = 6.283185307179586476925286766559L;
    std::vector<std::complex<long double>> kernel(x.size());
    for (long long m = 0; m < n; ++m) {
        const long double angle = sign * two_pi * static_cast<long double>(m) / n;
        kernel[m] = {std::cos(angle), std::sin(angle)};
    }
    Spectrum out(x.size());
    for (long long k = 0; k < n; ++k) {
        std::complex<long double> sum = 0.0L;
        for (long long j = 0; j < n; ++j) sum += x[j] * kernel[(j * k) % n];
        out[k] = sum;
    }
    return out;
}

inline Spectrum direct_dft(const std::vector<double>& x) {
    return direct_dft(std::vector<std::complex<long double>>(x.begin(), x.end()), -1);
}

using stats_test::column;
using stats_test::row;
using stats_test::same_bits;

inline coder::array<creal_T, 1> complex_column(const std::vector<creal_T>& values) {
    coder::array<creal_T, 1> x;
    x.set_size(static_cast<int>(values.size()));
    for (int i = 0; i < x.numel(); ++i) x[i] = values[i];
    return x;
}

inline long double l1_norm(const std::vector<double>& x) {
    long double sum = 0.0L;
    for (double v : x) sum += std::fabs(v);
    return sum;
}

// Deterministic test signal: a few incommensurate tones and an offset.
inline std::vector<double> test_signal(int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 0.3 + std::sin(0.37 * i) + 0.5 * std::cos(1.91 * i + 0.2) - 0.25 * std::sin(2.83 * i * i / (n + 1.0));
    }
    return x;
}

// The largest deviation of y from the reference, relative to the l1 norm of
// the signal (the bound of any single bin).
template <typename Array>
long double relative_error(const Array& y, const Spectrum& reference, long double l1_norm) {
    long double worst = 0.0L;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        const std::complex<long double> v(y[static_cast<int>(k)].re, y[static_cast<int>(k)].im);
        worst = std::max(worst, std::abs(v - reference[k]));
    }
    return l1_norm == 0.0L ? worst : worst / l1_norm;
}

}  // namespace fft_test
