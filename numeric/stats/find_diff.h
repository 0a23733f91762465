// Positions of true flags, and first differences.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// i_data(1..count) = the ascending 1-based positions of the nonzero bytes
// among the n flags; *i_size = count (0 for n <= 0). i_data needs room for
// n entries; nothing beyond count is written.
void eml_find(const unsigned char* x, std::int32_t n, std::int32_t* i_data, std::int32_t* i_size);

// The same with the size written as a row, i_size = {1, count} (the option
// keyword and defect-rule flag sets of 19 and 9 flags).
void eml_find_row(const unsigned char* x, std::int32_t n, std::int32_t* i_data, std::int32_t i_size[2]);

// y(i) = x(i + 1) - x(i): a column of n - 1 elements, empty for n <= 1.
void diff(const array<double, 1>& x, array<double, 1>& y);

// The same for an n x 1 matrix; y is (n - 1) x 1, or 0 x 1 for n <= 1.
void diff(const array<double, 2>& x, array<double, 2>& y);

// The same for complex values, real and imaginary parts apart.
void diff(const array<creal_T, 1>& x, array<creal_T, 1>& y);

}  // namespace numeric::coder
