// Program values as statement parameters: the texts the server reads them
// from, NULL where a value is missing, and arrays whose elements cannot
// break out of their quotes.
#include "storage/statement_parameters.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using storage::Parameter;

TEST(StatementParameters, RealsAreTheirOwnTypesTextOrNull) {
    const struct {
        const char* what;
        Parameter parameter;
        Parameter expected;
    } cases[] = {
        {"float", storage::real(2.5f), "2.5"},
        {"float with its own digits", storage::real(0.1f), "0.100000001"},
        {"double", storage::real(0.1), "0.10000000000000001"},
        {"large float", storage::real(1e20f), "1.00000002e+20"},
        {"negative zero", storage::real(-0.0f), "0"},
        {"NaN", storage::real(std::nanf("")), std::nullopt},
        {"infinity", storage::real(-std::numeric_limits<double>::infinity()), std::nullopt},
        {"id", storage::id_or_null(7), "7"},
        {"no id", storage::id_or_null(0), std::nullopt},
        {"no text", storage::text_or_null(""), std::nullopt},
        {"flag", storage::flag(false), "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.parameter, c.expected) << c.what;
}

TEST(StatementParameters, ArraysQuoteTextsAndKeepNulls) {
    EXPECT_EQ(storage::real_array(std::vector<float>{1.5f, NAN, -0.0f}), "{1.5,NULL,0}");
    EXPECT_EQ(storage::integer_array({7, -9}), "{7,-9}");
    EXPECT_EQ(storage::integer_array({}), "{}");
    EXPECT_EQ(storage::text_array({"a", R"(b "c" {d},)", R"(e\f)", "", "NULL"}),
              R"({"a","b \"c\" {d},","e\\f","","NULL"})");
}

}  // namespace
