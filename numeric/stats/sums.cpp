/*
 * Sums and means over rows, columns and column prefixes, all routed through one helper. The helper
 * checks the requested length against what the data holds and otherwise defers to the blocked sum.
 * Each public form picks the start pointer, the available length and the count for that helper.
 * The matrix forms step through column-major storage: by m per column for column sums, and by m
 * per element for row means.
 */
#include "numeric/stats/sums.h"

#include "numeric/stats/blocked_sum.h"
#include "numeric/stats/row_length.h"

namespace numeric::coder {
namespace {

// vlen <= 0 is tested first and gives 0; a vlen beyond length gives NaN instead of reading past
// the data. For length 5, vlen 3 sums x[0..2] and vlen 6 gives NaN.
double sum_of_leading(const double* x, std::int32_t length, std::int32_t vlen) {
    if (vlen <= 0) {
        return 0.0;
    }
    if (vlen > length) {
        return rtNaN;
    }
    return blocked_sum(vlen, [x](std::int32_t k) { return x[k]; });
}

}  // namespace

double combineVectorElements(const array<double, 2>& x) {
    const std::int32_t n = row_length(x);
    return sum_of_leading(x.data(), n, n);
}

double combineVectorElements(const array<double, 1>& x) { return sum_of_leading(x.data(), x.size(0), x.size(0)); }

double blockedSummation(const array<double, 1>& x, std::int32_t vlen) {
    // An empty column gives 0 before vlen is checked. So blockedSummation of an empty x with vlen
    // 4 is 0, where colMajorFlatIter gives NaN.
    if (x.size(0) == 0) {
        return 0.0;
    }
    return sum_of_leading(x.data(), x.size(0), vlen);
}

double colMajorFlatIter(const array<double, 1>& x, std::int32_t vlen) {
    return sum_of_leading(x.data(), x.size(0), vlen);
}

void colMajorFlatIter(const array<double, 2>& x, std::int32_t vlen, array<double, 2>& y) {
    const std::int32_t m = x.size(0);
    const std::int32_t k = x.size(1);
    y.set_size(1, k);
    for (std::int32_t j = 0; j < k; ++j) {
        // Column j starts at offset m * j in column-major storage, and each column is checked
        // against the same m.
        y[j] = sum_of_leading(x.data() + static_cast<std::ptrdiff_t>(m) * j, m, vlen);
    }
}

creal_T sum(const array<creal_T, 2>& x) {
    const std::int32_t n = row_length(x);
    if (n == 0) {
        return {0.0, 0.0};
    }
    const creal_T* v = x.data();
    return {blocked_sum(n, [v](std::int32_t k) { return v[k].re; }),
            blocked_sum(n, [v](std::int32_t k) { return v[k].im; })};
}

void sum(const array<double, 2>& x, double* y_data, std::int32_t y_size[2]) {
    y_size[0] = 1;
    // No rows is tested before no columns, so a 0 x 0 matrix gives size {1, 1} holding 0.0.
    if (x.size(0) == 0) {
        y_size[1] = 1;
        y_data[0] = 0.0;
        return;
    }
    if (x.size(1) == 0) {
        y_size[1] = 0;
        return;
    }
    y_size[1] = 1;
    // Only the first column's m values are summed.
    y_data[0] = sum_of_leading(x.data(), x.size(0), x.size(0));
}

// An empty column gives 0 / 0, which is NaN.
double mean(const array<double, 1>& x) { return combineVectorElements(x) / static_cast<double>(x.size(0)); }

void mean(const array<double, 2>& x, array<double, 1>& y) {
    const std::int32_t m = x.size(0);
    const std::int32_t n = x.size(1);
    y.set_size(m);
    const double* v = x.data();
    for (std::int32_t i = 0; i < m; ++i) {
        // Element (i, c) sits at i + m * c, so each row is summed across its columns in blocked
        // order.
        y[i] = n == 0 ? rtNaN : blocked_sum(n, [v, i, m](std::int32_t c) {
                                    return v[i + static_cast<std::ptrdiff_t>(m) * c];
                                }) / static_cast<double>(n);
    }
}

}  // namespace numeric::coder
