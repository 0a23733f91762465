/*
 * Checks the cubic least-squares fit `polyfit` and its evaluator `polyval`, which share a centring
 * and scaling pair `mu`. `fit` passes the data as column vectors and returns four coefficients,
 * constant term last, together with `mu`. `evaluate` hands both to `polyval` along with a row of
 * query points. The cases cover exact lines, random cubics, constant data and two-point data. They
 * also check for NaN results from equal abscissae, NaN abscissae and NaN ordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::polyfit;
using numeric::coder::polyval;
using stats_test::column;
using stats_test::row;

// Four coefficients, highest power first, and `mu`. The checks below show `mu` holds the mean of
// the abscissae, then their sample standard deviation (divided by n − 1).
struct Fit {
    double p[4];
    double mu[2];
};

Fit fit(const std::vector<double>& x, const std::vector<double>& y) {
    Fit f{};
    array<double, 1> abscissae = column(x);
    polyfit(abscissae, column(y), f.p, f.mu);
    return f;
}

std::vector<double> evaluate(const Fit& f, const std::vector<double>& x) {
    array<double, 2> points = row(x);
    array<double, 2> values;
    polyval(f.p, points, f.mu, values);
    return stats_test::values_of(values);
}

TEST(Polyfit, LineThroughEvenTimes) {
    const std::vector<double> x = {0, 600, 1200, 1800, 2400};
    std::vector<double> y;
    for (double v : x) y.push_back(2 * v + 1);
    const Fit f = fit(x, y);
    // The mean of 0, 600, 1200, 1800 and 2400 is exactly 1200.
    EXPECT_EQ(f.mu[0], 1200.0);
    // sqrt(sum of squared deviations / 4) = sqrt(900000).
    EXPECT_NEAR(f.mu[1], 948.6832980505138, 1e-12);
    const std::vector<double> at = evaluate(f, {0, 600, 1200, 1800, 2400, 3000});
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(at[i], y[i], 1e-9);
    // The sixth query point lies outside the data, so the line is extrapolated: 2·3000 + 1 = 6001.
    EXPECT_NEAR(at[5], 6001.0, 1e-9);
}

TEST(Polyfit, CubicsOnIrregularAbscissaeAreReproduced) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> step(1.0, 900.0);
    std::uniform_real_distribution<double> coefficient(-2.0, 2.0);
    for (int n = 6; n <= 50; n += 4) {
        std::vector<double> x(static_cast<std::size_t>(n));
        double t = 0;
        for (double& v : x) v = t += step(gen);
        // The cubic and quadratic coefficients are shrunk by 1e-6 and 1e-3, since the abscissae
        // grow to tens of thousands (up to 50 steps of up to 900).
        const double c[4] = {coefficient(gen) * 1e-6, coefficient(gen) * 1e-3, coefficient(gen), coefficient(gen)};
        std::vector<double> y;
        for (double v : x) y.push_back(((c[0] * v + c[1]) * v + c[2]) * v + c[3]);
        const std::vector<double> at = evaluate(fit(x, y), x);
        double scale = 0;
        for (double v : y) scale = std::max(scale, std::fabs(v));
        // The tolerance scales with the largest |y|, so the check is relative to the size of the
        // data.
        for (int i = 0; i < n; ++i) EXPECT_NEAR(at[i], y[i], 1e-12 * scale) << "n = " << n;
    }
}

TEST(Polyfit, ConstantGivesOnlyTheConstantTerm) {
    const Fit f = fit({3, 10, 11, 40, 41}, {7.5, 7.5, 7.5, 7.5, 7.5});
    EXPECT_NEAR(f.p[0], 0.0, 1e-13);
    EXPECT_NEAR(f.p[1], 0.0, 1e-13);
    EXPECT_NEAR(f.p[2], 0.0, 1e-13);
    EXPECT_NEAR(f.p[3], 7.5, 1e-13);
}

TEST(Polyfit, TwoPointsGiveTheLineThroughThem) {
    const Fit f = fit({100, 700}, {4, 1});
    // With two points only a line is fitted, so the cubic and quadratic coefficients come back as
    // exact zeros.
    EXPECT_EQ(f.p[0], 0.0);
    EXPECT_EQ(f.p[1], 0.0);
    const std::vector<double> at = evaluate(f, {100, 700});
    EXPECT_NEAR(at[0], 4.0, 1e-14);
    EXPECT_NEAR(at[1], 1.0, 1e-14);
}

TEST(Polyfit, EqualAbscissaeOrNaNGiveNaN) {
    struct Case {
        std::vector<double> x;
        std::vector<double> y;
    };
    const Case cases[] = {
        {{5, 5, 5, 5}, {1, 2, 3, 4}},
        {{1, stats_test::kNaN, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const Fit f = fit(c.x, c.y);
        for (double p : f.p) EXPECT_TRUE(std::isnan(p));
        EXPECT_TRUE(std::isnan(evaluate(f, {5})[0]));
    }
    // One point: a rank of one leaves three coefficients at 0, and the
    // NaN scaled abscissa makes every value NaN.
    const Fit single = fit({5}, {1});
    // For a single point the test accepts either NaN or 0 as the scale.
    EXPECT_TRUE(std::isnan(single.mu[1]) || single.mu[1] == 0.0);
    EXPECT_TRUE(std::isnan(evaluate(single, {5})[0]));
    // A NaN ordinate spoils every coefficient.
    const Fit f = fit({1, 2, 3, 4, 5}, {1, 2, stats_test::kNaN, 4, 5});
    for (double p : f.p) EXPECT_TRUE(std::isnan(p));
}

}  // namespace
