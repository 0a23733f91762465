// Error-free transformations of double-double arithmetic: a pair (hi, lo)
// held in a creal_T (re = hi, im = lo) whose exact sum is the value. They are
// exact only when every operation is rounded on its own (no contraction into
// fused multiply-adds, no reassociation). A NaN error term is always
// replaced by 0, so a NaN or infinite operand gives (NaN or +-Inf, 0).
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric {

// (s, e) with s = a + b rounded and s + e = a + b exactly (Knuth's TwoSum).
creal_T two_sum(double a, double b);

// (s, e) with s = a - b rounded and s + e = a - b exactly.
creal_T two_diff(double a, double b);

// Dekker's split of a into (hi, lo), hi + lo = a, each of at most 26
// significant bits; magnitudes above 2^996 are scaled by 2^-28 first and the
// halves scaled back. A NaN or infinite a gives (a, 0).
creal_T split(double a);

// a - b of two double-double values, rounded to one double.
double b_minus(creal_T a, creal_T b);

// Adds a into the low part of x and renormalises (fast two-sum); a = 0
// leaves x unchanged, a NaN low part becomes 0.
void addToLoAndAdjust(creal_T& x, double a);

// Element-wise forms, for columns (N = 1) and rows (N = 2).
namespace detail {
template <typename T, typename U, int N>
void resize_like(coder::array<T, N>& out, const coder::array<U, N>& like) {
    static_assert(N == 1 || N == 2, "columns and rows only");
    if constexpr (N == 1) {
        out.set_size(like.size(0));
    } else {
        out.set_size(like.size(0), like.size(1));
    }
}
}  // namespace detail

// out_i = two_sum(a, b_i).
template <int N>
void two_sum(double a, const coder::array<double, N>& b, coder::array<creal_T, N>& out) {
    detail::resize_like(out, b);
    for (std::int32_t i = 0; i < b.numel(); ++i) out[i] = two_sum(a, b[i]);
}

// out_i = two_diff(a_i, b).
template <int N>
void two_diff(const coder::array<double, N>& a, double b, coder::array<creal_T, N>& out) {
    detail::resize_like(out, a);
    for (std::int32_t i = 0; i < a.numel(); ++i) out[i] = two_diff(a[i], b);
}

// addToLoAndAdjust(x_i, a_i) for every element; a has the shape of x.
template <int N>
void addToLoAndAdjust(coder::array<creal_T, N>& x, const coder::array<double, N>& a) {
    for (std::int32_t i = 0; i < x.numel(); ++i) addToLoAndAdjust(x[i], a[i]);
}

}  // namespace numeric
