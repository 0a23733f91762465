#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "numeric/filtering/filtering.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::cumtrapz;
using stats_test::column;
using stats_test::kNaN;
using stats_test::row;
using stats_test::values_of;

std::vector<double> integrate(const std::vector<double>& x, const std::vector<double>& y) {
    array<double, 1> z;
    cumtrapz(row(x), column(y), z);
    return values_of(z);
}

TEST(Cumtrapz, SmallCases) {
    struct Case {
        std::vector<double> x;
        std::vector<double> y;
        std::vector<double> z;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{3}, {5}, {0.0}},
        {{0, 0.5, 1}, {1, 1, 1}, {0, 0.5, 1.0}},
        {{0, 1, 2}, {0, 2, 4}, {0, 1, 4}},
        {{}, {1, 2, 3}, {0, 1.5, 4}},  // no abscissae: unit steps
    };
    for (const Case& c : cases) EXPECT_EQ(integrate(c.x, c.y), c.z);
}

TEST(Cumtrapz, NaNAndMissingAbscissae) {
    const std::vector<double> from_nan = integrate({0, 1, 2}, {kNaN, 1, 1});
    EXPECT_EQ(from_nan[0], 0.0);
    EXPECT_TRUE(std::isnan(from_nan[1]));
    EXPECT_TRUE(std::isnan(from_nan[2]));

    const std::vector<double> short_x = integrate({0, 2}, {1, 1, 1, 1});
    EXPECT_EQ(short_x[0], 0.0);
    EXPECT_EQ(short_x[1], 2.0);
    EXPECT_TRUE(std::isnan(short_x[2]));
    EXPECT_TRUE(std::isnan(short_x[3]));
}

TEST(Cumtrapz, IntegratesInPlace) {
    array<double, 1> y = column({2, 4, 6});
    cumtrapz(row({0, 1, 2}), y, y);
    EXPECT_EQ(values_of(y), (std::vector<double>{0, 3, 8}));
}

TEST(Cumtrapz, LinearFunctionIsExact) {
    // The integral of 3 + 2 t from 0 is 3 t + t^2; the trapezoid rule is
    // exact for a straight line.
    std::vector<double> x(101);
    std::vector<double> y(101);
    for (int i = 0; i <= 100; ++i) {
        x[i] = 0.125 * i;
        y[i] = 3.0 + 2.0 * x[i];
    }
    const std::vector<double> z = integrate(x, y);
    for (int i = 0; i <= 100; ++i) ASSERT_NEAR(z[i], 3.0 * x[i] + x[i] * x[i], 1e-12) << i;
}

TEST(Cumtrapz, CosineIntegratesToSine) {
    const double fs = 2000.0;
    const double f = 5.0;
    const int n = 2000;
    std::vector<double> t(n);
    std::vector<double> y(n);
    for (int k = 0; k < n; ++k) {
        t[k] = k / fs;
        y[k] = std::cos(2.0 * std::numbers::pi * f * t[k]);
    }
    const std::vector<double> z = integrate(t, y);
    // Trapezoid error: at most T h^2 / 12 max|y''| = 1 * 2.5e-7 / 12 * (2 pi f)^2.
    const double w = 2.0 * std::numbers::pi * f;
    const double bound = 1.0 * (1.0 / fs) * (1.0 / fs) / 12.0 * w * w * 1.01;
    for (int k = 0; k < n; ++k) ASSERT_NEAR(z[k], std::sin(w * t[k]) / w, bound) << k;
}

}  // namespace
