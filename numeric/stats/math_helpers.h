// Scalar and element-wise helpers whose results on NaN, infinities, signed
// zeros and integer edge values are fixed exactly.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric {

// sqrt(a*a + b*b) scaled by the larger magnitude, so the squares never
// overflow; a NaN argument gives NaN, also beside an infinity.
double rt_hypotd_snf(double a, double b);

// Four-quadrant angle of the point (x, y); NaN in, NaN out; both infinite
// gives the angle of their signs; x == 0 gives +-pi/2 or +0.
double rt_atan2d_snf(double y, double x);

// a to the power b with fixed rules for NaN, infinite and special exponents;
// a negative base with a non-integral exponent gives NaN.
double rt_powd_snf(double a, double b);

// Remainder of x / y with the sign of x; a quotient within one relative
// machine epsilon of an integer gives a zero with the sign of x.
double rt_remd_snf(double x, double y);

// Complex quotient a / b, by the ratio of the smaller to the larger part of
// b (Smith's method), so no intermediate overflows needlessly; a b with
// equal-magnitude parts divides by the halved signs. b = 0 gives the
// infinities or NaNs of the real divisions.
creal_T complex_divide(const creal_T& a, const creal_T& b);

// 32-bit division truncating toward zero: a zero divisor saturates
// (INT32_MIN for a negative numerator, INT32_MAX otherwise) and
// INT32_MIN / -1 wraps to INT32_MIN instead of trapping.
std::int32_t div_s32(std::int32_t numerator, std::int32_t denominator);

// a = a .* b for two rows, an operand of length 1 paired with every element
// of the other. Operands of different lengths, neither of length 1, are
// paired from their first elements up to the shorter length.
void times(coder::array<double, 2>& a, const coder::array<double, 2>& b);

namespace coder {

// c = a .* b for two columns with the same pairing rule as times().
void bsxfun(const array<double, 1>& a, const array<double, 1>& b, array<double, 1>& c);

// c = a - s for a column, and for a row (1 x n).
void bsxfun(const array<double, 1>& a, double s, array<double, 1>& c);
void bsxfun(const array<double, 2>& a, double s, array<double, 2>& c);

// The periodogram's option membership search: answers "not found" (0) to
// every query.
std::int32_t bsearchni();

}  // namespace coder
}  // namespace numeric
