// Least-squares linear-phase FIR design: the normal equations of the band
// integrals are built in closed form and solved by LU; with no transition
// gaps the normal matrix is diagonal and the solve is skipped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "numeric/fft/shared_plans.h"
#include "numeric/filtering/filtering.h"
#include "numeric/stats/extrema.h"

namespace numeric::coder {
namespace {

double sinc(double x) {
    if (std::fabs(x) < 1.0020841800044864e-292) return 1.0;
    const double y = 3.141592653589793 * x;
    return std::sin(y) / y;
}

bool edges_within_unit_interval(const double* edges, std::int32_t count) {
    return !(internal::maximum(edges, count) > 1.0) && !(internal::minimum(edges, count) < 0.0);
}

}  // namespace

void initMatrices(const double* m, std::int32_t n, array<double, 2>& S, array<double, 2>& D, array<double, 2>& Q) {
    S.set_size(n, n);
    D.set_size(n, n);
    Q.set_size(n, n);
    for (std::int32_t j = 0; j < n; ++j) {
        for (std::int32_t i = 0; i < n; ++i) {
            S(i, j) = m[i] + m[j];
            D(i, j) = m[i] - m[j];
            Q(i, j) = 0.0;
        }
    }
}

namespace {

bool design(const double* edges, std::int32_t edge_count, const signed char* amplitudes, std::int32_t order,
            double* taps, int taps_size[2]) {
    const std::int32_t L = order / 2;
    if (!edges_within_unit_interval(edges, edge_count)) {
        taps_size[0] = 1;
        taps_size[1] = 0;
        for (std::int32_t i = 0; i <= order; ++i) taps[i] = 0.0;
        return false;
    }
    std::vector<double> f(static_cast<std::size_t>(edge_count));
    for (std::int32_t e = 0; e < edge_count; ++e) f[e] = edges[e] / 2.0;

    bool solve = false;
    for (std::int32_t e = 2; e + 1 < edge_count; e += 2) {
        if (!(f[e] - f[e - 1] == 0.0)) solve = true;
    }

    array<double, 2> S;
    array<double, 2> D;
    array<double, 2> Q;
    if (solve) {
        std::vector<double> index(static_cast<std::size_t>(L) + 1);
        for (std::int32_t i = 0; i <= L; ++i) index[i] = i;
        initMatrices(index.data(), L + 1, S, D, Q);
    }

    std::vector<double> r(static_cast<std::size_t>(L) + 1, 0.0);
    for (std::int32_t band = 0; band + 1 < edge_count; band += 2) {
        const double f0 = f[band];
        const double f1 = f[band + 1];
        const double a0 = amplitudes[band];
        const double s = static_cast<double>(amplitudes[band + 1] - amplitudes[band]) / (f1 - f0);
        const double t = a0 - s * f0;
        r[0] = (f1 * f1 - f0 * f0) * (s / 2.0) + t * (f1 - f0) + r[0];
        for (std::int32_t k = 1; k <= L; ++k) {
            const double w = k * 6.283185307179586;
            const double k2 = static_cast<double>(k) * static_cast<double>(k);
            r[k] = (std::cos(w * f1) - std::cos(w * f0)) * (s / 39.47841760435743) / k2 + r[k];
        }
        const double g1 = (s * f1 + t) * f1;
        const double g0 = (s * f0 + t) * f0;
        for (std::int32_t k = 1; k <= L; ++k) {
            const double two_k = 2.0 * k;
            r[k] = g1 * sinc(two_k * f1) - g0 * sinc(two_k * f0) + r[k];
        }
        if (solve) {
            const std::int32_t count = Q.numel();
            for (std::int32_t e = 0; e < count; ++e) {
                const double upper = (sinc(2.0 * D[e] * f1) + sinc(2.0 * S[e] * f1)) * (0.5 * f1);
                const double lower = (sinc(2.0 * D[e] * f0) + sinc(2.0 * S[e] * f0)) * (0.5 * f0);
                Q[e] = upper - lower + Q[e];
            }
        }
    }

    if (solve) {
        mldivide(Q, r.data(), L + 1);
    } else {
        for (std::int32_t k = 1; k <= L; ++k) r[k] = 4.0 * r[k];
        r[0] = (4.0 * r[0]) / 2.0;
    }

    taps_size[0] = 1;
    taps_size[1] = order + 1;
    taps[L] = r[0];
    for (std::int32_t q = 1; q <= L; ++q) {
        taps[L - q] = r[q] / 2.0;
        taps[L + q] = r[q] / 2.0;
    }
    return true;
}

// One design as firls gives it.
struct Design {
    std::vector<double> taps;  // order + 1
    int size[2];
    bool accepted;
};

// The design of the bands and order: every packet of a plant asks for the
// same few (its rate, supply and bands), and a design of a few hundred taps
// costs as much as the filtering, so the one made first is kept in the
// process's store of prepared items for every thread. It depends on its
// bands and order alone: a kept design gives the same taps.
std::shared_ptr<const Design> design_of(const double* edges, std::int32_t edge_count, const signed char* amplitudes,
                                        std::int32_t order) {
    internal::PlanKey key{internal::PlanKey::Kind::fir_design, order, edge_count, 0.0, 0};
    key.values.assign(edges, edges + edge_count);
    key.values.insert(key.values.end(), amplitudes, amplitudes + edge_count);
    return internal::shared_plan_of<Design>(key, [&](unsigned) {
        auto made = std::make_shared<Design>();
        made->taps.assign(static_cast<std::size_t>(order) + 1, 0.0);
        made->accepted = design(edges, edge_count, amplitudes, order, made->taps.data(), made->size);
        const std::size_t bytes = sizeof(Design) + (made->taps.size() + key.values.size()) * sizeof(double);
        return internal::MadePlan{std::shared_ptr<const Design>(std::move(made)), bytes};
    });
}

}  // namespace

bool firls(const double* edges, std::int32_t edge_count, const signed char* amplitudes, std::int32_t order,
           double* taps, int taps_size[2]) {
    // No design has a negative order or edge count: refused, no tap written.
    if (order < 0 || edge_count < 0) {
        taps_size[0] = 1;
        taps_size[1] = 0;
        return false;
    }
    const std::shared_ptr<const Design> made = design_of(edges, edge_count, amplitudes, order);
    std::copy(made->taps.begin(), made->taps.end(), taps);
    taps_size[0] = made->size[0];
    taps_size[1] = made->size[1];
    return made->accepted;
}

}  // namespace numeric::coder
