// The transform pieces as callers that assemble a transform themselves use
// them: plan, tables, then the radix-2 or Bluestein routine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/fft/transform_pieces.h"
#include "numeric/numeric.h"

using fft_test::column;
using fft_test::complex_column;
using fft_test::direct_dft;
using fft_test::l1_norm;
using fft_test::relative_error;
using fft_test::test_signal;
namespace internal = numeric::coder::internal;

namespace {

struct Tables {
    int conv = 0;
    int table = 0;
    coder::array<double, 2> cos, sin, sin_inv;
};

Tables plan(int n, unsigned char radix2) {
    Tables t;
    internal::get_algo_sizes(n, radix2, &t.conv, &t.table);
    internal::generate_twiddle_tables(t.table, radix2, t.cos, t.sin, t.sin_inv);
    return t;
}

std::vector<double> padded(std::vector<double> x, int n) {
    x.resize(n, 0.0);
    return x;
}

}  // namespace

TEST(Radix2Pieces, ComplexTransformForwardInverseAndPadding) {
    const Tables t = plan(4, 1);
    coder::array<double, 2> positive = t.sin;
    for (double& s : positive) s = -s;
    const coder::array<creal_T, 1> x = complex_column({{1, 2}, {-1, 0.5}, {3, -1}, {0, 4}});
    coder::array<creal_T, 1> forward, back;
    internal::r2br_r2dit_trig_impl(x, 4, t.cos, t.sin, forward);
    // Twiddle -i exactly: X[k] = sum x[j] (-i)^(jk).
    const creal_T expected[] = {{3, 5.5}, {-5.5, 4}, {5, -3.5}, {1.5, 2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(forward[k].re, expected[k].re) << k;
        EXPECT_EQ(forward[k].im, expected[k].im) << k;
    }
    internal::b_r2br_r2dit_trig(forward, 4, t.cos, positive, back);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(back[k].re, x[k].re) << k;
        EXPECT_EQ(back[k].im, x[k].im) << k;
    }

    // Three values at four points: the fourth counts as zero; five values
    // at four points: the fifth is ignored.
    coder::array<creal_T, 1> shorter, expected_short;
    internal::r2br_r2dit_trig_impl(complex_column({{1, 2}, {-1, 0.5}, {3, -1}}), 4, t.cos, t.sin, shorter);
    internal::r2br_r2dit_trig_impl(complex_column({{1, 2}, {-1, 0.5}, {3, -1}, {0, 0}}), 4, t.cos, t.sin,
                                   expected_short);
    coder::array<creal_T, 1> longer;
    internal::r2br_r2dit_trig_impl(complex_column({{1, 2}, {-1, 0.5}, {3, -1}, {0, 4}, {9, 9}}), 4, t.cos, t.sin,
                                   longer);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(shorter[k].re, expected_short[k].re);
        EXPECT_EQ(shorter[k].im, expected_short[k].im);
        EXPECT_EQ(longer[k].re, forward[k].re);
        EXPECT_EQ(longer[k].im, forward[k].im);
    }
}

