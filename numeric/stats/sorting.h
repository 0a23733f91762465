// Ordering of real values: largest first, NaN ahead of every number, equal
// values (NaNs among themselves, +0 and -0) kept in their input order.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// Reorders the rows of y by its first column in the order above, every row
// moving whole.
void sortrows(array<double, 2>& y);

namespace internal {

// idx = the 1-based permutation that puts x in the order above (a stable
// bottom-up merge sort); x is not changed.
void sortIdx(const array<double, 1>& x, array<std::int32_t, 1>& idx);

// Sorts three values in place into the order above.
void sort(double x[3]);

// Core of sortIdx on plain memory: idx (n entries) receives the 1-based
// permutation, work is a merge buffer of n entries.
void sort_index_descending(const double* x, std::int32_t n, std::int32_t* idx, std::int32_t* work);

}  // namespace internal
}  // namespace numeric::coder
