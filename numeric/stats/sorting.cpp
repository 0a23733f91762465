#include "numeric/stats/sorting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace numeric::coder {
namespace {

// u goes before v: u >= v, or u is NaN. Not a strict weak order, which is
// why the sorts below are the merge sort and never std::sort.
bool goes_first(double u, double v) { return u >= v || std::isnan(u); }

}  // namespace

namespace internal {

void sort_index_descending(const double* x, std::int32_t n, std::int32_t* idx, std::int32_t* work) {
    // Runs of two from neighbouring pairs; an odd last element is a run of one.
    for (std::int32_t k = 1; k <= n - 1; k += 2) {
        if (goes_first(x[k - 1], x[k])) {
            idx[k - 1] = k;
            idx[k] = k + 1;
        } else {
            idx[k - 1] = k + 1;
            idx[k] = k;
        }
    }
    if ((n & 1) != 0) {
        idx[n - 1] = n;
    }
    // Merge neighbouring runs of length i; 64-bit run arithmetic so that
    // lengths near 2^31 cannot overflow. Positions p, q are 1-based.
    const std::int64_t count = n;
    for (std::int64_t i = 2; i < count; i *= 2) {
        std::int64_t j = 1;
        std::int64_t p_end = j + i;
        while (p_end <= count) {
            std::int64_t p = j;
            std::int64_t q = p_end;
            const std::int64_t q_end = std::min(j + 2 * i, count + 1);
            const std::int64_t k_end = q_end - j;
            std::int64_t k = 0;
            while (k < k_end) {
                if (goes_first(x[idx[p - 1] - 1], x[idx[q - 1] - 1])) {
                    work[k++] = idx[p - 1];
                    if (++p == p_end) {
                        while (q < q_end) work[k++] = idx[q++ - 1];
                    }
                } else {
                    work[k++] = idx[q - 1];
                    if (++q == q_end) {
                        while (p < p_end) work[k++] = idx[p++ - 1];
                    }
                }
            }
            std::copy(work, work + k_end, idx + (j - 1));
            j = q_end;
            p_end = j + i;
        }
    }
}

void sortIdx(const array<double, 1>& x, array<std::int32_t, 1>& idx) {
    const std::int32_t n = x.size(0);
    idx.set_size(n);
    std::fill(idx.begin(), idx.end(), 0);
    std::vector<std::int32_t> work(static_cast<std::size_t>(n));
    sort_index_descending(x.data(), n, idx.data(), work.data());
}

void sort(double x[3]) {
    const double a = x[0];
    const double b = x[1];
    const double c = x[2];
    if (goes_first(a, b)) {
        if (goes_first(b, c)) return;
        if (goes_first(a, c)) {
            x[1] = c;
            x[2] = b;
        } else {
            x[0] = c;
            x[1] = a;
            x[2] = b;
        }
    } else if (goes_first(a, c)) {
        x[0] = b;
        x[1] = a;
    } else if (goes_first(b, c)) {
        x[0] = b;
        x[1] = c;
        x[2] = a;
    } else {
        x[0] = c;
        x[2] = a;
    }
}

}  // namespace internal

void sortrows(array<double, 2>& y) {
    const std::int32_t m = y.size(0);
    const std::int32_t columns = y.size(1);
    if (columns == 0) {
        return;  // no first column to sort by
    }
    std::vector<std::int32_t> order(static_cast<std::size_t>(m));
    std::vector<std::int32_t> work(static_cast<std::size_t>(m));
    internal::sort_index_descending(y.data(), m, order.data(), work.data());
    std::vector<double> column(static_cast<std::size_t>(m));
    for (std::int32_t c = 0; c < columns; ++c) {
        for (std::int32_t i = 0; i < m; ++i) {
            column[i] = y(order[i] - 1, c);
        }
        for (std::int32_t i = 0; i < m; ++i) {
            y(i, c) = column[i];
        }
    }
}

}  // namespace numeric::coder