// Real input at n points: [x0 + x2 + x1 + x3, (x0 - x2) - i(x1 - x3), ...].
TEST(Radix2Pieces, RealTransformOfSmallLengths) {
    const Tables t4 = plan(4, 1);
    coder::array<creal_T, 1> y;
    internal::r2br_r2dit_trig(column({1, 5, -2, 0.25}), 4, t4.cos, t4.sin, y);
    const creal_T expected[] = {{4.25, 0}, {3, -4.75}, {-6.25, 0}, {3, 4.75}};
    ASSERT_EQ(y.numel(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(y[k].re, expected[k].re) << k;
        EXPECT_EQ(y[k].im, expected[k].im) << k;
    }

    const Tables t1 = plan(1, 1);
    internal::r2br_r2dit_trig(column({7, 8, 9}), 1, t1.cos, t1.sin, y);
    ASSERT_EQ(y.numel(), 1);
    EXPECT_EQ(y[0].re, 7.0);
    EXPECT_EQ(y[0].im, 0.0);
}

// Odd counts shorter than n leave their last sample unpaired; counts past n
// are cut; with the output prepared as the callers do it.
TEST(Radix2Pieces, HalfLengthTransformPacksOddAndLongInputs) {
    for (int samples : {1, 3, 5, 8, 9, 10, 13}) {
        const int n = 8;
        const Tables t = plan(n, 1);
        std::vector<double> x = test_signal(samples);
        coder::array<creal_T, 1> y;
        y.set_size(n);
        for (creal_T& v : y) v = {0.0, 0.0};
        internal::doHalfLengthRadix2(column(x), y, n, t.cos, t.sin);
        x.resize(n, 0.0);
        EXPECT_LE(relative_error(y, direct_dft(x), l1_norm(x)), 1e-15L) << samples;
    }
}

// The real Bluestein form called directly, as the zero-padded spectra do,
// for odd and even lengths (the even ones through the half-length form).
TEST(BluesteinPieces, RealFormAgainstTheDirectSum) {
    struct Case {
        int samples;
        int n;
    };
    for (const Case c : {Case{3, 3}, Case{5, 6}, Case{7, 6}, Case{10, 10}, Case{5, 10}, Case{11, 10}, Case{15, 15},
                         Case{25, 400}, Case{30, 480}, Case{999, 999}, Case{100, 100}}) {
        SCOPED_TRACE(c.n);
        const Tables t = plan(c.n, 0);
        const std::vector<double> x = test_signal(c.samples);
        coder::array<creal_T, 1> y;
        internal::dobluesteinfft(column(x), t.conv, c.n, t.cos, t.sin, t.sin_inv, y);
        ASSERT_EQ(y.numel(), c.n);
        const std::vector<double> signal =
            padded(std::vector<double>(x.begin(), x.begin() + std::min(c.samples, c.n)), c.n);
        EXPECT_LE(relative_error(y, direct_dft(signal), l1_norm(signal)), 1e-15L * 16) << c.samples;
    }
}

// Even lengths: bins 0 and N/2 come out with imaginary part exactly +0.0.
TEST(BluesteinPieces, HalfLengthFormKeepsBinZeroAndNyquistReal) {
    for (int n : {6, 10, 12, 100, 1000}) {
        const Tables t = plan(n, 0);
        coder::array<creal_T, 1> y;
        internal::dobluesteinfft(column(test_signal(n)), t.conv, n, t.cos, t.sin, t.sin_inv, y);
        for (int bin : {0, n / 2}) {
            EXPECT_EQ(y[bin].im, 0.0) << n;
            EXPECT_FALSE(std::signbit(y[bin].im)) << n;
        }
    }
}

TEST(BluesteinPieces, ComplexFormInvertsTheRealForm) {
    for (int n : {3, 5, 6, 10, 15, 18, 100, 999}) {
        const Tables t = plan(n, 0);
        const std::vector<double> x = test_signal(n);
        coder::array<creal_T, 1> spectrum, back;
        internal::dobluesteinfft(column(x), t.conv, n, t.cos, t.sin, t.sin_inv, spectrum);
        internal::dobluesteinfft(spectrum, t.conv, n, t.cos, t.sin, t.sin_inv, back);
        ASSERT_EQ(back.numel(), n);
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(back[j].re, x[j], 1e-14) << n;
            EXPECT_NEAR(back[j].im, 0.0, 1e-14) << n;
        }
    }
}

// Sizes that do not fit together leave the output empty instead of reading
// past a table or an input.
TEST(TransformPieces, MismatchedSizesGiveAnEmptyOutput) {
    const Tables t8 = plan(8, 1);
    const Tables b5 = plan(5, 0);
    const coder::array<double, 1> x = column({1, 2, 3, 4, 5});
    const coder::array<creal_T, 1> cx = complex_column({{1, 0}, {2, 0}});
    coder::array<creal_T, 1> y;
    const auto expect_empty = [&](const char* what) {
        EXPECT_EQ(y.numel(), 0) << what;
        y.set_size(3);
    };
    y.set_size(3);
    internal::r2br_r2dit_trig_impl(cx, 6, t8.cos, t8.sin, y);
    expect_empty("complex radix-2 of a length that is not a power of two");
    internal::r2br_r2dit_trig_impl(cx, 16, t8.cos, t8.sin, y);
    expect_empty("complex radix-2 with tables too short");
    internal::r2br_r2dit_trig(x, 32, t8.cos, t8.sin, y);
    expect_empty("real radix-2 with tables too short");
    internal::doHalfLengthRadix2(x, y, 1, t8.cos, t8.sin);
    expect_empty("half-length radix-2 of one point");
    internal::dobluesteinfft(x, 8, 5, b5.cos, b5.sin, b5.sin_inv, y);
    expect_empty("Bluestein with a convolution shorter than 2N - 1");
    internal::dobluesteinfft(x, 16, 5, t8.cos, t8.sin, t8.sin, y);
    expect_empty("Bluestein with tables of another length");
    internal::dobluesteinfft(cx, 16, 0, b5.cos, b5.sin, b5.sin_inv, y);
    expect_empty("inverse Bluestein of length 0");
    coder::array<creal_T, 1> chirp;
    internal::bluestein_chirp(2, false, chirp);
    internal::doHalfLengthBluestein(x, y, 6, 16, chirp, b5.cos, b5.sin, b5.cos, b5.sin_inv);
    expect_empty("half-length Bluestein with a chirp too short");
}
