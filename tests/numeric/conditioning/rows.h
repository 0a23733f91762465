// Row builders shared by the conditioning tests, on top of those shared by
// all numeric tests.
#pragma once

#include <vector>

#include "numeric/common.h"
#include "numeric/stats/arrays.h"

namespace conditioning_test {

using stats_test::kInf;
using stats_test::kNaN;
using stats_test::row;
using stats_test::same_bits;
using stats_test::values_of;

inline constexpr double kPi = 3.141592653589793;

inline coder::array<creal_T, 2> complex_row(const std::vector<creal_T>& v) {
    coder::array<creal_T, 2> r;
    r.set_size(1, static_cast<int>(v.size()));
    for (std::size_t k = 0; k < v.size(); ++k) r[static_cast<int>(k)] = v[k];
    return r;
}

}  // namespace conditioning_test
