#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/numeric.h"

using fft_test::column;
using fft_test::direct_dft;
using fft_test::l1_norm;
using fft_test::relative_error;
using fft_test::test_signal;
using numeric::coder::fft;
using numeric::coder::fft_columns;
using numeric::coder::fft_row;

namespace {

// Rounding error of a transform of length n grows with log2 of the (padded)
// convolution length; 4*eps per level is a generous bound.
long double tolerance(int n) { return 4 * std::numeric_limits<double>::epsilon() * (std::log2(4.0L * n) + 1); }

std::vector<int> checked_lengths() {
    std::vector<int> lengths(70);
    std::iota(lengths.begin(), lengths.end(), 1);
    for (int n : {100, 1000, 1001, 2000, 2048, 4096}) lengths.push_back(n);
    return lengths;
}

void expect_bins(const coder::array<creal_T, 1>& y, const std::vector<creal_T>& expected) {
    ASSERT_EQ(y.numel(), static_cast<int>(expected.size()));
    for (int k = 0; k < y.numel(); ++k) {
        EXPECT_EQ(y[k].re, expected[k].re) << "bin " << k;
        EXPECT_EQ(y[k].im, expected[k].im) << "bin " << k;
    }
}

}  // namespace

TEST(Fft, AgreesWithTheDirectSumForEveryLengthOfBothPaths) {
    for (int n : checked_lengths()) {
        const std::vector<double> x = test_signal(n);
        coder::array<creal_T, 1> y;
        fft(column(x), y);
        ASSERT_EQ(y.numel(), n);
        EXPECT_LE(relative_error(y, direct_dft(x), l1_norm(x)), tolerance(n)) << "n = " << n;
    }
}

TEST(Fft, WorkedValues) {
    coder::array<creal_T, 1> y;
    fft(column({1, 2, 3, 4}), y);
    expect_bins(y, {{10, 0}, {-2, 2}, {-2, 0}, {-2, -2}});

    fft(column({5}), y);
    expect_bins(y, {{5, 0}});

    fft(column({3, -1}), y);
    expect_bins(y, {{2, 0}, {4, 0}});
    EXPECT_FALSE(std::signbit(y[0].im));
    EXPECT_FALSE(std::signbit(y[1].im));

    fft(column({1, 2, 3}), y);
    ASSERT_EQ(y.numel(), 3);
    EXPECT_NEAR(y[0].re, 6, 1e-14);
    EXPECT_NEAR(y[1].re, -1.5, 1e-14);
    EXPECT_NEAR(y[1].im, 0.8660254037844386, 1e-14);
    EXPECT_NEAR(y[2].re, -1.5, 1e-14);
    EXPECT_NEAR(y[2].im, -0.8660254037844386, 1e-14);
}

// Impulse: every bin 1. Constant c: N*c in bin 0, nothing elsewhere. A
// cosine of m whole periods: N/2 in bins m and N - m.
TEST(Fft, ClosedFormsOnBothPaths) {
    for (int n : {8, 64, 7, 12, 97, 1000}) {
        SCOPED_TRACE(n);
        std::vector<double> impulse(n, 0.0);
        impulse[0] = 1.0;
        coder::array<creal_T, 1> y;
        fft(column(impulse), y);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(y[k].re, 1.0, 1e-15) << k;
            EXPECT_NEAR(y[k].im, 0.0, 1e-15) << k;
        }

        fft(column(std::vector<double>(n, 2.5)), y);
        EXPECT_NEAR(y[0].re, 2.5 * n, 1e-12 * n);
        for (int k = 1; k < n; ++k) EXPECT_NEAR(std::hypot(y[k].re, y[k].im), 0.0, 1e-13 * n) << k;

        const int m = n / 3;
        std::vector<double> tone(n);
        for (int j = 0; j < n; ++j) tone[j] = std::cos(2 * M_PI * m * j / n);
        fft(column(tone), y);
        for (int k = 0; k < n; ++k) {
            const double expected = (k == m || k == n - m) ? n / 2.0 : 0.0;
            EXPECT_NEAR(y[k].re, expected, 1e-12 * n) << k;
            EXPECT_NEAR(y[k].im, 0.0, 1e-12 * n) << k;
        }
    }
}

