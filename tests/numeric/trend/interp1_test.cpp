/*
 * Tests interp1, which must match a shape-preserving cubic Hermite (PCHIP) reference written here.
 * The reference uses harmonic-mean interior slopes, a clamped three-point end formula and the
 * Hermite basis on each interval. Further tests check monotonicity, the slope helpers, reversed
 * abscissae, edge inputs, the matrix form, interval search with b_bsearch, and interp1Linear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::interp1;
using numeric::coder::interp1Linear;
using stats_test::column;
using stats_test::kNaN;
using stats_test::values_of;

// Reference PCHIP in the textbook form: Fritsch-Carlson slopes (weighted
// harmonic mean inside, the shape-preserving three-point formula at the
// ends) and the cubic Hermite basis on each interval.
double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The three-point end formula, clamped to 0 when its sign differs from the first secant. When the
// first two secants differ in sign it is also clamped to 3 * d0 if it is larger in magnitude,
// which keeps the end from overshooting.
double end_slope(double h0, double h1, double d0, double d1) {
    double s = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
    if (sign(s) != sign(d0)) return 0.0;
    if (sign(d0) != sign(d1) && std::fabs(s) > std::fabs(3 * d0)) return 3 * d0;
    return s;
}

std::vector<double> reference_pchip(const std::vector<double>& x, const std::vector<double>& y,
                                    const std::vector<double>& xq) {
    const std::size_t n = x.size();
    // h holds the interval widths and del the secant slopes; at least two samples are needed for
    // del[0] to exist.
    std::vector<double> h(n - 1);
    std::vector<double> del(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        h[k] = x[k + 1] - x[k];
        del[k] = (y[k + 1] - y[k]) / h[k];
    }
    // Starting every slope at del[0] means two samples keep both end slopes equal to the secant,
    // so the cubic reduces to the straight line.
    std::vector<double> d(n, del[0]);
    if (n > 2) {
        for (std::size_t k = 1; k + 1 < n; ++k) {
            // Neighbouring secants of opposite sign or zero mark a local extreme or a flat spot,
            // which gets slope 0 so the curve does not overshoot.
            if (del[k - 1] * del[k] > 0) {
                const double w1 = 2 * h[k] + h[k - 1];
                const double w2 = h[k] + 2 * h[k - 1];
                d[k] = (w1 + w2) / (w1 / del[k - 1] + w2 / del[k]);
            } else {
                d[k] = 0;
            }
        }
        d[0] = end_slope(h[0], h[1], del[0], del[1]);
        // The right end mirrors the left: its two nearest widths and secants are passed in reverse
        // order.
        d[n - 1] = end_slope(h[n - 2], h[n - 3], del[n - 2], del[n - 3]);
    }
    std::vector<double> out;
    for (double q : xq) {
        std::size_t k = 0;
        while (k + 2 < n && q >= x[k + 1]) ++k;
        // k is the last interval whose start is at or below q, clamped to the first and last
        // intervals. Queries outside the samples therefore extrapolate the end cubic, with t
        // outside [0, 1].
        const double t = (q - x[k]) / h[k];
        // These four cubics are the standard Hermite basis; they weight the end values and the
        // width-scaled end slopes.
        const double h00 = (1 + 2 * t) * (1 - t) * (1 - t);
        const double h10 = t * (1 - t) * (1 - t);
        const double h01 = t * t * (3 - 2 * t);
        const double h11 = t * t * (t - 1);
        out.push_back(h00 * y[k] + h10 * h[k] * d[k] + h01 * y[k + 1] + h11 * h[k] * d[k + 1]);
    }
    return out;
}

std::vector<double> pchip(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& xq) {
    array<double, 1> yq;
    interp1(column(x), column(y), column(xq), yq);
    return values_of(yq);
}

TEST(Pchip, MatchesTheReferenceOnRandomData) {
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> step(0.1, 3.0);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    // Monotone runs build increasing y to exercise the same-sign slope path; the other runs mix
    // signs. Steps of 0.1 to 3 keep x strictly increasing.
    for (bool monotone : {true, false}) {
        for (int n : {2, 3, 4, 7, 30}) {
            std::vector<double> x(n);
            std::vector<double> y(n);
            double t = -2;
            double v = 0;
            for (int i = 0; i < n; ++i) {
                x[i] = t += step(gen);
                y[i] = monotone ? (v += std::fabs(value(gen))) : value(gen);
            }
            std::uniform_real_distribution<double> query(x[0] - 1, x[n - 1] + 1);
            std::vector<double> xq(200);
            for (double& q : xq) q = query(gen);
            // One query sits exactly on a sample; for n > 2 it must return that sample's y
            // exactly.
            xq.push_back(x[n / 2]);
            const std::vector<double> got = pchip(x, y, xq);
            const std::vector<double> expected = reference_pchip(x, y, xq);
            const double range = *std::max_element(y.begin(), y.end()) - *std::min_element(y.begin(), y.end());
            for (std::size_t i = 0; i < xq.size(); ++i) {
                // The tolerance scales with the spread of y, with a floor of 1e-12.
                ASSERT_NEAR(got[i], expected[i], 1e-12 * std::max(range, 1.0)) << "n = " << n << " at " << xq[i];
            }
            if (n > 2) {
                EXPECT_EQ(got.back(), y[n / 2]);
            }
        }
    }
}

TEST(Pchip, MonotoneDataStayMonotone) {
    const std::vector<double> x = {0, 1, 2, 3, 3.5, 7, 7.1};
    const std::vector<double> y = {0, 0, 1, 1, 4, 4.5, 9};
    std::vector<double> xq;
    for (int i = 0; i <= 7100; ++i) xq.push_back(i * 0.001);
    const std::vector<double> got = pchip(x, y, xq);
    for (std::size_t i = 1; i < got.size(); ++i) ASSERT_GE(got[i], got[i - 1]) << xq[i];
    // On [0, 1] the samples are equal, so the secant there is 0 and both slopes are 0; the curve
    // must be exactly 0 across it. On [2, 3], where both ends are 1, monotonicity allows at most
    // rounding above 1.
    for (std::size_t i = 0; i <= 1000; ++i) EXPECT_EQ(got[i], 0.0);
    for (std::size_t i = 2000; i <= 3000; ++i) ASSERT_LE(got[i], 1.0 + 1e-15);
}

TEST(Pchip, SlopesOfAPeak) {
    // These values match the reference end_slope read as first secant 1, second secant -1 and unit
    // widths: (3 * 1 + 1) / 2 = 2, unclamped since 2 is within 3. Interior secants of opposite
    // sign give 0.
    EXPECT_EQ(numeric::coder::exteriorSlope(1, -1, 1, 1), 2.0);
    EXPECT_EQ(numeric::coder::interiorSlope(1, -1, 0.5, 0.5), 0.0);
    EXPECT_EQ(numeric::coder::exteriorSlope(-1, 1, 1, 1), -2.0);
    // Values near the samples reflect those slopes.
    const std::vector<double> got = pchip({0, 1, 2}, {0, 1, 0}, {1e-6, 1 + 1e-6, 2 - 1e-6});
    EXPECT_NEAR(got[0] / 1e-6, 2.0, 1e-5);
    EXPECT_NEAR((got[1] - 1) / 1e-6, 0.0, 1e-5);
    EXPECT_NEAR(got[2] / 1e-6, 2.0, 1e-5);
}

TEST(Pchip, ExteriorSlopeBounds) {
    // Sign opposite to the first interval's slope: 0. Overshoot past three
    // times that slope when the slopes change sign: 3 * d1.
    EXPECT_EQ(numeric::coder::exteriorSlope(1, 10, 1, 1), 0.0);
    // (3 * 1 + 10) / 2 = 6.5 exceeds 3 while the secants differ in sign, so the slope is 3. In the
    // first case, (3 - 10) / 2 = -3.5 has the wrong sign and becomes 0, and a NaN secant also
    // gives 0.
    EXPECT_EQ(numeric::coder::exteriorSlope(1, -10, 1, 1), 3.0);
    EXPECT_EQ(numeric::coder::exteriorSlope(1, kNaN, 1, 1), 0.0);
}

TEST(Pchip, ReversedAbscissaeAndEdgeInputs) {
    // Reversed abscissae with matching values give the same curve as the sorted samples, including
    // the extrapolated query at 4.
    EXPECT_EQ(pchip({3, 2, 1}, {30, 20, 10}, {1.5, 2.5, 4}), pchip({1, 2, 3}, {10, 20, 30}, {1.5, 2.5, 4}));
    // Two samples: the straight line, also outside.
    const std::vector<double> line = pchip({1, 3}, {1, 5}, {0, 2, 4});
    // Two samples define the line of slope 2 through (1, 1): -1 at 0, 3 at 2 and 7 at 4.
    EXPECT_EQ(line, (std::vector<double>{-1, 3, 7}));
    // A NaN abscissa: all zero; a NaN query: NaN; one sample: NaN.
    EXPECT_EQ(pchip({1, kNaN, 3}, {1, 2, 3}, {1, 2}), (std::vector<double>{0, 0}));
    EXPECT_TRUE(std::isnan(pchip({1, 2, 3}, {1, 2, 3}, {kNaN})[0]));
    EXPECT_TRUE(std::isnan(pchip({1}, {1}, {1})[0]));
}

TEST(Pchip, MatrixFormRunsEveryColumn) {
    array<double, 2> Y;
    Y.set_size(4, 2);
    // Stored column-major, the columns are {0, 1, 0, 2} and {5, 4, 4, 1}. Each must match a
    // single-vector call on that column.
    const double values[] = {0, 1, 0, 2, 5, 4, 4, 1};
    std::copy(values, values + 8, Y.data());
    array<double, 2> Yq;
    const std::vector<double> xq = {-0.5, 0.3, 1.7, 3.2};
    interp1(column({0, 1, 2, 3}), Y, column(xq), Yq);
    ASSERT_EQ(Yq.size(0), 4);
    ASSERT_EQ(Yq.size(1), 2);
    const std::vector<double> first = pchip({0, 1, 2, 3}, {0, 1, 0, 2}, xq);
    const std::vector<double> second = pchip({0, 1, 2, 3}, {5, 4, 4, 1}, xq);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Yq(i, 0), first[i]);
        EXPECT_EQ(Yq(i, 1), second[i]);
    }
}

TEST(BBsearch, IntervalOfAQuery) {
    const array<double, 1> x = column({1, 2, 4, 8, 16});
    struct Case {
        double q;
        int k;
    };
    // The result k is the 1-based interval with x[k] <= q < x[k + 1], clamped to 1..n-1. So 8
    // gives 4, and 16 and 99 stay in the last interval, 4.
    const Case cases[] = {{0, 1}, {1, 1}, {1.5, 1}, {2, 2}, {7.9, 3}, {8, 4}, {16, 4}, {99, 4}};
    for (const Case& c : cases) EXPECT_EQ(numeric::coder::internal::b_bsearch(x, c.q), c.k) << c.q;
}

TEST(Interp1Linear, InsideOnlyAndExactEnds) {
    // yq starts filled with -7 to show that a query outside [0, 10], here 10.5, is left untouched.
    // The ends map exactly to 10 and 20, 2.5 gives 10 + 2.5 = 12.5, and a NaN query gives NaN.
    array<double, 1> yq = column({-7, -7, -7, -7, -7});
    interp1Linear(column({10, 20}), column({2.5, 10.5, 0, 10, kNaN}), yq, column({0, 10}));
    EXPECT_EQ(yq[0], 12.5);
    EXPECT_EQ(yq[1], -7.0);
    EXPECT_EQ(yq[2], 10.0);
    EXPECT_EQ(yq[3], 20.0);
    EXPECT_TRUE(std::isnan(yq[4]));
}

}  // namespace
