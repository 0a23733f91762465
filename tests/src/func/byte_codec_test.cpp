// The byte texts of the database's binary columns.
#include "func/byte_codec.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(StringToDouble, ReadsMostSignificantDigitFirst) {
    EXPECT_EQ(string_to_double("FFFF", 2), -1.0);
    EXPECT_EQ(string_to_double("FFFF", 1), 65535.0);
    EXPECT_EQ(string_to_double("800000", 4), 8388608.0);
    EXPECT_EQ(string_to_double("3F800000", 7), 1.0);
    EXPECT_TRUE(std::isnan(string_to_double("00", 0)));
}

TEST(ReversedBytes, SwapsBytePairsKeepingEachPairsDigits) {
    EXPECT_EQ(reversed_bytes("\\x0A0B0C", 2, 6), "0C0B0A");
    EXPECT_EQ(reversed_bytes("\\x0A0B0C", 4, 2), "0B");
    EXPECT_EQ(reversed_bytes("\\x0A0B0C", 2, 0), "");
}

}  // namespace