TEST(Fft, ParsevalAndConjugateSymmetry) {
    for (int n : {1024, 1000, 999}) {
        const std::vector<double> x = test_signal(n);
        coder::array<creal_T, 1> y;
        fft(column(x), y);
        long double time_energy = 0.0L;
        long double frequency_energy = 0.0L;
        for (double v : x) time_energy += static_cast<long double>(v) * v;
        for (int k = 0; k < n; ++k)
            frequency_energy +=
                static_cast<long double>(y[k].re) * y[k].re + static_cast<long double>(y[k].im) * y[k].im;
        EXPECT_NEAR(static_cast<double>(frequency_energy / n / time_energy), 1.0, 1e-13) << n;
        for (int k = 1; k < n; ++k) {
            EXPECT_NEAR(y[n - k].re, y[k].re, 1e-12) << n << " bin " << k;
            EXPECT_NEAR(y[n - k].im, -y[k].im, 1e-12) << n << " bin " << k;
        }
    }
}

// A 25 Hz cosine of amplitude A, one second at 2000 Hz: A*N/2 at bin 25.
TEST(Fft, TonePeaksAtItsBinWithHalfTheAmplitudeTimesTheLength) {
    const int n = 2000;
    const double amplitude = 3.0;
    std::vector<double> x(n);
    for (int j = 0; j < n; ++j) x[j] = amplitude * std::cos(2 * M_PI * 25.0 * j / 2000.0);
    coder::array<creal_T, 1> y;
    fft(column(x), y);
    int peak = 0;
    for (int k = 1; k <= n / 2; ++k) {
        if (std::hypot(y[k].re, y[k].im) > std::hypot(y[peak].re, y[peak].im)) peak = k;
    }
    EXPECT_EQ(peak, 25);
    EXPECT_NEAR(std::hypot(y[25].re, y[25].im), amplitude * n / 2, 1e-9);
}

// Samples cut or zero-extended to the requested length; the length is
// truncated toward zero.
TEST(Fft, ToARequestedLength) {
    struct Case {
        std::vector<double> x;
        double n;
        std::vector<double> same_as;
    };
    const Case cases[] = {
        {{1, 2, 3}, 4, {1, 2, 3, 0}},
        {{1, 2, 3, 4, 5}, 4, {1, 2, 3, 4}},
        {{1, 2, 3}, 4.9, {1, 2, 3, 0}},
        {{1, 2, 3}, 1, {1}},
        {{1, 2, 3, 4, 5}, 6, {1, 2, 3, 4, 5, 0}},        // odd samples, even Bluestein length
        {{1, 2, 3, 4, 5, 6, 7}, 6, {1, 2, 3, 4, 5, 6}},  // odd samples past an even length
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{1, 2, 3, 4, 5}, 8, {1, 2, 3, 4, 5, 0, 0, 0}},
        {{1, 2, 3, 4, 5, 6}, 5, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        coder::array<creal_T, 1> y;
        coder::array<creal_T, 1> expected;
        fft(column(c.x), c.n, y);
        fft(column(c.same_as), expected);
        ASSERT_EQ(y.numel(), expected.numel());
        for (int k = 0; k < y.numel(); ++k) {
            EXPECT_EQ(y[k].re, expected[k].re) << k;
            EXPECT_EQ(y[k].im, expected[k].im) << k;
        }
    }
}

// Zero padding to 16 times the length, as the zero-padded spectra use it:
// against the direct sum of the padded signal.
TEST(Fft, ZeroPaddedToSixteenTimesTheLength) {
    for (int samples : {125, 128, 100, 99}) {
        std::vector<double> x = test_signal(samples);
        coder::array<creal_T, 1> y;
        fft(column(x), 16.0 * samples, y);
        std::vector<double> padded = x;
        padded.resize(16 * samples, 0.0);
        EXPECT_LE(relative_error(y, direct_dft(padded), l1_norm(x)), tolerance(16 * samples)) << samples;
    }
}

// A result array a caller keeps between transforms, holding the bins of
// another record, of the same or another length: the bits of a new one, on
// both paths and for the empty record.
TEST(Fft, AResultKeptFromAnotherTransformGivesTheBitsOfANewOne) {
    const std::vector<double> other = test_signal(200);
    for (const double n : {16.0 * 100, 1.0 * 100, 16.0 * 99, 256.0, 7.0}) {
        SCOPED_TRACE(n);
        for (const std::vector<double>& x : {test_signal(100), std::vector<double>{}}) {
            coder::array<creal_T, 1> fresh;
            fft(column(x), n, fresh);
            coder::array<creal_T, 1> kept;
            fft(column(other), n, kept);
            fft(column(x), n, kept);
            ASSERT_EQ(fresh.numel(), kept.numel());
            for (int k = 0; k < fresh.numel(); ++k) {
                ASSERT_TRUE(std::memcmp(&fresh[k], &kept[k], sizeof(creal_T)) == 0) << k;
            }
        }
    }
}

