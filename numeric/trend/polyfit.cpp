// The trend's cubic: least squares over centred and scaled abscissae by
// pivoted QR, and Horner's scheme with every step rounded.
#include "numeric/trend/polyfit.h"

#include <cmath>
#include <cstdint>

#include "numeric/filtering/filtering.h"
#include "numeric/stats/sums.h"

namespace numeric::coder {
namespace {

// Standard deviation (divisor n - 1) of x around its mean mu.
double deviation(const array<double, 1>& x, double mu) {
    const std::int32_t n = x.size(0);
    if (n == 0) return rtNaN;
    if (n == 1) return std::isfinite(x[0]) ? 0.0 : rtNaN;
    array<double, 1> distance;
    distance.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) distance[i] = std::fabs(x[i] - mu);
    return internal::blas::xnrm2(n, distance) / std::sqrt(static_cast<double>(n) - 1.0);
}

}  // namespace

void polyfit(array<double, 1>& x, const array<double, 1>& y, double p[4], double mu[2]) {
    const std::int32_t n = x.size(0);
    mu[0] = blockedSummation(x, n) / static_cast<double>(n);
    mu[1] = deviation(x, mu[0]);
    for (double& v : x) v = (v - mu[0]) / mu[1];
    array<double, 2> V;
    V.set_size(n, 4);
    for (std::int32_t i = 0; i < n; ++i) {
        V(i, 3) = 1.0;
        V(i, 2) = x[i];
        V(i, 1) = V(i, 2) * x[i];
        V(i, 0) = V(i, 1) * x[i];
    }
    int rank = 0;
    internal::qrsolve(V, y, p, &rank, internal::RankRule::nonzero_diagonal);
}

void polyval(const double p[4], array<double, 2>& x, const double mu[2], array<double, 2>& y) {
    y.set_size(x.size(0), x.size(1));
    for (std::int32_t i = 0; i < x.numel(); ++i) {
        x[i] = (x[i] - mu[0]) / mu[1];
        double v = p[0];
        for (std::int32_t k = 1; k < 4; ++k) v = x[i] * v + p[k];
        y[i] = v;
    }
}

}  // namespace numeric::coder
