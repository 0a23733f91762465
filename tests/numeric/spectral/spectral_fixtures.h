// Array builders shared by the spectral tests.
#pragma once

#include <vector>

#include "numeric/common.h"
#include "numeric/stats/arrays.h"

namespace spectral_test {

using ::coder::array;
using stats_test::column;
using stats_test::row;
using stats_test::values_of;

inline constexpr long double kPi = 3.141592653589793238462643383279502884L;

// n x 1 matrix (rank 2) of the values.
inline array<double, 2> column_matrix(const std::vector<double>& v) {
    array<double, 2> a;
    a.set_size(static_cast<std::int32_t>(v.size()), 1);
    for (std::size_t i = 0; i < v.size(); ++i) a[static_cast<std::int32_t>(i)] = v[i];
    return a;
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
