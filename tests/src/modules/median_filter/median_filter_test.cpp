#include "modules/median_filter/median_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Reference: sort the trailing window of up to ten samples; NaN when it
// holds one; the middle value, or of two middle values a and b on the same
// side of zero with a finite a + (b - a) / 2, else (a + b) / 2.
std::vector<double> trailing_median(const std::vector<double>& x) {
    std::vector<double> y;
    for (std::size_t k = 0; k < x.size(); ++k) {
        std::vector<double> window(x.begin() + static_cast<std::ptrdiff_t>(k >= 9 ? k - 9 : 0),
                                   x.begin() + static_cast<std::ptrdiff_t>(k + 1));
        if (std::any_of(window.begin(), window.end(), [](double v) { return std::isnan(v); })) {
            y.push_back(nan);
            continue;
        }
        std::sort(window.begin(), window.end());
        const std::size_t c = window.size();
        if (c % 2 != 0) {
            y.push_back(window[c / 2]);
            continue;
        }
        const double a = window[c / 2 - 1];
        const double b = window[c / 2];
        y.push_back((a < 0) == (b < 0) && std::isfinite(a) ? a + (b - a) / 2 : (a + b) / 2);
    }
    return y;
}

std::vector<double> filtered(const std::vector<double>& x) {
    coder::array<double, 2> in;
    in.set_size(1, static_cast<int>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) in[static_cast<int>(i)] = x[i];
    coder::array<double, 2> out;
    median_filter(in, out);
    EXPECT_EQ(out.size(0), 1);
    return std::vector<double>(out.data(), out.data() + out.numel());
}

// Equal, bit for bit, with NaN equal to NaN.
void expect_same(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << "sample " << i;
        else
            EXPECT_EQ(actual[i], expected[i]) << "sample " << i;
    }
}

TEST(MedianFilter, WorkedExamples) {
    struct Case {
        std::vector<double> x;
        std::vector<double> y;
    };
    const Case cases[] = {
        {{}, {}},
        {{5}, {5}},
        {{3, 1}, {3, 2}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6.5, 7.5}},
        {{1, nan, 3, 4}, {1, nan, nan, nan}},
        {{1e308, 1.7e308}, {1e308, 1.35e308}},
        {{inf, inf}, {inf, inf}},
        {{-inf, inf}, {-inf, nan}},
        {{4, 4, 4}, {4, 4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.size());
        expect_same(filtered(c.x), c.y);
        expect_same(trailing_median(c.x), c.y);  // the reference agrees
    }
}

TEST(MedianFilter, NaNLeavesTheWindowAfterTenSamples) {
    std::vector<double> x{1, nan, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto y = filtered(x);
    EXPECT_TRUE(std::isnan(y[10]));
    EXPECT_EQ(y[11], 7.5);
    expect_same(y, trailing_median(x));
}

TEST(MedianFilter, MatchesTheReferenceOnLongRows) {
    // Small integers give many ties; NaN and infinities pass in and out of
    // the window; the last row is longer than 32,767 samples.
    struct Case {
        int length;
        int modulus;
        bool specials;
    };
    const Case cases[] = {{500, 3, false}, {1000, 7, true}, {40000, 5, true}, {9, 4, false}, {10, 4, true}};
    for (const auto& c : cases) {
        std::vector<double> x;
        unsigned state = 12345u + static_cast<unsigned>(c.length);
        for (int i = 0; i < c.length; ++i) {
            state = state * 1103515245u + 12345u;
            const int draw = static_cast<int>((state >> 16) % static_cast<unsigned>(c.modulus + 3));
            if (c.specials && draw == c.modulus)
                x.push_back(i % 50 == 0 ? nan : inf);
            else if (c.specials && draw == c.modulus + 1)
                x.push_back(-inf);
            else
                x.push_back(static_cast<double>(draw % c.modulus) - 2.0);
        }
        SCOPED_TRACE(c.length);
        expect_same(filtered(x), trailing_median(x));
    }
}

}  // namespace
