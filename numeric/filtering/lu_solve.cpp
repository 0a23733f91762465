// Square solve by LU with partial pivoting (row-pivoted Doolittle), in place
// in the right-hand side. Exact zeros skip whole columns of work.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace numeric::coder {

// Solves the leading n x n block of A against b's first n entries, where n is the smallest of
// rows, columns and b_length. A is copied and b is overwritten with the solution. F keeps U on and
// above the diagonal and the multipliers below it. pivot[j] records the 1-based row swapped with
// row j.
void mldivide(const array<double, 2>& A, double* b, std::int32_t b_length) {
    const std::int32_t n = std::min({A.size(0), A.size(1), b_length});
    if (n <= 0) return;
    const std::int32_t ld = A.size(0);
    std::vector<double> F(A.data(), A.data() + A.numel());
    std::vector<std::int32_t> pivot(static_cast<std::size_t>(n));
    for (std::int32_t j = 0; j < n; ++j) pivot[j] = j + 1;
    auto at = [&](std::int32_t i, std::int32_t j) -> double& { return F[i + static_cast<std::size_t>(j) * ld]; };

    for (std::int32_t j = 0; j + 1 < n; ++j) {
        std::int32_t r = j;
        double largest = std::fabs(at(j, j));
        for (std::int32_t i = j + 1; i < n; ++i) {
            const double magnitude = std::fabs(at(i, j));
            if (magnitude > largest) {
                r = i;
                largest = magnitude;
            }
        }
        // If the column has no nonzero pivot candidate, the swap and the scaling are skipped, but
        // the trailing update still runs.
        if (at(r, j) != 0.0) {
            if (r != j) {
                pivot[j] = r + 1;
                for (std::int32_t c = 0; c < n; ++c) std::swap(at(j, c), at(r, c));
            }
            for (std::int32_t i = j + 1; i < n; ++i) at(i, j) = at(i, j) / at(j, j);
        }
        for (std::int32_t c = j + 1; c < n; ++c) {
            const double factor = at(j, c);
            if (factor == 0.0) continue;
            for (std::int32_t i = j + 1; i < n; ++i) at(i, c) = at(i, c) - factor * at(i, j);
        }
    }

    // The swaps are replayed on b in the order they were made. L (unit diagonal) is then solved
    // forward and U backward, and any entry that is exactly 0 skips its whole column update.
    for (std::int32_t j = 0; j + 1 < n; ++j) {
        if (pivot[j] != j + 1) std::swap(b[j], b[pivot[j] - 1]);
    }
    for (std::int32_t k = 0; k < n; ++k) {
        if (b[k] == 0.0) continue;
        for (std::int32_t i = k + 1; i < n; ++i) b[i] = b[i] - b[k] * at(i, k);
    }
    for (std::int32_t k = n - 1; k >= 0; --k) {
        if (b[k] == 0.0) continue;
        b[k] = b[k] / at(k, k);
        for (std::int32_t i = 0; i < k; ++i) b[i] = b[i] - b[k] * at(i, k);
    }
}

}  // namespace numeric::coder
