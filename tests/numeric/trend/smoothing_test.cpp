/*
 * Tests the smoothing helpers: the trailing moving mean `vmovfun`, the spectral window-width rule
 * in `chooseWindowSize` and `chooseWindowSizeNoSP`, PCHIP gap filling in `fillArray`, the
 * per-sample window bounds of `smoothing_windows`, and `smoothdata` as a whole. The window rule,
 * the window scan and the local quadratic fits are written out independently here and compared
 * sample by sample with the library. `smooth` wraps `smoothdata`, which takes the samples and
 * their times as columns. Some cases pass an empty time column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using numeric::coder::chooseWindowSize;
using numeric::coder::chooseWindowSizeNoSP;
using numeric::coder::smoothdata;
using stats_test::column;
using stats_test::kNaN;
using stats_test::row;
using stats_test::values_of;

// The output has the input's length, and only the first `nOut` entries are filled. Each filled
// entry is the mean of the current sample and up to five before it, and the rest stay 0: `nOut` =
// 2 on three samples gives {1, 1.5, 0}. An `nOut` beyond the length is capped.
std::vector<double> moving_mean(const std::vector<double>& x, std::int32_t nOut) {
    array<double, 2> y;
    numeric::coder::vmovfun(row(x), nOut, y);
    return values_of(y);
}

TEST(Vmovfun, TrailingMeanOfUpToSixSamples) {
    // The last entry averages the six samples 2 through 7: 27 / 6 = 4.5.
    EXPECT_EQ(moving_mean({1, 2, 3, 4, 5, 6, 7}, 7), (std::vector<double>{1, 1.5, 2, 2.5, 3, 3.5, 4.5}));
    const std::vector<double> with_nan = moving_mean({1, 2, kNaN, 4, 5, 6, 7}, 7);
    EXPECT_EQ(with_nan[1], 1.5);
    // The NaN at index 2 lies inside every later trailing window of six, so all of those means are
    // NaN.
    for (int k = 2; k < 7; ++k) EXPECT_TRUE(std::isnan(with_nan[k]));
    EXPECT_EQ(moving_mean({1, 2, 3}, 2), (std::vector<double>{1, 1.5, 0}));
    EXPECT_EQ(moving_mean({1, 2, 3}, 10), (std::vector<double>{1, 1.5, 2}));
}

// The window rule written out with a direct DFT of length 2n.
double reference_window(const std::vector<double>& s) {
    // The mean is removed first. Only bins 0 to n − 1 of the 2n-point transform are summed, which
    // is the series zero-padded to twice its length.
    const std::size_t n = s.size();
    double mean = 0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(n);
    std::vector<double> power(n);
    double total = 0;
    for (std::size_t q = 0; q < n; ++q) {
        std::complex<double> f = 0;
        for (std::size_t j = 0; j < n; ++j) {
            f += (s[j] - mean) * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(j * q) / (2.0 * n));
        }
        power[q] = std::norm(f);
        total += power[q];
    }
    double cumulative = 0;
    for (std::size_t q = 0; q < n; ++q) {
        // For a constant series the total is 0, so every share is 0/0 = NaN. No comparison
        // succeeds and the loop falls through to return 1.
        cumulative += power[q] / total;
        if (cumulative > 0.75) {
            // The width comes from the first bin where the cumulative power share passes 0.75; bin
            // 0 counts as 1 so the division is defined.
            const double v = 0.88588 * static_cast<double>(n) / static_cast<double>(q > 1 ? q : 1);
            return std::ceil(std::sqrt(1 + v * v));
        }
    }
    return 1;
}

TEST(WindowSize, SinesAgainstADirectDft) {
    const struct {
        double period;
        double samples;
    } cases[] = {{10, 5}, {20, 9}, {40, 18}};
    for (const auto& c : cases) {
        std::vector<double> s(200);
        for (int i = 0; i < 200; ++i) s[i] = std::sin(2 * std::numbers::pi * i / c.period);
        EXPECT_EQ(reference_window(s), c.samples);
        EXPECT_EQ(chooseWindowSizeNoSP(column(s)), c.samples) << c.period;
        // Evenly spaced times scale the width by the step.
        std::vector<double> t(200);
        for (int i = 0; i < 200; ++i) t[i] = 0.5 * i;
        // A time step of 0.5 halves each width, so 9 samples become 4.5 time units.
        EXPECT_EQ(chooseWindowSize(column(s), column(t)), 0.5 * c.samples);
    }
}

TEST(WindowSize, ThreeSamplesAndConstants) {
    // Three samples one time unit apart give a width of 2 time units.
    EXPECT_EQ(chooseWindowSize(column({1, 2, 3}), column({0, 1, 2})), 2.0);
    EXPECT_EQ(chooseWindowSizeNoSP(column({4, 4, 4, 4})), 1.0);
    // All-NaN and single-sample inputs fall back to a width of 1, like the constant series.
    EXPECT_EQ(chooseWindowSizeNoSP(column({kNaN, kNaN})), 1.0);
    EXPECT_EQ(chooseWindowSize(column({7}), column({})), 1.0);
    // Equal first and last times: a zero width, clamped to the smallest
    // normal double.
    EXPECT_EQ(chooseWindowSize(column({1, 2, 3}), column({5, 5, 5})), 2.2250738585072014e-308);
}

TEST(WindowSize, StepsDifferingInTheLastBitTakeTheResamplingBranch) {
    std::vector<double> t = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<double> x = {1, 3, 2, 5, 4, 6, 5, 8};
    // Steps of exactly 1 give a whole number of samples.
    const double even = chooseWindowSize(column(x), column(t));
    EXPECT_EQ(even, std::floor(even));
    // Moving the last time by one ulp makes the steps unequal, which the test expects to route
    // through resampling.
    t.back() = std::nextafter(7.0, 8.0);
    const double resampled = chooseWindowSize(column(x), column(t));
    // The mean spacing (7 + ulp) / 7 times a whole number of samples.
    EXPECT_NE(resampled, std::floor(resampled));
    // The resampled width still agrees with the even one to about 1e-12, relative.
    EXPECT_NEAR(resampled, even, 1e-12 * even);
}

TEST(FillArray, MissingSamplesFromTheShapePreservingCubic) {
    array<double, 2> Y;
    // The NaNs at both ends are extrapolated, as well as the interior one.
    numeric::coder::fillArray(column({kNaN, 1, kNaN, 3, kNaN}), Y);
    // PCHIP through (2, 1) and (4, 3) is the line y = x - 1, also outside.
    EXPECT_EQ(values_of(Y), (std::vector<double>{0, 1, 2, 3, 4}));
    // With times 0, 5 and 20, the two known points span (0, 10) to (20, 30), so time 5 gives 10 +
    // 20·5/20 = 15.
    numeric::coder::fillArray(column({10, kNaN, 30}), column({0, 5, 20}), Y);
    EXPECT_DOUBLE_EQ(Y[1], 15.0);
    // A single known value cannot define a curve, so the NaNs stay NaN while the known value is
    // kept.
    numeric::coder::fillArray(column({kNaN, 2, kNaN}), Y);
    EXPECT_TRUE(std::isnan(Y[0]));
    EXPECT_EQ(Y[1], 2.0);
}

TEST(SmoothingWindows, ScanOverTenTimes) {
    array<std::int32_t, 1> lo;
    array<std::int32_t, 1> hi;
    // Times are 0 to 9, the width is 4, and the bounds are 1-based. Interior index 3 covers times
    // 1 to 4, bounds 2 to 5, because times must be strictly below 3 + 2. The first three samples
    // share bounds 1 to 4 and the last two share 7 to 10, so the edge windows keep their full
    // width instead of shrinking.
    numeric::coder::smoothing_windows(column({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 4.0, lo, hi);
    EXPECT_EQ(values_of(lo), (std::vector<std::int32_t>{1, 1, 1, 2, 3, 4, 5, 6, 7, 7}));
    EXPECT_EQ(values_of(hi), (std::vector<std::int32_t>{4, 4, 4, 5, 6, 7, 8, 9, 10, 10}));
}

std::vector<double> smooth(const std::vector<double>& x, const std::vector<double>& t) {
    array<double, 2> y;
    smoothdata(column(x), column(t), y);
    // `smoothdata` must return a single column for a single input column.
    EXPECT_EQ(y.size(1), 1);
    return values_of(y);
}

TEST(Smoothdata, EdgeSeries) {
    // Empty input returns empty, and a single sample is returned unchanged.
    EXPECT_TRUE(smooth({}, {}).empty());
    EXPECT_EQ(smooth({4}, {}), (std::vector<double>{4}));
    const std::vector<double> three = smooth({1, 2, 3}, {0, 1, 2});
    // A straight line is reproduced exactly by the local fits.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(three[i], i + 1.0, 1e-14);
}

TEST(Smoothdata, QuadraticsAndConstantsComeBackUnchanged) {
    std::mt19937 gen(29);
    std::uniform_real_distribution<double> step(0.5, 30.0);
    std::vector<double> t(120);
    double s = 0;
    for (double& v : t) v = s += step(gen);
    std::vector<double> quadratic;
    std::vector<double> constant(t.size(), 3.25);
    // Local quadratic fits reproduce a quadratic up to rounding, so the tolerance mixes a relative
    // and an absolute 1e-9.
    for (double v : t) quadratic.push_back(0.002 * v * v - 1.5 * v + 7);
    const std::vector<double> q = smooth(quadratic, t);
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(q[i], quadratic[i], 1e-9 * std::fabs(quadratic[i]) + 1e-9);
    const std::vector<double> c = smooth(constant, t);
    for (double v : c) EXPECT_NEAR(v, 3.25, 1e-13);
}

TEST(Smoothdata, NaNSamplesReceiveTheFitOfTheirWindow) {
    // The NaN at index 2 is replaced by the fit through the rest of its window, which here is the
    // line y = i + 1.
    const std::vector<double> y = smooth({1, 2, kNaN, 4, 5, 6}, {});
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(y[i], i + 1.0, 1e-13);
    // When no window holds a valid sample, the output stays NaN.
    const std::vector<double> missing = smooth({kNaN, kNaN, kNaN}, {});
    for (double v : missing) EXPECT_TRUE(std::isnan(v));
}

// Least-squares quadratic (line, constant) at u = 0 in long double, in the
// variable u = (t - t_k) / w.
long double local_fit(const std::vector<double>& x, const std::vector<double>& t, int k, int lo, int hi, double w) {
    // NaN samples in [`lo`, `hi`] are dropped. The rest are centred on t_k and divided by `w`, so
    // u = 0 is the sample being smoothed.
    std::vector<long double> u;
    std::vector<long double> v;
    for (int j = lo; j <= hi; ++j) {
        if (std::isnan(x[j])) continue;
        u.push_back((static_cast<long double>(t[j]) - t[k]) / w);
        v.push_back(x[j]);
    }
    // Fewer than three valid samples lower the degree: two give a line and one a constant. With
    // none, `M` stays zero and the result is 0/0 = NaN.
    const int c = std::min<int>(static_cast<int>(u.size()), 3);
    long double M[3][4] = {};
    // These are the normal equations: `M[a][b]` sums u^(a+b), and column 3 sums u^a·v.
    for (std::size_t i = 0; i < u.size(); ++i) {
        const long double p[3] = {1, u[i], u[i] * u[i]};
        for (int a = 0; a < c; ++a) {
            for (int b = 0; b < c; ++b) M[a][b] += p[a] * p[b];
            M[a][3] += p[a] * v[i];
        }
    }
    // Gauss-Jordan elimination with partial pivoting clears each column from every other row,
    // leaving the first `c` columns diagonal.
    for (int a = 0; a < c; ++a) {
        int pivot = a;
        for (int r = a + 1; r < c; ++r) {
            if (std::fabs(M[r][a]) > std::fabs(M[pivot][a])) pivot = r;
        }
        std::swap(M[a], M[pivot]);
        for (int r = 0; r < c; ++r) {
            if (r == a) continue;
            const long double f = M[r][a] / M[a][a];
            for (int b = a; b < 4; ++b) M[r][b] -= f * M[a][b];
        }
    }
    // The constant coefficient is the fitted value at u = 0, that is at t_k.
    return M[0][3] / M[0][0];
}

TEST(Smoothdata, AgreesWithLongDoubleLocalFits) {
    std::mt19937 gen(31);
    std::uniform_real_distribution<double> step(1.0, 40.0);
    std::normal_distribution<double> noise(0.0, 0.3);
    const int n = 400;
    std::vector<double> t(n);
    std::vector<double> x(n);
    double s = 0;
    for (int i = 0; i < n; ++i) {
        t[i] = s += step(gen);
        x[i] = std::sin(t[i] / 900.0) + noise(gen);
    }
    // Two NaNs check that missing samples keep their window positions but drop out of the fit.
    x[17] = kNaN;
    x[250] = kNaN;
    // The reference scan needs the width `smoothdata` works with; it is taken from
    // `chooseWindowSize` on the same data.
    const double w = chooseWindowSize(column(x), column(t));
    ASSERT_GT(w, 0.0);
    const std::vector<double> y = smooth(x, t);
    // The window scan written from its rules, the lower bound searched anew
    // for every sample.
    int lo = 0;
    int hi = 0;
    for (int k = 0; k < n; ++k) {
        // Once the upper bound reaches the last sample, both bounds stay frozen for all remaining
        // samples.
        if (hi != n - 1) {
            double r = t[k];
            int first = 0;
            while (first < k && t[first] < r - w / 2) ++first;
            // `lo` is the first sample whose time is at least t_k − w/2.
            lo = first;
            int j = -1;
            // For the first sample, the upper bound grows from r, the last time within w/2 of
            // t[0], so the first window spans a full width. If every time lies within w/2, `j` is
            // n − 1.
            if (k == 0) {
                j = n - 1;
                for (int p = 1; p < n; ++p) {
                    if (t[p] - w / 2 > t[0]) {
                        r = t[p - 1];
                        j = p - 1;
                        break;
                    }
                }
            } else if (lo > 0) {
                // The upper bound follows sample k only once the lower bound has left sample 0;
                // until then it stays where k = 0 set it.
                j = k;
            }
            if (j >= 0) {
                // `hi` never moves back. It grows while the next time is strictly below r + w/2.
                hi = std::max(hi, j);
                while (hi < n - 1 && t[hi + 1] < r + w / 2) ++hi;
            }
        }
        const long double expected = local_fit(x, t, k, lo, hi, w);
        // The check uses an absolute tolerance of 1e-10 against the long double fit.
        ASSERT_NEAR(y[k], static_cast<double>(expected), 1e-10) << "k = " << k;
    }
}

}  // namespace
