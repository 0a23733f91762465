#include "func/quoted_text.h"

#include <string>

#include <gtest/gtest.h>

TEST(QuotedText, QuotesEscapesAndCuts) {
    EXPECT_EQ(quoted_text(""), "''");
    EXPECT_EQ(quoted_text("fd 2'0"), "'fd 2'0'");
    EXPECT_EQ(quoted_text(std::string("a\n\r\0\x7F\xE9", 6)), "'a\\x0A\\x0D\\x00\\x7F\\xE9'");
    EXPECT_EQ(quoted_text(std::string(40, 'x')), "'" + std::string(40, 'x') + "'");
    EXPECT_EQ(quoted_text(std::string(41, 'x')), "'" + std::string(40, 'x') + "'...");
}
