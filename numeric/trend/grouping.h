// Group numbers of a numeric key column, medians of the values of each
// group by selection (no sorting), and the running sum that skips NaN.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric {

// medians (G entries): medians_g = median of the values whose group number
// is g (g = 1 .. G); samples whose group number is NaN or not one of 1 .. G
// are in no group. An empty group, or one holding a NaN value, gives NaN.
// G that is not a whole number from 0 to 2^31 - 1 gives an empty result.
void splitapply_my(const coder::array<double, 1>& values, const coder::array<double, 1>& gidx, double G,
                   coder::array<double, 1>& medians);

namespace coder {

// ogroup_i = the 1-based rank of s_i among the distinct non-NaN values of s
// (as a double), NaN for a NaN s_i; glevels = those distinct values in
// ascending order. -0 and +0 share a group; a group's level is its first
// member in input order. No values: both outputs empty.
void grp2idx(const array<double, 1>& s, array<double, 1>& ogroup, array<double, 1>& glevels);

namespace internal {

// Midpoint of p and q: p + (q - p) / 2 when both are negative or both are
// non-negative and p is finite, else (p + q) / 2. The argument order counts.
double mean2(double p, double q);

// Median of v[0 .. m-1], reordering v: NaN when m = 0 or any value is NaN;
// even counts take mean2 of the two middle values (upper one first).
double median_in_place(double* v, std::int32_t m);

// value = the k-th smallest of v_1 .. v_n (1-based k). v is reordered so
// that the value stands at position nlast with nothing greater before it
// and nothing smaller after it; the values of rank nfirst .. nlast equal it
// and those of lower rank are smaller. k outside 1 .. n gives NaN with
// nfirst = nlast = 0. Median-of-three pivots, falling back to medians of
// five whenever the active range has not halved over two partitions.
void quickselect(double* v, std::int32_t k, std::int32_t n, double* value, std::int32_t* nfirst, std::int32_t* nlast);

// 1-based positions j1 of the smallest and j2 of the middle of a, b, c,
// decided by strict comparisons (every comparison with NaN is false).
void sort3(double a, double b, double c, std::int32_t* j1, std::int32_t* j2);

// 1-based position of the median of v_ia .. v_ib (1 to 5 values): ia for
// one or two values, the middle of the first three for three or four.
std::int32_t thirdOfFive(const double* v, std::int32_t ia, std::int32_t ib);

// out = running sums of A, NaN counted as 0: down each column for dim = 1,
// across each row for any other dim.
void useConstantDim(const array<double, 2>& A, std::int32_t dim, array<double, 2>& out);

}  // namespace internal
}  // namespace coder
}  // namespace numeric
