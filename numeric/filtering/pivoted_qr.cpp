// Householder QR with column pivoting (the unblocked DGEQP3 scheme) of a
// matrix with few columns: the column of the largest partial norm goes
// first, and the partial norms are downdated after each reflector.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace numeric::coder::internal {
namespace reflapack {

// Factors the first m rows of A, whose leading dimension is A.size(0). Step i moves the column
// with the largest partial norm into place (its jpvt entry moves with it), builds a reflector from
// A(i..m-1, i), applies it to the columns to the right, and downdates the remaining partial norms.
void qrpf(array<double, 2>& A, std::int32_t m, double* tau, int* jpvt) {
    const std::int32_t n = A.size(1);
    const std::int32_t ld = A.size(0);
    const std::int32_t k = m < n ? m : n;
    std::vector<double> work(static_cast<std::size_t>(n), 0.0);
    std::vector<double> partial(static_cast<std::size_t>(n));
    std::vector<double> reference(static_cast<std::size_t>(n));
    for (std::int32_t j = 0; j < n; ++j) {
        partial[j] = blas::xnrm2(m, A, j * ld + 1);
        reference[j] = partial[j];
    }
    for (std::int32_t i = 0; i < k; ++i) {
        std::int32_t pvt = i;
        double best = std::fabs(partial[i]);
        for (std::int32_t j = i + 1; j < n; ++j) {
            const double candidate = std::fabs(partial[j]);
            if (candidate > best) {
                pvt = j;
                best = candidate;
            }
        }
        if (pvt != i) {
            for (std::int32_t r = 0; r < m; ++r) std::swap(A(r, pvt), A(r, i));
            std::swap(jpvt[pvt], jpvt[i]);
            // The old column i's norms move to slot pvt; slot i is not read again.
            partial[pvt] = partial[i];
            reference[pvt] = reference[i];
        }
        // d is the 0-based index of the diagonal entry, so d + 2 is the 1-based position just
        // below it.
        const std::int32_t d = i + i * ld;
        if (i + 1 < m) {
            double alpha = A[d];
            tau[i] = xzlarfg(m - i, &alpha, A, d + 2);
            A[d] = alpha;
        } else {
            tau[i] = 0.0;
        }
        if (i + 1 < n) {
            // The diagonal (beta) is temporarily replaced by 1 to serve as v[0] for xzlarf, then
            // restored.
            const double diagonal = A[d];
            A[d] = 1.0;
            xzlarf(m - i, n - i - 1, d + 1, tau[i], A, d + ld + 1, ld, work.data());
            A[d] = diagonal;
        }
        // Removes row i's share from each partial norm: for example, partial 5 with |R(i, j)| = 3
        // gives t1 = 0.64 and a new partial of 4. Once (partial / reference)^2 * t1 is at or below
        // the threshold, the norm is recomputed from rows i + 1 onward and becomes the new
        // reference; on the last row it is set to 0.
        for (std::int32_t j = i + 1; j < n; ++j) {
            if (partial[j] == 0.0) continue;
            double t1 = std::fabs(A(i, j)) / partial[j];
            t1 = 1.0 - t1 * t1;
            if (t1 < 0.0) t1 = 0.0;
            double t2 = partial[j] / reference[j];
            t2 = t2 * t2 * t1;
            if (t2 > 1.4901161193847656e-08 || std::isnan(t2)) {
                partial[j] = std::sqrt(t1) * partial[j];
            } else if (i + 1 < m) {
                partial[j] = blas::xnrm2(m - i - 1, A, i + j * ld + 2);
                reference[j] = partial[j];
            } else {
                partial[j] = 0.0;
                reference[j] = 0.0;
            }
        }
    }
}

}  // namespace reflapack

namespace lapack {

// Zeroes tau and sets jpvt to 1..n before factoring, so m = 0 leaves identity pivots and zero
// taus.
void xgeqp3(array<double, 2>& A, double* tau, int* tau_size, int* jpvt) {
    const std::int32_t m = A.size(0);
    const std::int32_t n = A.size(1);
    const std::int32_t k = m < n ? m : n;
    *tau_size = k;
    for (std::int32_t i = 0; i < k; ++i) tau[i] = 0.0;
    for (std::int32_t j = 0; j < n; ++j) jpvt[j] = j + 1;
    if (m > 0) reflapack::qrpf(A, m, tau, jpvt);
}

}  // namespace lapack
}  // namespace numeric::coder::internal
