/*
 * Finds the largest or smallest entry and its 1-based position with one shared scan, strictness
 * set by the comparison passed in. The array forms take their length from size(0) for columns and
 * from row_length for rows.
 */
#include "numeric/stats/extrema.h"

#include <cmath>

#include "numeric/stats/row_length.h"

namespace numeric::coder::internal {
namespace {

template <typename Better>
void extreme(const double* x, std::int32_t n, Better better, double* ex, std::int32_t* idx) {
    if (n <= 0) {
        *ex = rtNaN;
        *idx = 0;
        return;
    }
    // Leading NaNs are skipped to find the starting entry; a later NaN never replaces it, because
    // every comparison with NaN is false.
    std::int32_t start = 0;
    while (start < n && std::isnan(x[start])) {
        ++start;
    }
    // When every entry is NaN, the result is x[0] itself at position 1.
    if (start == n) {
        *ex = x[0];
        *idx = 1;
        return;
    }
    double best = x[start];
    std::int32_t at = start;
    for (std::int32_t k = start + 1; k < n; ++k) {
        // Only a strictly better entry replaces the current one, so for 3, 5, 5 the maximum is at
        // position 2.
        if (better(x[k], best)) {
            best = x[k];
            at = k;
        }
    }
    *ex = best;
    *idx = at + 1;
}

bool larger(double candidate, double current) { return candidate > current; }
bool smaller(double candidate, double current) { return candidate < current; }

}  // namespace

void maximum(const double* x, std::int32_t n, double* ex, std::int32_t* idx) { extreme(x, n, larger, ex, idx); }

void minimum(const double* x, std::int32_t n, double* ex, std::int32_t* idx) { extreme(x, n, smaller, ex, idx); }

double maximum(const double* x, std::int32_t n) {
    double ex;
    std::int32_t idx;
    maximum(x, n, &ex, &idx);
    return ex;
}

double minimum(const double* x, std::int32_t n) {
    double ex;
    std::int32_t idx;
    minimum(x, n, &ex, &idx);
    return ex;
}

void maximum(const array<double, 1>& x, double* ex, std::int32_t* idx) { maximum(x.data(), x.size(0), ex, idx); }

void minimum(const array<double, 1>& x, double* ex, std::int32_t* idx) { minimum(x.data(), x.size(0), ex, idx); }

void maximum(const array<double, 2>& x, double* ex, std::int32_t* idx) { maximum(x.data(), row_length(x), ex, idx); }

void minimum(const array<double, 2>& x, double* ex, std::int32_t* idx) { minimum(x.data(), row_length(x), ex, idx); }

double maximum(const array<double, 2>& x) { return maximum(x.data(), row_length(x)); }

double minimum(const array<double, 2>& x) { return minimum(x.data(), row_length(x)); }

}  // namespace numeric::coder::internal
