// Time points in double-double milliseconds: the origin plus durations,
// differences, the common origin of two sets of time points, their linear
// interpolation and the ten-minute grid.
#include "numeric/trend/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numeric/trend/doubledouble.h"
#include "numeric/trend/interp1.h"

namespace numeric::coder {
namespace {

// origin (lo part 0) + d: the low parts' TwoSum is added into the result.
template <int N>
void origin_plus(const array<double, N>& d, array<creal_T, N>& out) {
    // The origin's low part is 0, so low below is (0, 0) and both adds return at once. out_i is
    // thus the TwoSum pair of the origin and d_i, whose exact sum is origin + d_i.
    constexpr creal_T origin{trend_time_origin_ms, 0.0};
    detail::resize_like(out, d);
    for (std::int32_t i = 0; i < d.numel(); ++i) {
        creal_T x = two_sum(origin.re, d[i]);
        const creal_T low = two_sum(origin.im, 0.0);
        addToLoAndAdjust(x, low.re);
        addToLoAndAdjust(x, low.im);
        out[i] = x;
    }
}

// Mean of the time points in double-double, rounded to one double.
double mean_time(const array<creal_T, 1>& points) {
    creal_T sum{0.0, 0.0};
    for (const creal_T& point : points) {
        // Each time point is added as a double-double: the high parts by TwoSum, the low parts by
        // TwoSum, then both low results are folded in.
        creal_T s = two_sum(sum.re, point.re);
        const creal_T low = two_sum(sum.im, point.im);
        addToLoAndAdjust(s, low.re);
        addToLoAndAdjust(s, low.im);
        sum = s;
    }
    const double n = static_cast<double>(points.size(0));
    // q is the rounded quotient; the next lines find the remainder sum - q * n so that it can be
    // divided out as a correction.
    const double q = sum.re / n;
    const double p = q * n;
    const creal_T qs = split(q);
    double err = 0.0;
    // For these five counts n is multiplied unsplit; for any other n both factors are split, and
    // err is the rounding error of p = q * n.
    if (n == 86400000.0 || n == 1000.0 || n == 1000000.0 || n == 60000.0 || n == 3600000.0) {
        err = (qs.re * n - p) + qs.im * n;
    } else {
        const creal_T ns = split(n);
        err = (((qs.re * ns.re - p) + qs.im * ns.re) + qs.re * ns.im) + qs.im * ns.im;
    }
    // Infinite or NaN operands make err NaN; it is dropped rather than spread into the correction.
    if (std::isnan(err)) err = 0.0;
    const creal_T d = sum.re == p ? creal_T{0.0, 0.0} : two_diff(sum.re, p);
    const double r = (((d.im + sum.im) - err) + d.re) / n;
    // For an empty set n is 0 and both q and r are NaN, so the mean is NaN.
    return r == 0.0 ? q : q + r;
}

}  // namespace

template <int N>
void time_difference(const array<creal_T, N>& a, creal_T b, array<double, N>& out) {
    detail::resize_like(out, a);
    for (std::int32_t i = 0; i < a.numel(); ++i) {
        // High and low parts are differenced separately and recombined, so two close large time
        // points differ by their full millisecond count before the final rounding to x.re.
        creal_T x = two_diff(a[i].re, b.re);
        const creal_T low = two_diff(a[i].im, b.im);
        addToLoAndAdjust(x, low.re);
        addToLoAndAdjust(x, low.im);
        out[i] = x.re;
    }
}

template void time_difference<1>(const array<creal_T, 1>&, creal_T, array<double, 1>&);
template void time_difference<2>(const array<creal_T, 2>&, creal_T, array<double, 2>&);

void datetime::b_plus(const duration& d, datetime& out) { origin_plus(d, out.data); }

void datetime::b_plus(const b_duration& d, b_datetime& out) { origin_plus(d, out.data); }

void datetime::dd2d(const array<creal_T, 1>& samples, const array<creal_T, 1>& queries, array<double, 1>& xs,
                    array<double, 1>& xq) {
    // Subtracting a nearby origin shrinks the magnitudes before they become plain doubles, so the
    // gaps between time points survive the rounding.
    const creal_T origin{std::round(mean_time(samples)), 0.0};
    time_difference(samples, origin, xs);
    time_difference(queries, origin, xq);
}

void datetime::interp1(const array<double, 1>& values, const datetime& queries, array<double, 1>& out) const {
    const std::int32_t n = data.size(0);
    out.set_size(queries.data.size(0));
    // Filled with NaN first, so each early return below leaves an all-NaN result.
    for (double& v : out) v = rtNaN;
    if (n < 2 || values.size(0) != n) return;
    array<double, 1> xs;
    array<double, 1> xq;
    dd2d(data, queries.data, xs, xq);
    if (std::any_of(xs.begin(), xs.end(), [](double v) { return std::isnan(v); })) return;
    array<double, 1> y(values);
    // The direction is judged from the first two sample times only; the values are reversed with
    // them so each pair stays matched.
    if (xs[1] < xs[0]) {
        std::reverse(xs.begin(), xs.end());
        std::reverse(y.begin(), y.end());
    }
    interp1Linear(y, xq, out, xs);
}

void c_datetime::colon(c_datetime last, b_datetime& out) const {
    const double span = b_minus(last.data, data);
    const bool unknown = std::isnan(span);
    const double q = unknown ? 0.0 : std::trunc(span / grid_step_ms);
    // !(q < 2^31 - 1) also catches an infinite span, while a NaN span passes with q = 0 and yields
    // one NaN point. For a span of 1500000 ms, q = trunc(2.5) = 2 and the grid has 3 points, at 0,
    // 600000 and 1200000 ms.
    if (span < 0.0 || !(q < 2147483647.0)) {
        out.data.set_size(1, 0);
        return;
    }
    const std::int32_t count = static_cast<std::int32_t>(q) + 1;
    out.data.set_size(1, count);
    for (std::int32_t i = 0; i < count; ++i) {
        // TwoSum adds the offset to the start's high part, and the start's low part is folded in
        // after.
        const double offset = unknown ? rtNaN : static_cast<double>(i) * grid_step_ms;
        creal_T x = two_sum(data.re, offset);
        addToLoAndAdjust(x, data.im);
        out.data[i] = x;
    }
}

}  // namespace numeric::coder
