#include "numeric/prognosis/first_end.h"

#include <cmath>

#include "numeric/prognosis/first_reaching.h"
#include "numeric/prognosis/life_distribution.h"

namespace numeric::prognosis {

double ended_probability(const LineBelief& belief, double target, double now, const LifeAtAge& life, double r) {
    if (!(life.weight >= 0.0 && life.weight <= 1.0)) return std::nan("");
    const double survived = weibull_residual_survival(r, life.age, life.scale, life.shape);
    const double reached = reached_probability(belief, target, now + r);
    // (pow would make a NaN survival 1 at weight 0.)
    if (std::isnan(survived) || std::isnan(reached)) return std::nan("");
    return 1.0 - (1.0 - reached) * std::pow(survived, life.weight);
}

double ended_quantile(const LineBelief& belief, double target, double now, const LifeAtAge& life, double p,
                      double limit) {
    return first_reaching([&](double r) { return ended_probability(belief, target, now, life, r); }, p, 0.0, limit);
}

}  // namespace numeric::prognosis
