/*
 * Tests the keyword parsing behind the spectral options. psdoptions reads a three-letter keyword,
 * case-insensitively. It fills a periodogram_options_T with the range, centerdc and reassign flags
 * and passes nfft and Fs through, and on rejection it still writes the defaults. The lower-level
 * get_match and i_strcmp helpers are checked on their own as well.
 */
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "numeric/numeric.h"

namespace {

using numeric::coder::periodogram_options_T;

// Only the first three characters reach the parser, so longer keywords are cut to their prefix.
std::array<char, 3> text(const char* s) { return {s[0], s[1], s[2]}; }

// Both "onesided" and "twosided" are exactly 8 characters, so the range field is read as 8 chars
// with no terminator.
std::string range_of(const periodogram_options_T& o) { return std::string(o.range, 8); }

TEST(PsdOptionsTest, AcceptedKeywords) {
    struct Case {
        const char* keyword;
        const char* range;
        unsigned char centerdc;
    };
    // Matching ignores case; "one" and "hal" select onesided, "two" and "who" select twosided, and
    // "cen" also sets centerdc.
    const Case cases[] = {
        {"psd", "onesided", 0}, {"PSD", "onesided", 0}, {"Psd", "onesided", 0}, {"one", "onesided", 0},
        {"hal", "onesided", 0}, {"two", "twosided", 0}, {"who", "twosided", 0}, {"WHO", "twosided", 0},
        {"cen", "onesided", 1}, {"pow", "onesided", 0}, {"rea", "onesided", 0}, {"mea", "onesided", 0},
        {"max", "onesided", 0}, {"min", "onesided", 0}, {"mim", "onesided", 0},
    };
    for (const Case& c : cases) {
        periodogram_options_T o;
        EXPECT_TRUE(numeric::coder::psdoptions(16.0, 500.0, text(c.keyword), o)) << c.keyword;
        EXPECT_EQ(range_of(o), c.range) << c.keyword;
        EXPECT_EQ(o.centerdc, c.centerdc) << c.keyword;
        EXPECT_EQ(o.reassign, 0) << c.keyword;
        EXPECT_EQ(o.nfft, 16.0);
        EXPECT_EQ(o.Fs, 500.0);
    }
}

TEST(PsdOptionsTest, RejectedKeywordsLeaveTheDefaults) {
    for (const char* keyword : {"ada", "uni", "eig", "cor", "con", "xyz", "ps ", "\xD0sd"}) {
        periodogram_options_T o;
        // Garbage-filled options show that a rejected keyword still overwrites every checked field
        // with its default.
        std::memset(&o, 0x7f, sizeof o);
        EXPECT_FALSE(numeric::coder::psdoptions(8.0, 100.0, text(keyword), o)) << keyword;
        EXPECT_EQ(range_of(o), "onesided") << keyword;
        EXPECT_EQ(o.centerdc, 0);
        EXPECT_EQ(o.reassign, 0);
        EXPECT_EQ(o.nfft, 8.0);
        EXPECT_EQ(o.Fs, 100.0);
    }
}

TEST(PsdOptionsTest, PeriodogramOptionsPassLengthAndRateThrough) {
    // nfft is taken from the second argument and Fs from the third, and a NaN rate is passed
    // through unchanged.
    const periodogram_options_T o = numeric::coder::periodogram_options(1000.0, 64.0, std::nan(""), text("psd"));
    EXPECT_EQ(o.nfft, 64.0);
    EXPECT_TRUE(std::isnan(o.Fs));
    EXPECT_EQ(range_of(o), "onesided");
}

TEST(PsdOptionsTest, GetMatch) {
    struct Case {
        const char* text;
        std::string match;
        std::int32_t count;
    };
    const Case cases[] = {
        {"PSD", "psd", 1}, {"psd", "psd", 1}, {"max", "maxhold", 1}, {"Con", "confidencelevel", 1}, {"zzz", "    ", 0},
    };
    for (const Case& c : cases) {
        // 15 chars fit the longest expected match, "confidencelevel".
        char match[15];
        std::int32_t size[2];
        // The return value is the number of matches; the text written to match spans size[1]
        // characters, and no match gives four spaces.
        EXPECT_EQ(numeric::coder::internal::get_match(text(c.text), match, size), c.count) << c.text;
        EXPECT_EQ(size[0], 1);
        EXPECT_EQ(std::string(match, static_cast<std::size_t>(size[1])), c.match) << c.text;
    }
}

TEST(PsdOptionsTest, ExactCaseSensitiveComparison) {
    // Lists the 1-based positions of the set flags among the 19 that i_strcmp returns.
    auto set_flags = [](const char* s) {
        const std::int32_t size[2] = {1, static_cast<std::int32_t>(std::strlen(s))};
        const std::array<bool, 19> flags = numeric::coder::internal::i_strcmp(s, size);
        std::string codes;
        for (int k = 0; k < 19; ++k) {
            if (flags[k]) codes += std::to_string(k + 1) + " ";
        }
        return codes;
    };
    EXPECT_EQ(set_flags("psd"), "12 ");
    EXPECT_EQ(set_flags("onesided"), "2 ");
    EXPECT_EQ(set_flags("confidencelevel"), "15 ");
    // The comparison is exact: a capital letter or a bare prefix matches nothing.
    EXPECT_EQ(set_flags("Psd"), "");
    EXPECT_EQ(set_flags("ps"), "");
}

}  // namespace