TEST(Fft, RowAndColumnForms) {
    const std::vector<double> a = test_signal(12);
    const std::vector<double> b = {4, -1, 0.5, 7, 2, 2, -3, 1, 0, 0, 9, 5};
    coder::array<creal_T, 1> fa, fb;
    fft(column(a), 20.0, fa);
    fft(column(b), 20.0, fb);

    coder::array<creal_T, 2> y;
    fft_row(fft_test::row(a), 20.0, y);
    ASSERT_EQ(y.size(0), 1);
    ASSERT_EQ(y.size(1), 20);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(y[k].re, fa[k].re);
        EXPECT_EQ(y[k].im, fa[k].im);
    }

    coder::array<double, 2> matrix;
    matrix.set_size(12, 3);
    for (int j = 0; j < 12; ++j) {
        matrix(j, 0) = a[j];
        matrix(j, 1) = b[j];
        matrix(j, 2) = a[j];
    }
    for (double n : {20.0, 24.0, 16.0, 8.0, 1.0}) {
        coder::array<creal_T, 1> ea, eb;
        fft(column(a), n, ea);
        fft(column(b), n, eb);
        fft_columns(matrix, n, y);
        ASSERT_EQ(y.size(0), static_cast<int>(n));
        ASSERT_EQ(y.size(1), 3);
        for (int k = 0; k < static_cast<int>(n); ++k) {
            EXPECT_EQ(y(k, 0).re, ea[k].re) << n;
            EXPECT_EQ(y(k, 0).im, ea[k].im) << n;
            EXPECT_EQ(y(k, 1).re, eb[k].re) << n;
            EXPECT_EQ(y(k, 1).im, eb[k].im) << n;
            EXPECT_EQ(y(k, 2).re, ea[k].re) << n;
            EXPECT_EQ(y(k, 2).im, ea[k].im) << n;
        }
    }
}

TEST(Fft, UnusableInputsGiveEmptyOrZeroResults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const coder::array<double, 1> x = column({1, 2, 3});
    coder::array<creal_T, 1> y;

    fft(coder::array<double, 1>(), y);
    EXPECT_EQ(y.numel(), 0);

    for (double n : {nan, inf, -inf, 0.0, 0.5, -3.0, 536870913.0, 1e300}) {
        y.set_size(5);
        fft(x, n, y);
        EXPECT_EQ(y.numel(), 0) << n;
    }

    fft(coder::array<double, 1>(), 4.0, y);
    ASSERT_EQ(y.numel(), 4);
    for (const creal_T& v : y) {
        EXPECT_EQ(v.re, 0.0);
        EXPECT_EQ(v.im, 0.0);
    }

    coder::array<creal_T, 2> y2;
    fft_row(coder::array<double, 2>(), 3.0, y2);
    EXPECT_EQ(y2.size(0), 1);
    EXPECT_EQ(y2.size(1), 3);
    fft_row(coder::array<double, 2>(), nan, y2);
    EXPECT_EQ(y2.numel(), 0);

    coder::array<double, 2> no_rows;
    no_rows.set_size(0, 4);
    fft_columns(no_rows, 8.0, y2);
    EXPECT_EQ(y2.size(0), 0);
    EXPECT_EQ(y2.size(1), 4);
    coder::array<double, 2> matrix;
    matrix.set_size(3, 2);
    for (double n : {nan, 0.0, -2.0}) {
        fft_columns(matrix, n, y2);
        EXPECT_EQ(y2.numel(), 0) << n;
    }
}

// A column longer than the plan allows is refused before any sample is read
// (the samples are address space only, never touched).
TEST(Fft, ColumnsPastThePlanLimitGiveEmptyResults) {
    const int n = numeric::coder::kMaxTransformLength + 1;
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(double);
    void* memory = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    const coder::array<double, 1> x(static_cast<double*>(memory), n);
    coder::array<creal_T, 1> y;
    y.set_size(3);
    fft(x, y);
    EXPECT_EQ(y.numel(), 0);
    y.set_size(3);
    numeric::coder::HilbertColumnwise(x, y);
    EXPECT_EQ(y.numel(), 0);
    munmap(memory, bytes);
}
