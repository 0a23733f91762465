/*
 * Divides complex a by b, treating a purely real or purely imaginary b on its own so that the zero
 * parts of the quotient stay exact.
 */
#include <cmath>

#include "numeric/stats/math_helpers.h"

namespace numeric {

creal_T complex_divide(const creal_T& a, const creal_T& b) {
    if (b.im == 0.0) {
        if (a.im == 0.0) return {a.re / b.re, 0.0};
        if (a.re == 0.0) return {0.0, a.im / b.re};
        return {a.re / b.re, a.im / b.re};
    }
    if (b.re == 0.0) {
        if (a.re == 0.0) return {a.im / b.im, 0.0};
        if (a.im == 0.0) return {0.0, -(a.re / b.im)};
        return {a.im / b.im, -(a.re / b.im)};
    }
    const double brm = std::fabs(b.re);
    const double bim = std::fabs(b.im);
    // Scaling by the ratio of b's smaller part to its larger keeps the denominator near the size
    // of b instead of squaring it.
    if (brm > bim) {
        const double s = b.im / b.re;
        const double d = b.re + s * b.im;
        return {(a.re + s * a.im) / d, (a.im - s * a.re) / d};
    }
    // Parts of equal magnitude use ±0.5 signs, so 2 / (1 + i) gives 1 − i.
    if (bim == brm) {
        const double sgnbr = b.re > 0.0 ? 0.5 : -0.5;
        const double sgnbi = b.im > 0.0 ? 0.5 : -0.5;
        return {(a.re * sgnbr + a.im * sgnbi) / brm, (a.im * sgnbr - a.re * sgnbi) / brm};
    }
    const double s = b.re / b.im;
    const double d = b.im + s * b.re;
    return {(s * a.re + a.im) / d, (s * a.im - a.re) / d};
}

}  // namespace numeric
