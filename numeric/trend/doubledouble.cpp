// Knuth's TwoSum, its difference form, Dekker's split and the
// renormalisations of double-double values. The operation order is what
// makes them exact: keep it.
#include "numeric/trend/doubledouble.h"

#include <cmath>

namespace numeric {
namespace {

constexpr double split_factor = 134217729.0;          // 2^27 + 1
constexpr double split_limit = 6.69692879491417e299;  // 2^996
constexpr double split_down = 3.725290298461914e-9;   // 2^-28
constexpr double split_up = 268435456.0;              // 2^28

double zero_if_nan(double e) { return std::isnan(e) ? 0.0 : e; }

// Dekker's split: t - (t - a) rounds a to its upper half, and the rest is the low part. t can
// overflow for large a, hence the scaled path in split.
creal_T split_unscaled(double a) {
    const double t = split_factor * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

}  // namespace

creal_T two_sum(double a, double b) {
    const double s = a + b;
    const double v = s - a;
    // v is the part of b that reached s, so b - v is what was lost of b and a - (s - v) is what
    // was lost of a.
    return {s, zero_if_nan((b - v) + (a - (s - v)))};
}

creal_T two_diff(double a, double b) {
    const double s = a - b;
    const double v = s - a;
    return {s, zero_if_nan((a - (s - v)) - (b + v))};
}

creal_T split(double a) {
    if (!std::isfinite(a)) return {a, 0.0};
    if (std::fabs(a) <= split_limit) return split_unscaled(a);
    const creal_T halves = split_unscaled(a * split_down);
    return {halves.re * split_up, halves.im * split_up};
}

double b_minus(creal_T a, creal_T b) {
    const creal_T high = two_diff(a.re, b.re);
    const creal_T low = two_diff(a.im, b.im);
    double s = high.re;
    double e = high.im;
    // Each nonzero low term is folded into the error and renormalised in turn; when both are zero
    // the result is exactly high.re.
    if (low.re != 0.0) {
        const double sum = s + (e + low.re);
        e = (e + low.re) - (sum - s);
        s = sum;
    }
    if (low.im != 0.0) return s + (e + low.im);
    return s;
}

void addToLoAndAdjust(creal_T& x, double a) {
    if (a == 0.0) return;
    const double l = a + x.im;
    // h is the new high part, and l - (h - x.re) is what rounding dropped from x.re + l.
    const double h = x.re + l;
    x.im = zero_if_nan(l - (h - x.re));
    x.re = h;
}

}  // namespace numeric
