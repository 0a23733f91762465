#include "numeric/prognosis/first_end.h"

#include <cmath>

#include "numeric/prognosis/first_reaching.h"
#include "numeric/prognosis/life_distribution.h"

namespace numeric::prognosis {

double ended_probability(const LineBelief& belief, double target, double now, const LifeAtAge& life, double r) {
    const double survived = weibull_residual_survival(r, life.age, life.scale, life.shape);
    const double reached = reached_probability(belief, target, now + r);
    if (std::isnan(survived) || std::isnan(reached)) return std::nan("");
    return 1.0 - (1.0 - reached) * survived;
}

double ended_quantile(const LineBelief& belief, double target, double now, const LifeAtAge& life, double p,
                      double limit) {
    return first_reaching([&](double r) { return ended_probability(belief, target, now, life, r); }, p, 0.0, limit);
}

}  // namespace numeric::prognosis
