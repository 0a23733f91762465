// The Weibull residual life against its closed forms: the survival ratio
// that defines the quantile, the memoryless case, and the mean residual
// life of shape 2, (scale / 2) e^x sqrt(pi) erfc(sqrt(x)) with x = (age /
// scale)^2, against the mean of the quantile function; the survival of
// what is left, against the survival function and its inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/numeric.h"

namespace {

using numeric::prognosis::normal_cdf;
using numeric::prognosis::weibull_residual_quantile;
using numeric::prognosis::weibull_residual_survival;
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

TEST(WeibullResidualSurvival, IsTheSurvivalRatioAndInvertsTheQuantile) {
    // Memoryless at shape 1; e^-1 at the scale from new at any shape.
    for (const double age : {0.0, 10.0, 1000.0})
        EXPECT_NEAR(weibull_residual_survival(30.0, age, 40.0, 1.0), std::exp(-0.75), 1e-12) << age;
    EXPECT_NEAR(weibull_residual_survival(100.0, 0.0, 100.0, 2.7), std::exp(-1.0), 1e-15);
    // Shape 2 at age 50, scale 100: exp(0.25 - 1.5^2) after 100 more.
    EXPECT_NEAR(weibull_residual_survival(100.0, 50.0, 100.0, 2.0), std::exp(0.25 - 2.25), 1e-15);
    EXPECT_NEAR(weibull_residual_survival(70.0, 120.0, 100.0, 1.5),
                survival(190.0, 100.0, 1.5) / survival(120.0, 100.0, 1.5), 1e-14);
    for (const double p : {0.1, 0.2, 0.9}) {
        const double r = weibull_residual_quantile(p, 150.0, 100.0, 3.0);
        EXPECT_NEAR(weibull_residual_survival(r, 150.0, 100.0, 3.0), 1.0 - p, 1e-12) << p;
    }
    EXPECT_EQ(weibull_residual_survival(0.0, 80.0, 100.0, 1.5), 1.0);
    EXPECT_EQ(weibull_residual_survival(std::numeric_limits<double>::infinity(), 80.0, 100.0, 1.5), 0.0);
    EXPECT_TRUE(std::isnan(weibull_residual_survival(-1.0, 0.0, 1.0, 1.0)));
    EXPECT_TRUE(std::isnan(weibull_residual_survival(1.0, -1.0, 1.0, 1.0)));
    EXPECT_TRUE(std::isnan(weibull_residual_survival(1.0, 0.0, 0.0, 1.0)));
    EXPECT_TRUE(std::isnan(weibull_residual_survival(1.0, 0.0, 1.0, std::nan(""))));
}

TEST(NormalCdf, KnownValues) {
    EXPECT_DOUBLE_EQ(normal_cdf(0.0), 0.5);
    EXPECT_NEAR(normal_cdf(1.2815515655446004), 0.9, 1e-15);
    EXPECT_NEAR(normal_cdf(-1.959963984540054), 0.025, 1e-15);
}

}  // namespace
