// Economy QR without pivoting (DGEQR2, then DORG2R to form Q explicitly).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace numeric::coder {

void qr(const array<double, 2>& A, array<double, 2>& Q, array<double, 2>& R) {
    const std::int32_t m = A.size(0);
    const std::int32_t n = A.size(1);
    const std::int32_t k = std::min(m, n);
    array<double, 2> B(A);
    std::vector<double> tau(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    std::vector<double> work(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    for (std::int32_t i = 0; i < k; ++i) {
        const std::int32_t d = i + i * m;
        if (i + 1 < m) {
            double alpha = B[d];
            tau[i] = internal::reflapack::xzlarfg(m - i, &alpha, B, d + 2);
            B[d] = alpha;
        }
        if (i + 1 < n) {
            const double diagonal = B[d];
            B[d] = 1.0;
            internal::reflapack::xzlarf(m - i, n - i - 1, d + 1, tau[i], B, d + m + 1, m, work.data());
            B[d] = diagonal;
        }
    }

    R.set_size(k, n);
    for (std::int32_t j = 0; j < n; ++j) {
        for (std::int32_t r = 0; r < k; ++r) R(r, j) = (r <= j) ? B(r, j) : 0.0;
    }

    std::fill(work.begin(), work.end(), 0.0);
    for (std::int32_t i = k; i >= 1; --i) {
        const std::int32_t e = (i - 1) + (i - 1) * m;
        if (i < k) {
            B[e] = 1.0;
            internal::reflapack::xzlarf(m - i + 1, k - i, e + 1, tau[i - 1], B, e + m + 1, m, work.data());
        }
        for (std::int32_t r = i; r < m; ++r) B(r, i - 1) *= -tau[i - 1];
        B(i - 1, i - 1) = 1.0 - tau[i - 1];
        for (std::int32_t r = 0; r + 1 < i; ++r) B(r, i - 1) = 0.0;
    }
    Q.set_size(m, k);
    std::copy(B.data(), B.data() + static_cast<std::int64_t>(m) * k, Q.data());
}

}  // namespace numeric::coder
