/*
 * Tests the window generators. Symmetric hanning drops the zero end points, b_hanning is periodic,
 * and tukeywin called with only a length is rectangular. All four routines must follow the same
 * rule for turning a requested length into a point count. Values are compared with hand-worked
 * small windows and with closed-form cosine formulas.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"

namespace {

using numeric::coder::array;

// Symmetric Hann window of m points, zero at both ends.
double hann_point(int k, int m) {
    const double pi = 3.14159265358979323846;
    // Hann value at point k of an m-point window, spanning k = 0 … m − 1.
    return 0.5 * (1.0 - std::cos(2.0 * pi * k / (m - 1)));
}

// hanning(n) equals the inner n points of an (n + 2)-point Hann window; e.g. n = 3 takes points
// 1…3 of 5: 0.5, 1, 0.5.
TEST(HanningTest, EqualsSymmetricHannOfTwoMorePointsWithoutEndZeros) {
    for (int n : {2, 3, 4, 5, 8, 17, 64, 255, 1000}) {
        array<double, 1> w;
        numeric::coder::hanning(n, w);
        ASSERT_EQ(w.size(0), n);
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(w[j], hann_point(j + 1, n + 2), 1e-15) << "n=" << n << " j=" << j;
            // The halves must be mirror images bit for bit, not merely close.
            EXPECT_EQ(w[j], w[n - 1 - j]) << "mirrored exactly";
        }
        if (n % 2 == 1) {
            EXPECT_EQ(w[n / 2], 1.0);
        }
    }
}

// The tolerance of about one unit in the last place allows only rounding differences.
void expect_window(const array<double, 1>& w, const std::vector<double>& expected) {
    ASSERT_EQ(w.size(0), static_cast<int>(expected.size()));
    for (std::size_t j = 0; j < expected.size(); ++j) {
        EXPECT_NEAR(w[j], expected[j], 2e-16) << "j=" << j;
    }
}

TEST(HanningTest, SmallWindows) {
    array<double, 1> w;
    numeric::coder::hanning(2, w);
    // n = 2 is point 1 of a 4-point window: 0.5·(1 − cos(2π/3)) = 0.75.
    expect_window(w, {0.75, 0.75});
    numeric::coder::hanning(3, w);
    expect_window(w, {0.5, 1.0, 0.5});
    numeric::coder::hanning(4, w);
    expect_window(w, {0.3454915028125263, 0.9045084971874737, 0.9045084971874737, 0.3454915028125263});
}

// A periodic Hann of n points is w[j] = 0.5·(1 − cos(2πj/n)), so the first point is exactly 0 and
// the window has no trailing zero.
TEST(PeriodicHanningTest, OnePeriodSampledAtNPoints) {
    const double pi = 3.14159265358979323846;
    for (int n : {2, 3, 4, 5, 16, 101}) {
        array<double, 1> w;
        numeric::coder::b_hanning(n, w);
        ASSERT_EQ(w.size(0), n);
        EXPECT_EQ(w[0], 0.0);
        for (int j = 1; j < n; ++j) {
            EXPECT_NEAR(w[j], 0.5 * (1.0 - std::cos(2.0 * pi * j / n)), 1e-15) << "n=" << n;
        }
    }
    array<double, 1> w;
    numeric::coder::b_hanning(2, w);
    expect_window(w, {0.0, 1.0});
    numeric::coder::b_hanning(4, w);
    expect_window(w, {0.0, 0.5, 1.0, 0.5});
}

TEST(TukeyWindowTest, RatioZeroIsRectangular) {
    array<double, 1> w;
    // Called with only a length, tukeywin gives all ones.
    numeric::coder::tukeywin(5, w);
    EXPECT_EQ(std::vector<double>(w.begin(), w.end()), std::vector<double>(5, 1.0));
}

// Every window routine shares the length rule: whole counts as given, other
// values rounded half away from zero, unusable counts give no window.
TEST(WindowLengthTest, LengthRuleOfEveryWindow) {
    using Window = void (*)(double, array<double, 1>&);
    const Window windows[] = {numeric::coder::hanning, numeric::coder::b_hanning, numeric::coder::tukeywin,
                              numeric::coder::kaiser};
    struct Case {
        double n;
        int length;
    };
    // 2.5 → 3 and 3.5 → 4 show rounding half away from zero rather than half to even; negative,
    // NaN, infinite and too-large counts all give an empty window.
    const Case cases[] = {{0.0, 0},  {1.0, 1},  {2.4, 2},          {2.5, 3},      {3.5, 4},
                          {-1.0, 0}, {-0.4, 0}, {std::nan(""), 0}, {INFINITY, 0}, {1e12, 0}};
    for (Window window : windows) {
        for (const Case& c : cases) {
            array<double, 1> w;
            w.set_size(7);  // stale contents must not survive
            window(c.n, w);
            EXPECT_EQ(w.size(0), c.length) << "N=" << c.n;
            // A single-point window must be exactly 1.
            if (c.length == 1) {
                EXPECT_EQ(w[0], 1.0);
            }
        }
    }
}

}  // namespace
