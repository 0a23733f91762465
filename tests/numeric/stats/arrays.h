// Small builders of rows and columns, shared by the numeric tests.
#pragma once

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

}  // namespace stats_test
