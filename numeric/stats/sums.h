// Sums and means in the library's blocked order: blocks of 1024 elements,
// each summed left to right from its own first element, the block sums added
// to the first block's sum in order.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// Sum of a 1 x n row, or of a column; 0.0 when empty.
double combineVectorElements(const array<double, 2>& x);
double combineVectorElements(const array<double, 1>& x);

// Sum of the first vlen elements of x; 0.0 when vlen <= 0 or x is empty,
// NaN when vlen exceeds the length of x.
double blockedSummation(const array<double, 1>& x, std::int32_t vlen);

// Sum of the first vlen elements of a column (vlen >= 1; 0.0 for vlen <= 0,
// NaN when vlen exceeds the length of x).
double colMajorFlatIter(const array<double, 1>& x, std::int32_t vlen);

// y (1 x k) = sums of the first vlen elements of each column of the m x k
// matrix x (vlen >= 1; a vlen outside 1..m gives zeros for vlen <= 0 and
// NaN for vlen > m).
void colMajorFlatIter(const array<double, 2>& x, std::int32_t vlen, array<double, 2>& y);

// Sum of a complex 1 x n row, real and imaginary parts summed apart;
// 0 + 0i when empty.
creal_T sum(const array<creal_T, 2>& x);

// Sum of the one column of the m x 1 matrix x into y_data[0] (a buffer of one
// value), y_size = {1, 1}; 0.0 when x has no rows. x without columns gives
// y_size = {1, 0} and writes nothing.
void sum(const array<double, 2>& x, double* y_data, std::int32_t y_size[2]);

// Mean of a column: its sum over its length (NaN when empty).
double mean(const array<double, 1>& x);

// y (m) = means of the rows of the m x n matrix x; NaN for every row when x
// has no columns.
void mean(const array<double, 2>& x, array<double, 1>& y);

}  // namespace numeric::coder
