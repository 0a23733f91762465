// Sample rows of the electrical module: their lengths, the leading-sample
// count a double N selects, sample-by-sample pairing and the RMS value.
#pragma once

#include <cmath>
#include <cstdint>

#include "numeric/common.h"
#include "numeric/stats/blocked_sum.h"

namespace calc_modul_7Q_full_ns {

// Number of samples a row holds (the row is read as its stored values).
inline std::int32_t samples_of(const coder::array<double, 2>& x) { return x.numel(); }

// trunc(N) clamped to 0 ... n; 0 for NaN.
inline std::int32_t leading_samples(double N, std::int32_t n) {
    if (!(N >= 1.0)) return 0;
    return N >= static_cast<double>(n) ? n : static_cast<std::int32_t>(N);
}

// Length of a sample-by-sample combination: a row of one sample stands for
// every sample of the other; otherwise the shorter length.
inline std::int32_t paired_length(std::int32_t a, std::int32_t b) {
    if (a == 1) return b;
    if (b == 1) return a;
    return a < b ? a : b;
}

// Sample i of a row taking part in a pairing (a row of one sample repeats).
inline double paired(const coder::array<double, 2>& x, std::int32_t i) { return x[x.numel() == 1 ? 0 : i]; }

// sqrt(S * (1 / N)), S the blocked sum of value(i)^2 over n samples (0 for
// none).
template <typename Value>
double rms(std::int32_t n, double N, Value value) {
    const double S = n < 1 ? 0.0 : numeric::coder::blocked_sum(n, [&](std::int32_t i) {
        const double v = value(i);
        return v * v;
    });
    return std::sqrt(S * (1.0 / N));
}

inline double rms(const coder::array<double, 2>& x, double N) {
    return rms(samples_of(x), N, [&](std::int32_t i) { return x[i]; });
}

}  // namespace calc_modul_7Q_full_ns
