#include "numeric/vibration_parameters/spectrum_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/stats/extrema.h"
#include "numeric/trend/grouping.h"

namespace numeric::coder {
namespace {

constexpr SpectrumLine kNoLine{rtNaN, rtNaN};

// The first line whose frequency is above v, or not below v, found by
// bisection of the ascending F; a NaN v is above and below nothing.
std::int32_t first_above(const array<double, 1>& F, double v) {
    const double* begin = F.data();
    return static_cast<std::int32_t>(std::upper_bound(begin, begin + F.size(0), v) - begin);
}
std::int32_t first_not_below(const array<double, 1>& F, double v) {
    const double* begin = F.data();
    return static_cast<std::int32_t>(std::lower_bound(begin, begin + F.size(0), v) - begin);
}

// The lines first … last − 1.
struct Span {
    std::int32_t first;
    std::int32_t last;
    bool empty() const { return first >= last; }
};

// The lines whose frequencies lie strictly between lo and hi.
Span strictly_between(const array<double, 1>& F, double lo, double hi) {
    return {first_above(F, lo), first_not_below(F, hi)};
}

// The window of f with its edges; an empty span when there is none.
struct Window {
    Span span;
    double lo;
    double df;
};

Window window_of(const array<double, 1>& F, double f, double w) {
    if (F.size(0) < 2 || !std::isfinite(f)) return {{0, 0}, rtNaN, rtNaN};
    const double df = F[1] - F[0];
    const double lo = f - df * w;
    const double hi = w * df + f;
    return {strictly_between(F, lo, hi), lo, df};
}

// The strongest line of a non-empty window and its 1-based place in it.
struct Strongest {
    double amplitude;
    std::int32_t place;
};
Strongest strongest_place(const array<double, 1>& a, const Window& window) {
    Strongest s{0.0, 0};
    internal::maximum(a.data() + window.span.first, window.span.last - window.span.first, &s.amplitude, &s.place);
    return s;
}

SpectrumLine strongest(const array<double, 1>& a, const Window& window) {
    if (window.span.empty()) return kNoLine;
    const Strongest s = strongest_place(a, window);
    return {s.amplitude, static_cast<double>(s.place) * window.df + window.lo};
}

}  // namespace

SpectrumLine window_line(const array<double, 1>& a, const array<double, 1>& F, double f, double w) {
    return strongest(a, window_of(F, f, w));
}

std::int32_t window_line_bin(const array<double, 1>& a, const array<double, 1>& F, double f, double w) {
    const Window window = window_of(F, f, w);
    if (window.span.empty()) return -1;
    return window.span.first + strongest_place(a, window).place - 1;
}

double line_prominence(const array<double, 1>& a, const array<double, 1>& F, double f, double w, double reach) {
    const Window window = window_of(F, f, w);
    const SpectrumLine line = strongest(a, window);
    if (window.span.empty()) return rtNaN;
    // Within reach on both sides: from the first line not below f − reach
    // to the last not above f + reach.
    const std::int32_t to = first_above(F, f + reach);
    std::vector<double> around;
    for (std::int32_t k = first_not_below(F, f - reach); k < to; ++k) {
        if (k < window.span.first || k >= window.span.last) around.push_back(a[k]);
    }
    const double median = internal::median_in_place(around.data(), static_cast<std::int32_t>(around.size()));
    return median > 0.0 ? line.amplitude / median : rtNaN;
}

}  // namespace numeric::coder
