/*
 * Tests spline fitting and piecewise-polynomial evaluation. fit passes x as a row and y as a
 * column to spline, which fills the breaks and coefs of a c_struct_T. evaluate hands that struct
 * and the query points to ppval and returns the values as a vector. coefs hold one row per piece,
 * highest power first, about the piece's left break; a y two entries longer than x supplies the
 * end slopes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/filtering/filtering.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::c_struct_T;
using stats_test::column;
using stats_test::kNaN;
using stats_test::row;
using stats_test::values_of;

c_struct_T fit(const std::vector<double>& x, const std::vector<double>& y) {
    c_struct_T pp;
    numeric::coder::spline(row(x), column(y), pp.breaks, pp.coefs);
    return pp;
}

std::vector<double> evaluate(const c_struct_T& pp, const std::vector<double>& at) {
    array<double, 1> v;
    numeric::coder::ppval(&pp, column(at), v);
    return values_of(v);
}

double cubic(double t) { return 0.5 * t * t * t - 2.0 * t * t + t - 3.0; }
double cubic_slope(double t) { return 1.5 * t * t - 4.0 * t + 1.0; }

TEST(Spline, TwoPointsGiveALine) {
    const c_struct_T pp = fit({1, 2}, {3, 5});
    EXPECT_EQ(values_of(pp.breaks), (std::vector<double>{1, 2}));
    EXPECT_EQ(pp.coefs.size(0), 1);
    // The line through (1,3) and (2,5) is stored as 2(t - 1) + 3, so its coefficients are slope
    // then value. Evaluating at 0 and 3 extends it to 1 and 7.
    EXPECT_EQ(values_of(pp.coefs), (std::vector<double>{2, 3}));
    EXPECT_EQ(evaluate(pp, {0, 3}), (std::vector<double>{1, 7}));
}

TEST(Spline, ThreePointsGiveOneParabola) {
    // Three points give one piece over [1, 4]: t^2 about t = 1 is (t-1)^2 + 2(t-1) + 1.
    const c_struct_T pp = fit({1, 2, 4}, {1, 4, 16});
    EXPECT_EQ(values_of(pp.breaks), (std::vector<double>{1, 4}));
    EXPECT_EQ(pp.coefs.size(1), 3);
    EXPECT_EQ(values_of(pp.coefs), (std::vector<double>{1, 2, 1}));
}

TEST(Spline, ReproducesACubic) {
    const std::vector<double> x = {-1.0, 0.0, 0.5, 2.0, 2.5, 4.0, 6.0};
    std::vector<double> y;
    for (double t : x) y.push_back(cubic(t));
    // with_slopes is the start slope, then the values, then the end slope: n + 2 entries.
    std::vector<double> with_slopes = y;
    with_slopes.insert(with_slopes.begin(), cubic_slope(x.front()));
    with_slopes.push_back(cubic_slope(x.back()));
    // -3 and 8 lie outside [-1, 6], so they check extrapolation with the end pieces; -1 and 6 are
    // the end breaks themselves.
    const std::vector<double> at = {-3.0, -1.0, -0.3, 0.5, 1.1, 3.3, 6.0, 8.0};
    for (const c_struct_T& pp : {fit(x, y), fit(x, with_slopes)}) {
        const std::vector<double> v = evaluate(pp, at);
        for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(v[i], cubic(at[i]), 1e-11) << at[i];
    }
    // Hermite piece from two points with slopes, and three points with slopes.
    for (const std::vector<double>& xs : {std::vector<double>{0.0, 3.0}, {0.0, 1.0, 3.0}}) {
        // ys is slope, values, slope. With two points this is one cubic Hermite piece, which must
        // still match the cubic exactly.
        std::vector<double> ys = {cubic_slope(xs.front())};
        for (double t : xs) ys.push_back(cubic(t));
        ys.push_back(cubic_slope(xs.back()));
        const std::vector<double> v = evaluate(fit(xs, ys), {-1.0, 0.7, 2.9, 4.0});
        EXPECT_NEAR(v[0], cubic(-1.0), 1e-12);
        EXPECT_NEAR(v[1], cubic(0.7), 1e-12);
        EXPECT_NEAR(v[2], cubic(2.9), 1e-12);
        EXPECT_NEAR(v[3], cubic(4.0), 1e-12);
    }
}

TEST(Spline, FewerThanTwoPointsGiveAnEmptyForm) {
    // An empty x and a single point both give empty breaks and coefs, and ppval then returns no
    // values.
    for (const std::vector<double>& x : {std::vector<double>{}, {2.0}}) {
        const c_struct_T pp = fit(x, x);
        EXPECT_EQ(pp.breaks.numel(), 0);
        EXPECT_EQ(pp.coefs.numel(), 0);
        EXPECT_TRUE(evaluate(pp, {1.0, 2.0}).empty());
    }
    EXPECT_EQ(fit({1, 2, 3}, {1, 2}).breaks.numel(), 0);  // y neither n nor n + 2 long
}

TEST(Ppval, PiecesAtBreaksAndNaN) {
    // Constant pieces 10, 20, 30 on [0, 1), [1, 2), [2, 3].
    c_struct_T steps;
    steps.breaks = row({0, 1, 2, 3});
    steps.coefs.set_size(3, 1);
    steps.coefs[0] = 10;
    steps.coefs[1] = 20;
    steps.coefs[2] = 30;
    // -5 and 9 take the end pieces. A query on a break belongs to the piece that starts there,
    // except 3, the last break, which stays in the last piece.
    EXPECT_EQ(evaluate(steps, {-5, 0, 0.5, 1, 2, 3, 9}), (std::vector<double>{10, 10, 10, 20, 30, 30, 30}));
    EXPECT_EQ(evaluate(steps, {kNaN}), (std::vector<double>{10}));  // order 1: the first piece
    EXPECT_TRUE(evaluate(steps, {}).empty());

    // For a linear piece a NaN query gives NaN, unlike the order-1 case above.
    const std::vector<double> v = evaluate(fit({1, 2}, {3, 5}), {kNaN});
    EXPECT_TRUE(std::isnan(v[0]));
}

}  // namespace
