// The first of two independent ends of a unit's life: the rise of its
// log-linear degradation model reaching the alarm, and the end its life
// distribution gives a unit of its age, whose hazard counts with a weight
// between 0 (the rise alone) and 1 (the whole life distribution).
#pragma once

#include "numeric/prognosis/log_linear_model.h"

namespace numeric::prognosis {

// A Weibull life distribution, the age its unit has survived to and the
// weight of its hazard.
struct LifeAtAge {
    double age = 0.0;
    double scale = 0.0;
    double shape = 0.0;
    double weight = 1.0;
};

// The probability that the unit's life has ended r after now: the line,
// at `now` on its own time axis, has reached the target by now + r, or the
// life has ended within r, the two independent:
//   1 - (1 - reached_probability(belief, target, now + r))
//       * weibull_residual_survival(r, life.age, life.scale, life.shape)^life.weight.
// NaN for NaN arguments, r < 0, a weight outside [0, 1] or a life
// distribution outside its domain.
double ended_probability(const LineBelief& belief, double target, double now, const LifeAtAge& life, double r);

// The p-quantile of the time left, the first r in [0, limit] at which
// ended_probability reaches p (by bisection to the resolution of doubles):
// NaN when it is not reached by limit, for p outside (0, 1), a negative
// limit or what ended_probability cannot compute.
double ended_quantile(const LineBelief& belief, double target, double now, const LifeAtAge& life, double p,
                      double limit);

}  // namespace numeric::prognosis
