/*
 * Ranks complex values for the running maximum. relop compares magnitudes, then phase angles, then
 * the parts, judging each equality by iseq, and maximum keeps the first value that no later one
 * outranks.
 */
#include "numeric/stats/complex_order.h"

#include <cmath>

#include "numeric/stats/math_helpers.h"

namespace numeric::coder::internal {
namespace {

bool has_nan(const creal_T& z) { return std::isnan(z.re) || std::isnan(z.im); }

}  // namespace

bool iseq(double x, double y) {
    const double t = std::abs(y / 2.0);
    double tolerance;
    if (std::isfinite(t)) {
        // The tolerance is half the spacing of doubles at y: for y = 1, t = 0.5·2^0 and the
        // tolerance is 2^−53. A subnormal t gives the smallest subnormal, and a non-finite t gives
        // NaN, which fails the test below.
        if (t <= 2.2250738585072014e-308) {
            tolerance = 4.9406564584124654e-324;
        } else {
            int exponent;
            std::frexp(t, &exponent);
            tolerance = std::ldexp(1.0, exponent - 53);
        }
    } else {
        tolerance = rtNaN;
    }
    if (tolerance > std::abs(y - x)) {
        return true;
    }
    return std::isinf(x) && std::isinf(y) && ((x > 0.0) == (y > 0.0));
}

bool relop(const creal_T& a, const creal_T& b) {
    if (has_nan(b)) {
        return false;
    }
    if (has_nan(a)) {
        return true;
    }
    constexpr double kHalveAbove = 8.9884656743115785e307;
    const bool halve = std::abs(a.re) > kHalveAbove || std::abs(a.im) > kHalveAbove || std::abs(b.re) > kHalveAbove ||
                       std::abs(b.im) > kHalveAbove;
    double u;
    double v;
    // When any part is above half the largest double, both values are halved alike, which keeps
    // the order of the magnitudes while they stay finite.
    if (halve) {
        u = rt_hypotd_snf(a.re / 2.0, a.im / 2.0);
        v = rt_hypotd_snf(b.re / 2.0, b.im / 2.0);
    } else {
        u = rt_hypotd_snf(a.re, a.im);
        v = rt_hypotd_snf(b.re, b.im);
    }
    if (iseq(u, v)) {
        u = rt_atan2d_snf(a.im, a.re);
        v = rt_atan2d_snf(b.im, b.re);
        if (iseq(u, v)) {
            // For equal angles of 0 or more, the candidate ranks higher when its real part is
            // smaller; for a negative angle, when it is larger. Equal real parts rank by imaginary
            // part, reversed when the real parts are negative.
            if (a.re != b.re) {
                if (u >= 0.0) {
                    u = b.re;
                    v = a.re;
                } else {
                    u = a.re;
                    v = b.re;
                }
            } else if (a.re < 0.0) {
                u = b.im;
                v = a.im;
            } else {
                u = a.im;
                v = b.im;
            }
            if (iseq(u, v)) {
                u = 0.0;
                v = 0.0;
            }
        }
    }
    return v > u;
}

void maximum(const creal_T* x, std::int32_t n, creal_T* ex, std::int32_t* idx) {
    if (n <= 0) {
        *ex = {rtNaN, rtNaN};
        *idx = 0;
        return;
    }
    *ex = x[0];
    *idx = 1;
    for (std::int32_t k = 1; k < n; ++k) {
        if (relop(*ex, x[k])) {
            *ex = x[k];
            *idx = k + 1;
        }
    }
}

}  // namespace numeric::coder::internal
