// Largest and smallest values of real arrays. One rule for every form: NaN
// entries are skipped, a later entry replaces the current extreme only when
// strictly better (so the first of equal extremes wins, +0 and -0 being
// equal), and an all-NaN input gives NaN at position 1. An input without
// elements reads nothing and gives NaN at position 0.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder::internal {

// First n entries of a plain array, with the 1-based position.
void maximum(const double* x, std::int32_t n, double* ex, std::int32_t* idx);
void minimum(const double* x, std::int32_t n, double* ex, std::int32_t* idx);

// First n entries of a plain array, value only (also the fixed forms of two,
// three or six values).
double maximum(const double* x, std::int32_t n);
double minimum(const double* x, std::int32_t n);

// A column (length size(0)), with the position.
void maximum(const array<double, 1>& x, double* ex, std::int32_t* idx);
void minimum(const array<double, 1>& x, double* ex, std::int32_t* idx);

// A row 1 x n (length size(1)), with the position or value only.
void maximum(const array<double, 2>& x, double* ex, std::int32_t* idx);
void minimum(const array<double, 2>& x, double* ex, std::int32_t* idx);
double maximum(const array<double, 2>& x);
double minimum(const array<double, 2>& x);

}  // namespace numeric::coder::internal
