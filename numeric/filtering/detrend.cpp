// Removal of a least-squares straight line or cubic over the sample index.
// The abscissa is normalised to [0, 1] by the last sample index.
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "numeric/fft/shared_plans.h"
#include "numeric/filtering/filtering.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/stats/row_length.h"

namespace numeric {

void minus(::coder::array<double, 1>& a, const ::coder::array<double, 1>& b) {
    const std::int32_t na = a.size(0);
    const std::int32_t nb = b.size(0);
    if (na != nb && na != 1 && nb != 1) {
        a.set_size(0);
        return;
    }
    const std::int32_t n = na == 1 ? nb : na;
    const std::int32_t sa = na == 1 ? 0 : 1;
    const std::int32_t sb = nb == 1 ? 0 : 1;
    ::coder::array<double, 1> difference;
    difference.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) difference[i] = b[i * sb] - a[i * sa];
    a = std::move(difference);
}

namespace coder {
namespace {

array<double, 1> sample_axis(std::int32_t n) {
    array<double, 1> t;
    t.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) t[i] = static_cast<double>(i);
    return t;
}

// y := data - fit, or through minus() when the lengths differ.
void subtract_fit(const array<double, 1>& data, array<double, 1>& fit) {
    if (data.size(0) == fit.size(0)) {
        for (std::int32_t i = 0; i < fit.size(0); ++i) fit[i] = data[i] - fit[i];
    } else {
        minus(fit, data);
    }
}

// The least-squares design of a detrending, W (a column per term), and
// its factors.
struct Design {
    array<double, 2> W;
    internal::PivotedQr qr;
};

// The line's columns: (t - bp) / t_last clipped at 0, and ones.
array<double, 2> line_columns(const array<double, 1>& t, double bp) {
    const std::int32_t m = t.size(0);
    array<double, 2> W;
    W.set_size(m, 2);
    for (std::int32_t i = 0; i < m; ++i) W(i, 0) = t[i] - bp;
    for (std::int32_t i = 0; i < m; ++i) W(i, 0) = W(i, 0) / t[m - 1];
    for (std::int32_t i = 0; i < m; ++i) W(i, 0) = std::fmax(W(i, 0), 0.0);
    for (std::int32_t i = 0; i < m; ++i) W(i, 1) = 1.0;
    return W;
}

// The cubic's columns over the sample index of n samples: a^3, a^2, a and
// ones, a = (t - t_0) / t_last clipped at 0.
array<double, 2> cubic_columns(std::int32_t n) {
    const array<double, 1> t = sample_axis(n);
    array<double, 2> W;
    W.set_size(n, 4);
    for (std::int32_t i = 0; i < n; ++i) {
        const double a = std::fmax((t[i] - t[0]) / t[n - 1], 0.0);
        for (std::int32_t k = 0; k < 3; ++k) W(i, k) = rt_powd_snf(a, 3.0 - k);
        W(i, 3) = 1.0;
    }
    return W;
}

// The design of n samples over their index: it depends on the length and the
// rank rule alone, so every record of a length reads the one made first,
// kept in the process's store of prepared items. A kept design holds the
// same values as a new one.
std::shared_ptr<const Design> design_of(internal::PlanKey::Kind kind, std::int32_t n, internal::RankRule rule) {
    const internal::PlanKey key{kind, n, static_cast<int>(rule), 0.0, 0};
    return internal::shared_plan_of<Design>(key, [&](unsigned) {
        array<double, 2> W =
            kind == internal::PlanKey::Kind::detrend_line ? line_columns(sample_axis(n), 0.0) : cubic_columns(n);
        auto design = std::make_shared<Design>();
        design->qr = internal::pivoted_qr(W, rule);
        design->W = std::move(W);
        const std::size_t bytes =
            sizeof(Design) + 2 * static_cast<std::size_t>(design->W.numel()) * sizeof(double);
        return internal::MadePlan{std::shared_ptr<const Design>(std::move(design)), bytes};
    });
}

// y := x less the line W c.
void subtract_line(const array<double, 1>& x, const array<double, 2>& W, const double c[2], array<double, 1>& y) {
    const std::int32_t m = W.size(0);
    y.set_size(m);
    for (std::int32_t i = 0; i < m; ++i) y[i] = W(i, 0) * c[0] + c[1] * W(i, 1);
    subtract_fit(x, y);
}

}  // namespace

void CPPDetrend(const array<double, 1>& x, double bp, const array<double, 1>& t, array<double, 1>& y,
                internal::RankRule rank_rule) {
    const array<double, 2> W = line_columns(t, bp);
    double c[2];
    int rank = 0;
    internal::qrsolve(W, x, c, &rank, rank_rule);
    subtract_line(x, W, c, y);
}

void detrend(array<double, 1>& x, internal::RankRule rank_rule) {
    const std::int32_t n = x.size(0);
    if (n == 0) return;
    if (n == 1) {
        x[0] = x[0] * 0.0;
        return;
    }
    // As CPPDetrend(x, 0, 0 ... n - 1) on the kept design.
    const array<double, 1> data(x);
    const std::shared_ptr<const Design> design = design_of(internal::PlanKey::Kind::detrend_line, n, rank_rule);
    double c[2];
    internal::solve_basic(design->qr, data.data(), c);
    subtract_line(data, design->W, c, x);
}

void detrend(const array<double, 2>& x, array<double, 2>& y) {
    const std::int32_t n = row_length(x);
    array<double, 1> xc;
    xc.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) xc[i] = x[i];
    if (n == 1) {
        xc[0] = xc[0] * 0.0;
    } else if (n >= 2) {
        const array<double, 1> data(xc);
        const std::shared_ptr<const Design> design =
            design_of(internal::PlanKey::Kind::detrend_cubic, n, internal::RankRule::size_scaled);
        const array<double, 2>& W = design->W;
        double c[4];
        internal::solve_basic(design->qr, data.data(), c);
        for (std::int32_t i = 0; i < n; ++i) {
            xc[i] = ((W(i, 0) * c[0] + W(i, 1) * c[1]) + W(i, 2) * c[2]) + W(i, 3) * c[3];
        }
        subtract_fit(data, xc);
    }
    y.set_size(1, xc.size(0));
    for (std::int32_t i = 0; i < xc.size(0); ++i) y[i] = xc[i];
}

}  // namespace coder
}  // namespace numeric
