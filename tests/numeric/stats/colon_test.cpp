#include "numeric/stats/colon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "arrays.h"

namespace {

using namespace stats_test;
using numeric::coder::eml_float_colon;

std::vector<double> colon(double a, double d, double b) {
    coder::array<double, 2> y;
    y.set_size(1, 3);  // the routine must resize
    eml_float_colon(a, d, b, y);
    EXPECT_EQ(1, y.size(0));
    return values_of(y);
}

TEST(Colon, WorkedRanges) {
    struct Case {
        double a, d, b;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {0, 0.002, 0.0031, {0, 0.002}},  // provisional end 0.004 lies beyond b
        {5, 0.002, 5, {5}},              // a == b snaps to the end
        {0, 0.002, 0, {0}},              // zero tolerance, one point
        {2, -0.5, 0, {2, 1.5, 1, 0.5, 0}},
        {2.5, 1, 6, {2.5, 3.5, 4.5, 5.5}},
        {1, 0.002, 0.9992, {}},    // b below a beyond the tolerance
        {1, 0.5, 2, {1, 1.5, 2}},  // n = 3: the middle is (a + end) / 2
        {1, 0.25, 1.75, {1, 1.25, 1.5, 1.75}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, colon(c.a, c.d, c.b)) << c.a << ":" << c.d << ":" << c.b;
    }
}

TEST(Colon, FillsFromBothEndsAndSnapsTheEnd) {
    const std::vector<double> y = colon(0, 0.002, 1);
    ASSERT_EQ(501u, y.size());
    EXPECT_EQ(0.0, y.front());
    EXPECT_EQ(1.0, y.back());  // 500 * 0.002 snaps to b
    EXPECT_EQ(0.5, y[250]);    // (0 + 1) / 2.0
    // Lower half counts up from a, upper half down from the end.
    EXPECT_EQ(0.0 + 3.0 * 0.002, y[3]);
    EXPECT_EQ(1.0 - 3.0 * 0.002, y[497]);

    // n = 4: a, a + d, end - d, end.
    const std::vector<double> four = colon(0.1, 0.01, 0.13);
    ASSERT_EQ(4u, four.size());
    EXPECT_EQ(0.1 + 0.01, four[1]);
    EXPECT_EQ(0.13 - 0.01, four[2]);
}

TEST(Colon, TwoPointsRewriteTheStart) {
    const std::vector<double> y = colon(-0.0, 1, 1);
    ASSERT_EQ(2u, y.size());
    EXPECT_EQ(0.0, y[0]);
    EXPECT_FALSE(std::signbit(y[0]));  // -0 + 0 * d
    EXPECT_EQ(1.0, y[1]);
}

TEST(Colon, CountsThatCannotBeHeldGiveAnEmptyRow) {
    const double cases[][3] = {
        {0, 0, 1},                                   // zero step: infinite count
        {kNaN, 1, 3}, {0, 1, kInf}, {0, 1e-300, 1},  // 1e300 points
        {0, 1, 3e9},                                 // beyond the 32-bit count
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(colon(c[0], c[1], c[2]).empty()) << c[0] << ":" << c[1] << ":" << c[2];
    }
}

}  // namespace
