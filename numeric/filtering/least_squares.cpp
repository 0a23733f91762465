// Least-squares solves by Householder QR with column pivoting: the basic
// solution (entries beyond the numerical rank are 0), and the small m x 3
// solve of the local-regression smoother.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace numeric::coder {
namespace {

// Multiplied by max(m, p) to give the size-scaled rank tolerances.
constexpr double ten_eps = 2.220446049250313e-15;

using internal::PivotedQr;

// Counts leading diagonal entries of the pivoted R, stopping at the first with |R(k,k)| <=
// |R(0,0)| * factor. For example, m = 5, p = 3 and size_scaled give factor 1.11e-14; with |R(0,0)|
// = 2 the tolerance is 2.2e-14, so diagonals 2, 1e-3 and 1e-20 give rank 2. nonzero_diagonal
// instead counts every nonzero diagonal entry without stopping.
std::int32_t numerical_rank(const array<double, 2>& F, internal::RankRule rule) {
    const std::int32_t m = F.size(0);
    const std::int32_t p = F.size(1);
    const std::int32_t mn = std::min(m, p);
    if (mn <= 0) return 0;
    std::int32_t rank = 0;
    if (rule == internal::RankRule::nonzero_diagonal) {
        for (std::int32_t k = 0; k < mn; ++k) {
            if (F(k, k) != 0.0) ++rank;
        }
        return rank;
    }
    const double largest = static_cast<double>(std::max(m, p));
    double factor = 0.0;
    switch (rule) {
        case internal::RankRule::size_scaled: factor = largest * ten_eps; break;
        case internal::RankRule::capped_size_scaled:
            // Uses the size-scaled factor, but never more than this constant.
            factor = std::min(1.4901161193847656e-08, ten_eps * largest);
            break;
        case internal::RankRule::fixed_three_columns: factor = 6.661338147750939e-15; break;
        case internal::RankRule::nonzero_diagonal: break;
    }
    const double tol = std::fabs(F(0, 0)) * factor;
    while (rank < mn && !(tol >= std::fabs(F(rank, rank)))) ++rank;
    return rank;
}

// Unrolled LU with partial pivoting of a 3 x 3 system, one solve per
// column of B; no pivot is tested for zero.
void solve_three_by_three(const double* A, const array<double, 2>& B, array<double, 2>& Y) {
    double F[9];
    std::copy(A, A + 9, F);
    auto f = [&F](int r, int c) -> double& { return F[r + 3 * c]; };
    int r1 = 0;
    int r2 = 1;
    int r3 = 2;
    // r1 becomes the row with the largest |A(r, 0)| and is used as the first pivot; the other two
    // rows fill r2 and r3.
    double largest = std::fabs(A[0]);
    if (std::fabs(A[1]) > largest) {
        largest = std::fabs(A[1]);
        r1 = 1;
        r2 = 0;
    }
    if (std::fabs(A[2]) > largest) {
        r1 = 2;
        r2 = 1;
        r3 = 0;
    }
    f(r2, 0) = A[r2] / A[r1];
    f(r3, 0) = f(r3, 0) / f(r1, 0);
    f(r2, 1) -= f(r2, 0) * f(r1, 1);
    f(r3, 1) -= f(r3, 0) * f(r1, 1);
    f(r2, 2) -= f(r2, 0) * f(r1, 2);
    f(r3, 2) -= f(r3, 0) * f(r1, 2);
    // The second pivot is whichever of the two remaining rows has the larger eliminated entry in
    // column 1; that row becomes r2.
    if (std::fabs(f(r3, 1)) > std::fabs(f(r2, 1))) std::swap(r2, r3);
    f(r3, 1) = f(r3, 1) / f(r2, 1);
    f(r3, 2) -= f(r3, 1) * f(r2, 2);
    // For each column of B, forward substitution runs in the pivoted row order and then back
    // substitution, giving Y(2, c) first.
    for (std::int32_t c = 0; c < B.size(1); ++c) {
        double t1 = B(r1, c);
        const double t2 = B(r2, c) - f(r2, 0) * t1;
        Y(2, c) = ((B(r3, c) - f(r3, 0) * t1) - t2 * f(r3, 1)) / f(r3, 2);
        t1 -= f(r1, 2) * Y(2, c);
        Y(1, c) = (t2 - f(r2, 2) * Y(2, c)) / f(r2, 1);
        Y(0, c) = (t1 - f(r1, 1) * Y(1, c)) / f(r1, 0);
    }
}

}  // namespace

