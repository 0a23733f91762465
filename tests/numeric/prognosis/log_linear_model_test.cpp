// The posterior of the log-linear model against a direct computation: the
// mean and covariance of prior times likelihood integrated over a grid of
// intercepts and rates. And the reaching time's quantile against the
// probability it inverts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/numeric.h"

namespace {

using numeric::coder::array;
using numeric::prognosis::LineBelief;
using numeric::prognosis::LinePrior;
using numeric::prognosis::log_linear_posterior;
using numeric::prognosis::reached_probability;
using numeric::prognosis::reaching_quantile;

array<double, 1> column(const std::vector<double>& v) {
    array<double, 1> a;
    a.set_size(static_cast<int32_t>(v.size()));
    for (std::size_t k = 0; k < v.size(); ++k) a[static_cast<int32_t>(k)] = v[k];
    return a;
}

const std::vector<double> kX = {0.0, 1.0, 2.5, 3.0, 4.5};
const std::vector<double> kY = {0.3, 0.55, 0.62, 0.95, 1.1};
const std::vector<double> kW = {1.0, 2.0, 0.5, 1.5, 3.0};
constexpr double kNoise = 0.04;

// Mean and covariance of exp(log prior + log likelihood) over a grid.
LineBelief on_grid(const LinePrior& prior, double a0, double b0, double half_a, double half_b) {
    const int steps = 801;
    double total = 0.0, ma = 0.0, mb = 0.0, aa = 0.0, ab = 0.0, bb = 0.0;
    for (int i = 0; i < steps; ++i) {
        const double a = a0 - half_a + 2.0 * half_a * i / (steps - 1);
        for (int j = 0; j < steps; ++j) {
            const double b = b0 - half_b + 2.0 * half_b * j / (steps - 1);
            double log_density = -0.5 * prior.precision_intercept * (a - prior.intercept) * (a - prior.intercept) -
                                 0.5 * prior.precision_rate * (b - prior.rate) * (b - prior.rate);
            for (std::size_t k = 0; k < kX.size(); ++k) {
                const double r = kY[k] - a - b * kX[k];
                log_density -= 0.5 * kW[k] * r * r / kNoise;
            }
            const double d = std::exp(log_density);
            total += d;
            ma += d * a;
            mb += d * b;
            aa += d * a * a;
            ab += d * a * b;
            bb += d * b * b;
        }
    }
    LineBelief g;
    g.intercept = ma / total;
    g.rate = mb / total;
    g.var_intercept = aa / total - g.intercept * g.intercept;
    g.covariance = ab / total - g.intercept * g.rate;
    g.var_rate = bb / total - g.rate * g.rate;
    return g;
}

TEST(LogLinearPosterior, MatchesTheGridIntegralOfPriorTimesLikelihood) {
    for (const LinePrior prior : {LinePrior{0.2, 0.05, 4.0, 100.0}, LinePrior{0.0, 0.0, 25.0, 0.0}}) {
        const LineBelief b = log_linear_posterior(prior, column(kX), column(kY), column(kW), kNoise);
        const LineBelief g =
            on_grid(prior, b.intercept, b.rate, 8.0 * std::sqrt(b.var_intercept), 8.0 * std::sqrt(b.var_rate));
        EXPECT_NEAR(b.intercept, g.intercept, 1e-6);
        EXPECT_NEAR(b.rate, g.rate, 1e-6);
        EXPECT_NEAR(b.var_intercept, g.var_intercept, 1e-4 * g.var_intercept);
        EXPECT_NEAR(b.covariance, g.covariance, 1e-4 * std::fabs(g.covariance));
        EXPECT_NEAR(b.var_rate, g.var_rate, 1e-4 * g.var_rate);
    }
}

TEST(LogLinearPosterior, WithoutPriorIsTheWeightedLeastSquaresLine) {
    // Points on a line are fitted exactly.
    const std::vector<double> y = {1.0, 1.5, 2.25, 2.5, 3.25};  // 1 + 0.5 x
    const LineBelief b = log_linear_posterior({}, column(kX), column(y), column(kW), 1.0);
    EXPECT_NEAR(b.intercept, 1.0, 1e-12);
    EXPECT_NEAR(b.rate, 0.5, 1e-12);
}

TEST(LogLinearPosterior, NaNWhereItCannotBeComputed) {
    const auto x = column(kX);
    const auto y = column(kY);
    const auto w = column(kW);
    EXPECT_TRUE(std::isnan(log_linear_posterior({}, x, y, w, 0.0).rate));
    EXPECT_TRUE(std::isnan(log_linear_posterior({}, x, column({1.0}), w, kNoise).rate));
    EXPECT_TRUE(std::isnan(log_linear_posterior({0.0, 0.0, -1.0, 0.0}, x, y, w, kNoise).rate));
    // One point and no prior on the rate: the line is not determined.
    EXPECT_TRUE(std::isnan(log_linear_posterior({}, column({1.0}), column({1.0}), column({1.0}), kNoise).rate));
}

TEST(ReachingQuantile, InvertsTheReachedProbability) {
    const LineBelief belief{0.0, 0.1, 0.04, -0.001, 0.0004};
    const double target = 2.0;  // reached at x = 20 by the mean line
    for (const double p : {0.1, 0.2, 0.5, 0.9}) {
        const double x = reaching_quantile(belief, target, p, 0.0, 1000.0);
        EXPECT_NEAR(reached_probability(belief, target, x), p, 1e-12) << p;
    }
    EXPECT_NEAR(reaching_quantile(belief, target, 0.5, 0.0, 1000.0), 20.0, 1e-9);
    // Reached already at the start; not by the limit.
    EXPECT_EQ(reaching_quantile(belief, -1.0, 0.5, 3.0, 1000.0), 3.0);
    EXPECT_TRUE(std::isnan(reaching_quantile(belief, target, 0.5, 0.0, 10.0)));
    EXPECT_TRUE(std::isnan(reaching_quantile(belief, target, 1.0, 0.0, 1000.0)));
}

}  // namespace
