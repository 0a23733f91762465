// The Weibull residual life against its closed forms: the survival ratio
// that defines the quantile, the memoryless case, and the mean residual
// life of shape 2, (scale / 2) e^x sqrt(pi) erfc(sqrt(x)) with x = (age /
// scale)^2, against the mean of the quantile function.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/numeric.h"

namespace {

using numeric::prognosis::normal_cdf;
using numeric::prognosis::weibull_residual_quantile;
using numeric::prognosis::weibull_scale_of_mean;

double survival(double life, double scale, double shape) { return std::exp(-std::pow(life / scale, shape)); }

TEST(WeibullResidualLife, LeavesTheSurvivalRatioOfItsQuantile) {
    struct Case {
        double p, age, scale, shape;
    };
    for (const Case& c : {Case{0.2, 0.0, 100.0, 1.5}, Case{0.5, 50.0, 100.0, 1.5}, Case{0.1, 150.0, 100.0, 3.0},
                          Case{0.9, 300.0, 100.0, 1.1}, Case{0.2, 2.0e6, 1.5e6, 2.7}}) {
        const double r = weibull_residual_quantile(c.p, c.age, c.scale, c.shape);
        EXPECT_GT(r, 0.0);
        EXPECT_NEAR(survival(c.age + r, c.scale, c.shape) / survival(c.age, c.scale, c.shape), 1.0 - c.p, 1e-12)
            << c.p << " " << c.age << " " << c.shape;
    }
}

TEST(WeibullResidualLife, OfShapeOneIsTheSameAtEveryAge) {
    for (const double age : {0.0, 10.0, 1000.0})
        EXPECT_NEAR(weibull_residual_quantile(0.5, age, 40.0, 1.0), 40.0 * std::log(2.0), 1e-9 * (1.0 + age));
}

TEST(WeibullResidualLife, MeanOfShapeTwoMatchesItsClosedForm) {
    const double scale = 100.0;
    for (const double age : {0.0, 50.0, 120.0, 250.0}) {
        // The mean of the quantile function over p, by the midpoint rule.
        const int steps = 1000000;
        double sum = 0.0;
        for (int k = 0; k < steps; ++k) sum += weibull_residual_quantile((k + 0.5) / steps, age, scale, 2.0);
        const double x = (age / scale) * (age / scale);
        const double closed = 0.5 * scale * std::exp(x) * std::sqrt(M_PI) * std::erfc(std::sqrt(x));
        EXPECT_NEAR(sum / steps, closed, 2e-4 * closed) << age;
    }
}

TEST(WeibullResidualLife, ScaleOfTheMean) {
    EXPECT_DOUBLE_EQ(weibull_scale_of_mean(30.0, 1.0), 30.0);
    EXPECT_NEAR(weibull_scale_of_mean(30.0, 2.0), 30.0 / (0.5 * std::sqrt(M_PI)), 1e-12);
}

TEST(WeibullResidualLife, NaNForArgumentsOutsideItsDomain) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(weibull_residual_quantile(1.0, 0.0, 1.0, 1.0)));
    EXPECT_TRUE(std::isnan(weibull_residual_quantile(-0.1, 0.0, 1.0, 1.0)));
    EXPECT_TRUE(std::isnan(weibull_residual_quantile(0.5, -1.0, 1.0, 1.0)));
    EXPECT_TRUE(std::isnan(weibull_residual_quantile(0.5, inf, 1.0, 1.0)));
    EXPECT_TRUE(std::isnan(weibull_residual_quantile(0.5, 0.0, 0.0, 1.0)));
    EXPECT_TRUE(std::isnan(weibull_residual_quantile(0.5, 0.0, 1.0, std::nan(""))));
    EXPECT_TRUE(std::isnan(weibull_scale_of_mean(0.0, 1.5)));
    EXPECT_TRUE(std::isnan(weibull_scale_of_mean(1.0, -1.5)));
    EXPECT_EQ(weibull_residual_quantile(0.0, 5.0, 1.0, 1.5), 0.0);
}

TEST(NormalCdf, KnownValues) {
    EXPECT_DOUBLE_EQ(normal_cdf(0.0), 0.5);
    EXPECT_NEAR(normal_cdf(1.2815515655446004), 0.9, 1e-15);
    EXPECT_NEAR(normal_cdf(-1.959963984540054), 0.025, 1e-15);
}

}  // namespace
