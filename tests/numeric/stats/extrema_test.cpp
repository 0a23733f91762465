/*
 * Checks the real maximum and minimum routines in every calling form: column and row arrays, a
 * pointer with a count, and the value-only overloads. Each case fixes the expected value and its
 * one-based position. NaN entries are skipped, the first of equal extrema wins, an all-NaN input
 * gives NaN at position 1, and empty input gives NaN at position 0.
 */
#include "numeric/stats/extrema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "arrays.h"

namespace {

using namespace stats_test;
namespace in = numeric::coder::internal;

struct ExtremeCase {
    std::vector<double> x;
    double max_value;
    std::int32_t max_at;
    double min_value;
    std::int32_t min_at;
};

// Treats NaN as matching NaN, and otherwise also compares sign bits, so -0.0 and 0.0 count as
// different results.
void expect_value(double expected, double actual) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_EQ(expected, actual);
        EXPECT_EQ(std::signbit(expected), std::signbit(actual));
    }
}

// Every form (column, row, plain array with count, value only) on each case.
TEST(Extrema, NanSkippedFirstOfEqualWinsInEveryForm) {
    // Example: in {NaN, NaN, 3, 7, 7} both NaNs are skipped, the first 7 wins at position 4 and
    // the 3 at position 3. In {-0.0, 0.0} the two zeros compare equal, so both routines keep the
    // first one, -0.0.
    const ExtremeCase cases[] = {
        {{kNaN, kNaN, 3, 7, 7}, 7, 4, 3, 3},
        {{kNaN, kNaN, kNaN}, kNaN, 1, kNaN, 1},
        {{5}, 5, 1, 5, 1},
        {{kNaN, 2}, 2, 2, 2, 2},
        {{2, kNaN}, 2, 1, 2, 1},
        {{kNaN, kNaN}, kNaN, 1, kNaN, 1},
        {{-0.0, 0.0}, -0.0, 1, -0.0, 1},
        {{1, kInf, kInf}, kInf, 2, 1, 1},
        {{-kInf, -kInf}, -kInf, 1, -kInf, 1},
        {{4, 1, kNaN, 9, 1, 9}, 9, 4, 1, 2},
        {{2, 3}, 3, 2, 2, 1},
        {{3, 2}, 3, 1, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.x));
        const auto n = static_cast<std::int32_t>(c.x.size());
        // Runs one form with position and checks it against the case.
        const auto check = [](auto form, double expected_value, std::int32_t expected_at) {
            double value;
            std::int32_t at;
            form(&value, &at);
            expect_value(expected_value, value);
            EXPECT_EQ(expected_at, at);
        };
        // The same values are wrapped once as a column and once as a row, so every form sees
        // identical input.
        const auto col = column(c.x);
        const auto r = row(c.x);
        check([&](double* v, std::int32_t* a) { in::maximum(col, v, a); }, c.max_value, c.max_at);
        check([&](double* v, std::int32_t* a) { in::minimum(col, v, a); }, c.min_value, c.min_at);
        check([&](double* v, std::int32_t* a) { in::maximum(r, v, a); }, c.max_value, c.max_at);
        check([&](double* v, std::int32_t* a) { in::minimum(r, v, a); }, c.min_value, c.min_at);
        check([&](double* v, std::int32_t* a) { in::maximum(c.x.data(), n, v, a); }, c.max_value, c.max_at);
        check([&](double* v, std::int32_t* a) { in::minimum(c.x.data(), n, v, a); }, c.min_value, c.min_at);

        // The value-only overloads are checked for the value alone.
        expect_value(c.max_value, in::maximum(row(c.x)));
        expect_value(c.min_value, in::minimum(row(c.x)));
        expect_value(c.max_value, in::maximum(c.x.data(), n));
        expect_value(c.min_value, in::minimum(c.x.data(), n));
    }
}

TEST(Extrema, FixedSizeForms) {
    // With a leading NaN, both extrema of {NaN, 4, 4} are 4, while six NaNs give NaN for both.
    const double three[3] = {kNaN, 4, 4};
    EXPECT_EQ(4, in::maximum(three, 3));
    EXPECT_EQ(4, in::minimum(three, 3));
    const double six[6] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    EXPECT_TRUE(std::isnan(in::maximum(six, 6)));
    EXPECT_TRUE(std::isnan(in::minimum(six, 6)));
    const double edges[6] = {0.0, 0.1, 0.2, 0.5, 0.6, 1.0};
    EXPECT_EQ(1.0, in::maximum(edges, 6));
    EXPECT_EQ(0.0, in::minimum(edges, 6));
}

TEST(Extrema, EmptyInputReadsNothingAndGivesNanAtZero) {
    double value = 1;
    std::int32_t at = 1;
    in::maximum(column({}), &value, &at);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(0, at);
    in::minimum(row({}), &value, &at);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(0, at);
    EXPECT_TRUE(std::isnan(in::maximum(row({}))));
    // A negative count is handled like zero and gives position 0, and the null pointer is not
    // dereferenced.
    in::maximum(static_cast<const double*>(nullptr), -3, &value, &at);
    EXPECT_EQ(0, at);

    // An array with zero rows but five columns still counts as empty input.
    coder::array<double, 2> no_rows;
    no_rows.set_size(0, 5);  // a row length of 5 but no elements
    EXPECT_TRUE(std::isnan(in::minimum(no_rows)));
}

}  // namespace
