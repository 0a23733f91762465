// Householder kernels in the LAPACK manner: the scaled Euclidean norm, the
// reflector generation with the safe-minimum rescaling, its application to a
// block with trailing zeros trimmed, and the rank-1 update. Positions are
// 1-based in the column-major storage, as the BLAS count them.
#include <cmath>
#include <cstdint>

#include "numeric/filtering/filtering.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder::internal {
namespace {

// Starting scale of the norm loop. Any larger entry replaces it, so every ratio that gets squared
// is at most 1.
constexpr double tiny_scale = 3.312168642111238e-170;          // 2^-563
// If |beta| falls below this, xzlarfg rescales by the inverse (at most 20 passes) and multiplies
// the result back by this once per pass.
constexpr double safe_minimum = 1.0020841800044864e-292;       // 2^-970
constexpr double safe_minimum_inverse = 9.9792015476736e+291;  // 2^970

// Keeps sum * scale^2 equal to the sum of squares seen so far. For example, x = {3, 4} gives scale
// 3 and sum 1; then 4 > 3 gives sum = 1 + 0.75^2 = 1.5625 and scale 4, so the result is 1.25 * 4 =
// 5.
double scaled_norm(std::int32_t n, const double* x) {
    if (n < 1) return 0.0;
    if (n == 1) return std::fabs(x[0]);
    double scale = tiny_scale;
    double sum = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        const double a = std::fabs(x[k]);
        if (a > scale) {
            const double t = scale / a;
            sum = 1.0 + sum * t * t;
            scale = a;
        } else {
            const double t = a / scale;
            sum += t * t;
        }
    }
    return std::sqrt(sum) * scale;
}

// Negates the rt_hypotd_snf value when alpha >= 0 (including alpha = 0). Beta then has the
// opposite sign to alpha, so alpha - beta adds the two magnitudes.
double signed_beta(double alpha, double xnorm) {
    const double beta = rt_hypotd_snf(alpha, xnorm);
    return alpha >= 0.0 ? -beta : beta;
}

void scale_entries(double* x, std::int32_t count, double factor) {
    for (std::int32_t k = 0; k < count; ++k) x[k] *= factor;
}

}  // namespace

namespace blas {

// start is a 1-based position in A's column-major storage, and the n values from there are
// contiguous; for example, j * ld + 1 is the top of column j.
double xnrm2(std::int32_t n, const array<double, 2>& x, std::int32_t start) {
    return scaled_norm(n, x.data() + (start - 1));
}

double xnrm2(std::int32_t n, const array<double, 1>& x) { return scaled_norm(n, x.data()); }

// Computes A_block += alpha * x * y' on an m x n block at 1-based astart with leading dimension
// lda. x is read from A itself at xstart; xzlarf passes the column just left of the block. Columns
// whose y is exactly 0 are skipped, and alpha = 0 does nothing.
void xgerc(std::int32_t m, std::int32_t n, double alpha, std::int32_t xstart, const double* y, array<double, 2>& A,
           std::int32_t astart, std::int32_t lda) {
    if (alpha == 0.0) return;
    double* a = A.data();
    const double* x = a + (xstart - 1);
    for (std::int32_t j = 0; j < n; ++j) {
        if (y[j] == 0.0) continue;
        const double temp = y[j] * alpha;
        // The offset j * lda is formed in 64 bits so it cannot overflow int32.
        double* column = a + (astart - 1) + static_cast<std::int64_t>(j) * lda;
        for (std::int32_t r = 0; r < m; ++r) column[r] = x[r] * temp + column[r];
    }
}

}  // namespace blas

namespace reflapack {

// Builds H = I - tau v v' so that H [alpha; x] = [beta; 0], with v = [1; x / (alpha - beta)]. On
// return *alpha holds beta and the n - 1 entries at start hold v's tail. If n < 1 or the tail is
// all zero, tau is 0 and nothing changes. For example, alpha 3, x {4} and beta -5 give tau 1.6,
// tail 0.5 and *alpha -5.
double xzlarfg(std::int32_t n, double* alpha, array<double, 2>& x, std::int32_t start) {
    if (n < 1) return 0.0;
    double xnorm = blas::xnrm2(n - 1, x, start);
    if (xnorm == 0.0) return 0.0;
    double* v = x.data() + (start - 1);
    double beta = signed_beta(*alpha, xnorm);
    std::int32_t passes = 0;
    // The tail, beta and alpha are scaled up together, so the norm and beta are recomputed from
    // the scaled values.
    if (std::fabs(beta) < safe_minimum) {
        do {
            ++passes;
            scale_entries(v, n - 1, safe_minimum_inverse);
            beta *= safe_minimum_inverse;
            *alpha *= safe_minimum_inverse;
        } while (std::fabs(beta) < safe_minimum && passes < 20);
        xnorm = blas::xnrm2(n - 1, x, start);
        beta = signed_beta(*alpha, xnorm);
    }
    const double tau = (beta - *alpha) / beta;
    scale_entries(v, n - 1, 1.0 / (*alpha - beta));
    for (std::int32_t k = 0; k < passes; ++k) beta *= safe_minimum;
    *alpha = beta;
    return tau;
}

// Applies H = I - tau v v' from the left to the m x n block at cstart: work = C' v, then C -= tau
// v work'. v[0] must already be 1. Trailing zeros of v trim rows (lastv), and then trailing
// columns that are zero within those rows are trimmed (lastc). If tau is 0 or v is all zero,
// nothing is done.
void xzlarf(std::int32_t m, std::int32_t n, std::int32_t vstart, double tau, array<double, 2>& C, std::int32_t cstart,
            std::int32_t ldc, double* work) {
    if (tau == 0.0) return;
    const double* c = C.data();
    const double* v = c + (vstart - 1);
    std::int32_t lastv = m;
    while (lastv > 0 && v[lastv - 1] == 0.0) --lastv;
    std::int32_t lastc = n;
    while (lastc > 0) {
        const double* column = c + (cstart - 1) + static_cast<std::int64_t>(lastc - 1) * ldc;
        bool nonzero = false;
        for (std::int32_t r = 0; r < lastv && !nonzero; ++r) nonzero = !(column[r] == 0.0);
        if (nonzero) break;
        --lastc;
    }
    if (lastv == 0) return;
    for (std::int32_t j = 0; j < lastc; ++j) {
        const double* column = c + (cstart - 1) + static_cast<std::int64_t>(j) * ldc;
        work[j] = 0.0;
        double s = 0.0;
        for (std::int32_t r = 0; r < lastv; ++r) s += v[r] * column[r];
        work[j] += s;
    }
    // alpha is -tau, x is v at vstart, and y is work.
    blas::xgerc(lastv, lastc, -tau, vstart, work, C, cstart, ldc);
}

}  // namespace reflapack
}  // namespace numeric::coder::internal
