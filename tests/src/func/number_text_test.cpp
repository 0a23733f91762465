#include "func/number_text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <pqxx/pqxx>

namespace {

// The digits of the values' exact binary expansions, rounded to 9 (float)
// and 17 (double) significant digits.
TEST(NumberText, EnoughDigitsToReadTheValueBack) {
    struct FloatCase {
        float value;
        const char* text;
    } floats[] = {
        {0.1f, "0.100000001"},
        {1.0f / 3.0f, "0.333333343"},
        {123456789.0f, "123456792"},
        {1e-7f, "1.00000001e-07"},
        {50.0f, "50"},
        {-2.5f, "-2.5"},
        {-0.0f, "-0"},
        {3.4e38f, "3.39999995e+38"},
        {std::nanf(""), "nan"},
        {-std::numeric_limits<float>::infinity(), "-infinity"},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(number_text(c.value), c.text) << c.text;
    struct DoubleCase {
        double value;
        const char* text;
    } doubles[] = {
        {0.1, "0.10000000000000001"},
        {1.0 / 3.0, "0.33333333333333331"},
        {1e300, "1.0000000000000001e+300"},
        {5e-324, "4.9406564584124654e-324"},
        {12.5, "12.5"},
        {std::numeric_limits<double>::infinity(), "infinity"},
    };
    for (const DoubleCase& c : doubles) EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

// The service wrote its values with the client library's text until now:
// every value keeps its text.
TEST(NumberText, SameAsTheClientLibraryWroteThem) {
    std::mt19937_64 bits(53);
    for (int k = 0; k < 100000; ++k) {
        const uint64_t pattern = bits();
        double d;
        std::memcpy(&d, &pattern, sizeof d);
        const auto low = static_cast<uint32_t>(pattern);
        float f;
        std::memcpy(&f, &low, sizeof f);
        ASSERT_EQ(number_text(d), pqxx::to_string(d)) << pattern;
        ASSERT_EQ(number_text(f), pqxx::to_string(f)) << low;
    }
}

}  // namespace
