// Cubic spline interpolation in piecewise-polynomial form (not-a-knot ends,
// or given end slopes) and the evaluation of a pp form.
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace numeric::coder {
namespace {

void set_breaks(const double* x, std::int32_t count, array<double, 2>& breaks) {
    breaks.set_size(1, count);
    for (std::int32_t i = 0; i < count; ++i) breaks[i] = x[i];
}

// n >= 4 points, or n = 3 with end slopes (offset 1 into y).
void cubic_pieces(const array<double, 2>& x, const array<double, 1>& y, bool end_slopes, array<double, 2>& coefs) {
    // Solves a tridiagonal system for the slopes s at the n points, then converts each interval
    // into a cubic in t = x - x[j].
    const std::int32_t n = x.size(1);
    const std::int32_t o = end_slopes ? 1 : 0;
    std::vector<double> dx(static_cast<std::size_t>(n - 1));
    std::vector<double> dd(static_cast<std::size_t>(n - 1));
    for (std::int32_t k = 0; k + 1 < n; ++k) {
        dx[k] = x[k + 1] - x[k];
        // The y index is shifted by o because, with end slopes, y[0] holds the left slope.
        dd[k] = (y[k + o + 1] - y[k + o]) / dx[k];
    }
    std::vector<double> s(static_cast<std::size_t>(n));
    for (std::int32_t k = 1; k + 1 < n; ++k) s[k] = 3.0 * (dx[k] * dd[k - 1] + dx[k - 1] * dd[k]);
    double e0 = 0.0;
    double e1 = 0.0;
    // With end slopes, rows 0 and n - 1 reduce to dx * s = dx * slope, because e0 and e1 stay 0.
    // The solve then returns s[0] = y[0] and s[n - 1] = y[n + 1].
    if (end_slopes) {
        s[0] = dx[1] * y[0];
        s[n - 1] = dx[n - 3] * y[n + 1];
    } else {
        e0 = x[2] - x[0];
        e1 = x[n - 1] - x[n - 3];
        s[0] = (dd[1] * (dx[0] * dx[0]) + (dx[1] * (dx[0] + 2.0 * e0)) * dd[0]) / e0;
        s[n - 1] = (dd[n - 3] * (dx[n - 2] * dx[n - 2]) + (dx[n - 3] * (dx[n - 2] + 2.0 * e1)) * dd[n - 2]) / e1;
    }
    std::vector<double> dg(static_cast<std::size_t>(n));
    dg[0] = dx[1];
    dg[n - 1] = dx[n - 3];
    for (std::int32_t k = 1; k + 1 < n; ++k) dg[k] = 2.0 * (dx[k - 1] + dx[k]);

    double r = dx[1] / dg[0];
    dg[1] -= r * e0;
    s[1] -= r * s[0];
    for (std::int32_t k = 2; k + 1 < n; ++k) {
        r = dx[k] / dg[k - 1];
        dg[k] -= r * dx[k - 2];
        s[k] -= r * s[k - 1];
    }
    r = e1 / dg[n - 2];
    dg[n - 1] -= r * dx[n - 3];
    s[n - 1] -= r * s[n - 2];

    // Back substitution over the eliminated system, from the last row up to row 0.
    s[n - 1] = s[n - 1] / dg[n - 1];
    for (std::int32_t k = n - 2; k >= 1; --k) s[k] = (s[k] - dx[k - 1] * s[k + 1]) / dg[k];
    s[0] = (s[0] - e0 * s[1]) / dg[0];

    // Row j is the piece on [x[j], x[j+1]], highest power first. For example, y = x^2 on x = 0, 1
    // with s = 0, 2 gives a = 1 and b = 1, so the coefficients are 0, 1, 0, 0, which is t^2.
    coefs.set_size(n - 1, 4);
    for (std::int32_t j = 0; j + 1 < n; ++j) {
        const double a = (dd[j] - s[j]) / dx[j];
        const double b = (s[j + 1] - dd[j]) / dx[j];
        coefs(j, 0) = (b - a) / dx[j];
        coefs(j, 1) = 2.0 * a - b;
        coefs(j, 2) = s[j];
        coefs(j, 3) = y[j + o];
    }
}

}  // namespace

// x holds n breaks. y holds n values, or n + 2 values with the end slopes first and last; any
// other count, or n < 2, gives empty breaks and coefs.
void spline(const array<double, 2>& x, const array<double, 1>& y, array<double, 2>& breaks, array<double, 2>& coefs) {
    const std::int32_t n = x.numel();
    const std::int32_t ny = y.numel();
    const bool end_slopes = ny == n + 2;
    if (n < 2 || (ny != n && !end_slopes)) {
        breaks.set_size(1, 0);
        coefs.set_size(0, 0);
        return;
    }
    // Two points without slopes give a single linear piece of order 2.
    if (n == 2 && !end_slopes) {
        coefs.set_size(1, 2);
        coefs[0] = (y[1] - y[0]) / (x[1] - x[0]);
        coefs[1] = y[0];
        set_breaks(x.data(), 2, breaks);
    } else if (n == 2) {
        const double h = x[1] - x[0];
        const double d = (y[2] - y[1]) / h;
        const double a = (d - y[0]) / h;
        const double b = (y[3] - d) / h;
        coefs.set_size(1, 4);
        coefs[0] = (b - a) / h;
        coefs[1] = 2.0 * a - b;
        coefs[2] = y[0];
        coefs[3] = y[1];
        set_breaks(x.data(), 2, breaks);
    } else if (n == 3 && !end_slopes) {
        const double h = x[1] - x[0];
        const double d = (y[1] - y[0]) / h;
        const double c0 = ((y[2] - y[1]) / (x[2] - x[1]) - d) / (x[2] - x[0]);
        coefs.set_size(1, 3);
        coefs[0] = c0;
        coefs[1] = d - c0 * h;
        coefs[2] = y[0];
        const double ends[2] = {x[0], x[2]};
        set_breaks(ends, 2, breaks);
    } else {
        cubic_pieces(x, y, end_slopes, coefs);
        set_breaks(x.data(), n, breaks);
    }
}

// For each x, binary search finds the last break <= x, clamped to the first and last pieces so
// that points outside extend the end pieces; the value is then evaluated by Horner's rule. A NaN x
// gives NaN unless the order is 1.
void ppval(const c_struct_T* pp, const array<double, 1>& x, array<double, 1>& v) {
    const std::int32_t break_count = pp->breaks.size(1);
    const std::int32_t pieces = break_count - 1;
    const std::int32_t order = pp->coefs.size(1);
    if (pieces < 1 || order < 1 || pp->coefs.size(0) != pieces) {
        v.set_size(0);
        return;
    }
    const std::int32_t count = x.size(0);
    v.set_size(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const double xi = x[i];
        if (order > 1 && std::isnan(xi)) {
            v[i] = xi;
            continue;
        }
        std::int32_t low = 1;
        std::int32_t next = 2;
        std::int32_t high = break_count;
        while (high > next) {
            // Computes the floor of (low + high) / 2 without forming low + high; for example, low
            // 2 and high 5 give 3.
            const std::int32_t mid = (low >> 1) + (high >> 1) + (((low & 1) == 1 && (high & 1) == 1) ? 1 : 0);
            if (xi >= pp->breaks[mid - 1]) {
                low = mid;
                next = mid + 1;
            } else {
                high = mid;
            }
        }
        const std::int32_t j = low - 1;
        const double t = xi - pp->breaks[j];
        double value = pp->coefs[j];
        // coefs is pieces x order in column-major storage, so coefs[j + c * pieces] is coefficient
        // c of piece j.
        for (std::int32_t c = 1; c < order; ++c) value = pp->coefs[j + c * pieces] + t * value;
        v[i] = value;
    }
}

}  // namespace numeric::coder
