/*
 * Implements scalar routines with fixed results on NaN, infinities and zero divisors, plus
 * element-wise products and shifts for rows and columns. The products share pair_lengths, which
 * fixes the output length and gives each operand a step of 0 or 1. Index k * step then reads
 * element k, or repeats element 0. times builds its product in a separate array before resizing a,
 * because a is also one of the operands.
 */
#include "numeric/stats/math_helpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "numeric/stats/row_length.h"

namespace numeric {
namespace {

// Length of an element-wise result and the steps of its two operands: a
// length-1 operand is repeated (step 0); otherwise the shorter length rules,
// so neither operand is read past its end.
struct Pairing {
    std::int32_t length;
    std::int32_t step_a;
    std::int32_t step_b;
};

Pairing pair_lengths(std::int32_t na, std::int32_t nb) {
    std::int32_t length;
    if (nb == 1) {
        length = na;
    } else if (na == 1) {
        length = nb;
    } else {
        length = std::min(na, nb);
    }
    // For example, na = 1 and nb = 4 give length 4 with steps 0 and 1, so a[0] meets each of
    // b[0..3]. na = 3 and nb = 5 give length 3 with both steps 1.
    return {length, na == 1 ? 0 : 1, nb == 1 ? 0 : 1};
}

}  // namespace

double rt_hypotd_snf(double a, double b) {
    const double abs_a = std::abs(a);
    const double abs_b = std::abs(b);
    if (abs_b > abs_a) {
        // For example, a = 3 and b = 4 give t = 0.75, and sqrt(1.5625) = 1.25, times 4, gives 5.
        // Since t <= 1, t * t cannot overflow.
        const double t = abs_a / abs_b;
        return std::sqrt(1.0 + t * t) * abs_b;
    }
    if (abs_a > abs_b) {
        const double t = abs_b / abs_a;
        return std::sqrt(1.0 + t * t) * abs_a;
    }
    if (std::isnan(abs_b)) {
        return abs_b;
    }
    // This line is reached on equal magnitudes, or with a NaN in a, because every comparison with
    // NaN is false. sqrt(2) times NaN stays NaN.
    return 1.4142135623730951 * abs_a;
}

double rt_atan2d_snf(double y, double x) {
    if (std::isnan(y) || std::isnan(x)) {
        return rtNaN;
    }
    if (std::isinf(y) && std::isinf(x)) {
        return std::atan2(y > 0.0 ? 1.0 : -1.0, x > 0.0 ? 1.0 : -1.0);
    }
    if (x == 0.0) {
        if (y > 0.0) return 1.5707963267948966;
        if (y < 0.0) return -1.5707963267948966;
        // Two zeros of either sign give +0 here, whereas std::atan2 gives +-pi when x is -0.
        return 0.0;
    }
    return std::atan2(y, x);
}

double rt_powd_snf(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return rtNaN;
    }
    if (std::isinf(b)) {
        const double abs_a = std::abs(a);
        if (abs_a == 1.0) return 1.0;
        if (abs_a > 1.0) return b > 0.0 ? rtInf : 0.0;
        return b > 0.0 ? 0.0 : rtInf;
    }
    const double abs_b = std::abs(b);
    if (abs_b == 0.0) return 1.0;
    if (abs_b == 1.0) return b > 0.0 ? a : 1.0 / a;
    if (b == 2.0) return a * a;
    if (b == 0.5 && a >= 0.0) return std::sqrt(a);
    if (a < 0.0 && b > std::floor(b)) return rtNaN;
    return std::pow(a, b);
}

double rt_remd_snf(double x, double y) {
    if (std::isnan(x) || std::isnan(y) || std::isinf(x)) {
        return rtNaN;
    }
    if (std::isinf(y)) {
        return x;
    }
    if (y == 0.0 || std::trunc(y) == y) {
        return std::fmod(x, y);
    }
    const double q = std::abs(x / y);
    // A quotient within one epsilon of an integer is treated as exact. For example, x = 0.3 and y
    // = 0.1 give q = 2.9999999999999996, which rounds to 3, so the result is +0 where fmod would
    // give nearly 0.1.
    if (std::abs(q - std::floor(0.5 + q)) <= DBL_EPSILON * q) {
        return 0.0 * x;
    }
    return std::fmod(x, y);
}

std::int32_t div_s32(std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0) {
        return numerator < 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
    // Magnitudes as unsigned values: 0u - x is well defined for INT32_MIN.
    const auto magnitude = [](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return v < 0 ? 0u - u : u;
    };
    std::uint32_t quotient = magnitude(numerator) / magnitude(denominator);
    if ((numerator < 0) != (denominator < 0)) {
        // Negation in unsigned arithmetic wraps instead of overflowing. For example, -7 / 2 gives
        // 7 / 2 = 3, the signs differ, and the result is -3, truncated toward zero.
        quotient = 0u - quotient;
    }
    return static_cast<std::int32_t>(quotient);
}

void times(coder::array<double, 2>& a, const coder::array<double, 2>& b) {
    const Pairing p = pair_lengths(coder::row_length(a), coder::row_length(b));
    coder::array<double, 2> product;
    product.set_size(1, p.length);
    for (std::int32_t k = 0; k < p.length; ++k) {
        product[k] = a[k * p.step_a] * b[k * p.step_b];
    }
    a.set_size(1, p.length);
    std::copy(product.begin(), product.end(), a.begin());
}

namespace coder {

void bsxfun(const array<double, 1>& a, const array<double, 1>& b, array<double, 1>& c) {
    const Pairing p = pair_lengths(a.size(0), b.size(0));
    c.set_size(p.length);
    for (std::int32_t k = 0; k < p.length; ++k) {
        c[k] = a[k * p.step_a] * b[k * p.step_b];
    }
}

void bsxfun(const array<double, 1>& a, double s, array<double, 1>& c) {
    const std::int32_t n = a.size(0);
    c.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        c[k] = a[k] - s;
    }
}

void bsxfun(const array<double, 2>& a, double s, array<double, 2>& c) {
    const std::int32_t n = row_length(a);
    c.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        c[k] = a[k] - s;
    }
}

std::int32_t bsearchni() { return 0; }

}  // namespace coder
}  // namespace numeric
