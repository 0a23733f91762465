/*
 * Checks the ordering helpers behind a complex maximum. iseq tests exact equality, relop is a
 * strict less-than on complex values, and maximum scans a buffer. Each test runs a table of cases
 * through the internal function and reports the inputs that fail. For maximum, the tests check the
 * value written, its one-based position, the handling of NaN and the result on empty input.
 */
#include "numeric/stats/complex_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "arrays.h"

namespace {

using namespace stats_test;
namespace in = numeric::coder::internal;

TEST(Iseq, ExactForFiniteSameSignInfinities) {
    struct Case {
        double x, y;
        bool expected;
    };
    // Equality is exact: the next double after 1.0 differs from 1.0, signed zeros compare equal,
    // the smallest subnormal is not zero, NaN equals nothing, and infinities are equal only when
    // their signs match.
    const Case cases[] = {
        {1.0, 1.0, true},     {1.0, std::nextafter(1.0, 2.0), false},
        {kInf, kInf, true},   {-kInf, -kInf, true},
        {-kInf, kInf, false}, {kInf, 1.0, false},
        {kNaN, kNaN, false},  {1.0, kNaN, false},
        {0.0, -0.0, true},    {5e-324, 0.0, false},
        {1e300, 1e300, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, in::iseq(c.x, c.y)) << c.x << " vs " << c.y;
    }
}

TEST(Relop, DecisionTable) {
    struct Case {
        creal_T a, b;
        bool expected;
    };
    // Values are ordered by magnitude first, then by atan2 angle when magnitudes are equal. A NaN
    // in a ranks below any non-NaN b, while a NaN in b never ranks a below it. Example: (5,0) and
    // (3,4) both have magnitude 5, and angle 0 is below about 0.927, so the result is true.
    // (-1,-0.0) has angle -pi, so (1,0) does not rank below it.
    const Case cases[] = {
        {{kNaN, 0}, {1, 0}, true},
        {{1, 0}, {kNaN, 0}, false},
        {{kNaN, 0}, {kNaN, 0}, false},
        {{0, kNaN}, {1, 0}, true},
        {{1, 0}, {-1, 0}, true},  // angle pi against 0
        {{-1, 0}, {1, 0}, false},
        {{1, 0}, {-1, -0.0}, false},  // angle -pi
        {{0, -1}, {0, 1}, true},
        {{5, 0}, {3, 4}, true},  // both magnitudes exactly 5
        {{3, 4}, {5, 0}, false},
        {{2, 0}, {1, 0}, false},
        {{1, 0}, {2, 0}, true},
        {{1.5e308, 1.5e308}, {1.7e308, 1.7e308}, true},  // halved, still told apart
        {{1.7e308, 1.7e308}, {1.5e308, 1.5e308}, false},
        {{2, 3}, {2, 3}, false},
        {{0, 0}, {0, 0}, false},
        {{0, 0}, {-0.0, 0}, false},  // equal zeros
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, in::relop(c.a, c.b))
            << "(" << c.a.re << "," << c.a.im << ") < (" << c.b.re << "," << c.b.im << ")";
    }
}

// The order must be irreflexive: relop(v, v) is false for every listed value, including values
// with NaN or infinite parts.
TEST(Relop, NeverRanksAValueAboveItself) {
    const creal_T values[] = {{0, 0}, {1, -1}, {-2, 3}, {kNaN, 1}, {1, kNaN}, {kInf, 0}, {-kInf, -kInf}};
    for (const auto& v : values) EXPECT_FALSE(in::relop(v, v));
}

// One maximum input, with the value it must yield and its one-based position.
struct MaxCase {
    const char* name;
    std::vector<creal_T> x;
    creal_T value;
    std::int32_t at;
};

// Each buffer is filled with one value and then a few entries are overwritten. Expected positions
// are one-based, so x[300] is reported as 301.
TEST(ComplexMaximum, FirstOfEqualNanNeverWins) {
    auto filled = [](int n, creal_T fill) { return std::vector<creal_T>(n, fill); };
    std::vector<MaxCase> cases;
    cases.push_back({"all equal", filled(401, {0.5, 0.5}), {0.5, 0.5}, 1});
    {
        auto x = filled(301, {0.1, 0});
        x[300] = {2, 0};
        cases.push_back({"largest last", x, {2, 0}, 301});
    }
    {
        auto x = filled(401, {0, 0});
        x[0] = {kNaN, 0};
        // The leading NaN is skipped, and the first of the equal zeros, at position 2, wins.
        cases.push_back({"NaN first", x, {0, 0}, 2});
    }
    {
        auto x = filled(1101, {0.1, 0.1});
        x[9] = {5, 0};
        x[19] = {3, 4};
        // (5,0) and (3,4) tie in magnitude. (3,4) has the larger angle, so it wins at position 20
        // even though (5,0) comes first.
        cases.push_back({"larger angle at equal magnitude", x, {3, 4}, 20});
    }
    {
        auto x = filled(2601, {0.1, 0});
        x[2] = {1, 0};
        x[6] = {-1, 0};
        // (-1,0) has angle pi, which is above the angle 0 of (1,0), so position 7 wins.
        cases.push_back({"angle pi", x, {-1, 0}, 7});
    }
    {
        auto x = filled(1601, {0.1, 0});
        x[4] = {3, 0};
        x[5] = {kNaN, 0};
        // A NaN after the maximum does not displace it.
        cases.push_back({"NaN after the maximum", x, {3, 0}, 5});
    }
    for (const auto& c : cases) {
        creal_T ex{};
        std::int32_t at = 0;
        in::maximum(c.x.data(), static_cast<std::int32_t>(c.x.size()), &ex, &at);
        EXPECT_EQ(c.at, at) << c.name;
        EXPECT_EQ(c.value.re, ex.re) << c.name;
        EXPECT_EQ(c.value.im, ex.im) << c.name;
    }

    // When every entry has a NaN part, position 1 is reported together with its own value, whose
    // imaginary part is 2.
    std::vector<creal_T> all_nan(5401, creal_T{1, kNaN});
    all_nan[0] = {kNaN, 2};
    creal_T ex{};
    std::int32_t at = 0;
    in::maximum(all_nan.data(), 5401, &ex, &at);
    EXPECT_EQ(1, at);
    EXPECT_EQ(2, ex.im);

    in::maximum(nullptr, 0, &ex, &at);  // reads nothing
    EXPECT_EQ(0, at);
    EXPECT_TRUE(std::isnan(ex.re) && std::isnan(ex.im));
}

}  // namespace