namespace internal {

// Factors a copy of A (F is taken over) and decides its rank.
PivotedQr pivoted_qr(array<double, 2> F, RankRule rule) {
    PivotedQr qr;
    // tau gets min(m, p) entries, clamped at 0; jpvt gets one entry per column, which xgeqp3 fills
    // with 1-based column numbers.
    qr.tau.assign(static_cast<std::size_t>(std::max(std::min(F.size(0), F.size(1)), 0)), 0.0);
    qr.jpvt.assign(static_cast<std::size_t>(F.size(1)), 0);
    int tau_size = 0;
    internal::lapack::xgeqp3(F, qr.tau.data(), &tau_size, qr.jpvt.data());
    qr.F = std::move(F);
    qr.rank = numerical_rank(qr.F, rule);
    return qr;
}

// Q'b, scattered through the pivots, back-substituted over the rank.
void solve_basic(const PivotedQr& qr, const double* b, double* y) {
    const array<double, 2>& F = qr.F;
    const std::int32_t m = F.size(0);
    const std::int32_t p = F.size(1);
    const std::int32_t mn = std::min(m, p);
    std::vector<double> c(b, b + m);
    for (std::int32_t j = 0; j < p; ++j) y[j] = 0.0;
    // Applies H_j = I - tau_j v_j v_j' for j = 0 to mn - 1, where v_j = [1; F(j+1.., j)] is stored
    // below the diagonal. This leaves c = Q'b; when tau_j is 0, that reflector is skipped.
    for (std::int32_t j = 0; j < mn; ++j) {
        if (qr.tau[j] == 0.0) continue;
        double w = c[j];
        for (std::int32_t i = j + 1; i < m; ++i) w += F(i, j) * c[i];
        w *= qr.tau[j];
        if (w == 0.0) continue;
        c[j] -= w;
        for (std::int32_t i = j + 1; i < m; ++i) c[i] -= F(i, j) * w;
    }
    // Only the first rank entries of Q'b are placed, at their original columns (jpvt is 1-based).
    // The rest of y stays 0, which is the basic solution.
    for (std::int32_t i = 0; i < qr.rank; ++i) y[qr.jpvt[i] - 1] = c[i];
    // Back substitution with the leading rank x rank triangle of R, following the pivoted order.
    for (std::int32_t j = qr.rank - 1; j >= 0; --j) {
        const std::int32_t q = qr.jpvt[j] - 1;
        y[q] /= F(j, j);
        for (std::int32_t i = 0; i < j; ++i) y[qr.jpvt[i] - 1] -= y[q] * F(i, j);
    }
}

// If B has fewer entries than A has rows, all p entries of Y are set to NaN and rank to 0.
// Otherwise A is copied, factored and solved. Only B's first m entries are read.
void qrsolve(const array<double, 2>& A, const array<double, 1>& B, double* Y, int* rank, RankRule rank_rule) {
    if (B.numel() < A.size(0)) {
        for (std::int32_t j = 0; j < A.size(1); ++j) Y[j] = rtNaN;
        *rank = 0;
        return;
    }
    const PivotedQr qr = pivoted_qr(A, rank_rule);
    solve_basic(qr, B.data(), Y);
    *rank = qr.rank;
}

}  // namespace internal

// A is an m x 3 column-major block, and Y is always resized to 3 x k and zero-filled first. An
// empty m, B or k therefore returns zeros, and a row mismatch returns all NaN. m = 3 uses the LU
// path with no rank test; any other m uses one pivoted QR for all k columns.
void mldivide(const double* A, const int A_size[2], const array<double, 2>& B, array<double, 2>& Y) {
    const std::int32_t m = A_size[0];
    const std::int32_t k = B.size(1);
    Y.set_size(3, k);
    for (double& y : Y) y = 0.0;
    if (m <= 0 || B.size(0) == 0 || k == 0) return;
    if (B.size(0) != m) {
        for (double& y : Y) y = rtNaN;
        return;
    }
    if (m == 3) {
        solve_three_by_three(A, B, Y);
        return;
    }
    array<double, 2> F;
    F.set_size(m, 3);
    // 3 * m values are copied, so A must hold m x 3.
    std::copy(A, A + 3 * m, F.data());
    const PivotedQr qr = internal::pivoted_qr(std::move(F), internal::RankRule::fixed_three_columns);
    for (std::int32_t c = 0; c < k; ++c) {
        internal::solve_basic(qr, B.data() + static_cast<std::int64_t>(c) * m,
                              Y.data() + static_cast<std::int64_t>(c) * 3);
    }
}

}  // namespace numeric::coder
