// The first point at which a non-decreasing probability reaches a level,
// by bisection: shared by the quantiles of the times to an end.
#pragma once

#include <cmath>

namespace numeric::prognosis {

// Bisection steps: far more than the 64 halvings that exhaust a double.
inline constexpr int kBisectionSteps = 200;

// The first x in [from, limit] at which probability(x) >= p, to the
// resolution of doubles, for a probability that does not decrease in x:
// `from` when it is reached there already, NaN when it is not reached by
// `limit`, when probability(from) is NaN, for p outside (0, 1) or limit <
// from.
template <class Probability>
double first_reaching(const Probability& probability, double p, double from, double limit) {
    if (!(p > 0.0 && p < 1.0) || !(limit >= from)) return std::nan("");
    const double at_from = probability(from);
    if (std::isnan(at_from)) return std::nan("");
    if (at_from >= p) return from;
    if (!(probability(limit) >= p)) return std::nan("");
    double below = from;
    double above = limit;
    for (int step = 0; step < kBisectionSteps; ++step) {
        const double middle = below + 0.5 * (above - below);
        if (middle <= below || middle >= above) break;
        if (probability(middle) >= p)
            above = middle;
        else
            below = middle;
    }
    return above;
}

}  // namespace numeric::prognosis
