// Row builders shared by the conditioning tests.
#pragma once

#include <cstring>
#include <limits>
#include <vector>

#include "numeric/common.h"

namespace conditioning_test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kPi = 3.141592653589793;

inline coder::array<double, 2> row(const std::vector<double>& v) {
    coder::array<double, 2> r;
    r.set_size(1, static_cast<int>(v.size()));
    for (std::size_t k = 0; k < v.size(); ++k) r[static_cast<int>(k)] = v[k];
    return r;
}

inline coder::array<creal_T, 2> complex_row(const std::vector<creal_T>& v) {
    coder::array<creal_T, 2> r;
    r.set_size(1, static_cast<int>(v.size()));
    for (std::size_t k = 0; k < v.size(); ++k) r[static_cast<int>(k)] = v[k];
    return r;
}

template <typename T>
std::vector<T> values(const coder::array<T, 2>& a) {
    return std::vector<T>(a.begin(), a.end());
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace conditioning_test
