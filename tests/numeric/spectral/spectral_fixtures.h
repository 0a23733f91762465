// Array builders shared by the spectral tests.
#pragma once

#include <vector>

#include "numeric/common.h"

namespace spectral_test {

using ::coder::array;

inline constexpr long double kPi = 3.141592653589793238462643383279502884L;

// n x 1 column (rank 1) or n x 1 matrix (rank 2) of the values.
inline array<double, 1> column(const std::vector<double>& v) {
    array<double, 1> a;
    a.set_size(static_cast<std::int32_t>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) a[static_cast<std::int32_t>(i)] = v[i];
    return a;
}

inline array<double, 2> column_matrix(const std::vector<double>& v) {
    array<double, 2> a;
    a.set_size(static_cast<std::int32_t>(v.size()), 1);
    for (std::size_t i = 0; i < v.size(); ++i) a[static_cast<std::int32_t>(i)] = v[i];
    return a;
}

// 1 x n row of the values.
inline array<double, 2> row(const std::vector<double>& v) {
    array<double, 2> a;
    a.set_size(1, static_cast<std::int32_t>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) a[static_cast<std::int32_t>(i)] = v[i];
    return a;
}

template <typename A>
std::vector<double> values(const A& a) {
    return std::vector<double>(a.begin(), a.end());
}

// Deterministic test signal in [-0.5, 0.5) without structure.
inline std::vector<double> noise(int n) {
    std::vector<double> x(n);
    unsigned state = 12345u;
    for (double& v : x) {
        state = state * 1103515245u + 12345u;
        v = static_cast<double>((state >> 8) & 0xffff) / 65536.0 - 0.5;
    }
    return x;
}

}  // namespace spectral_test
