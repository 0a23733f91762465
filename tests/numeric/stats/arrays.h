// Small builders of rows and columns and a bitwise comparison, shared by the
// numeric tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "numeric/common.h"

namespace stats_test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline coder::array<double, 2> row(const std::vector<double>& values) {
    coder::array<double, 2> r;
    r.set_size(1, static_cast<int>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) r[static_cast<int>(k)] = values[k];
    return r;
}

inline coder::array<double, 2> constant_row(std::int32_t n, double value) {
    coder::array<double, 2> x;
    x.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) x[k] = value;
    return x;
}

inline coder::array<double, 1> column(const std::vector<double>& values) {
    coder::array<double, 1> c;
    c.set_size(static_cast<int>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) c[static_cast<int>(k)] = values[k];
    return c;
}

template <typename T, int N>
std::vector<T> values_of(const coder::array<T, N>& a) {
    return std::vector<T>(a.begin(), a.end());
}

// Equal bit patterns: equal NaNs match, +0 and -0 do not.
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool same_bits(const creal_T& a, const creal_T& b) { return same_bits(a.re, b.re) && same_bits(a.im, b.im); }

// Equal sizes and equal bit patterns, signed zeros included. Empty vectors
// may hold null data pointers, which memcmp must not see even for 0 bytes.
inline bool same_bits(const std::vector<creal_T>& a, const std::vector<creal_T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(creal_T)) == 0);
}

}  // namespace stats_test
