/*
 * Checks hilbert on rows and HilbertColumnwise on columns. It covers exact analytic signals of
 * short inputs, cosines of whole periods turned into their sines, a constant envelope for a tone,
 * and bit-for-bit agreement of the two forms with real parts that return the samples. It also
 * checks that empty input gives an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/numeric.h"

using fft_test::column;
using fft_test::row;
using fft_test::test_signal;
using numeric::coder::hilbert;
using numeric::coder::HilbertColumnwise;

TEST(Hilbert, WorkedValues) {
    coder::array<creal_T, 2> y;
    // The impulse has spectrum {1, 1, 1, 1}. Keeping bins 0 and 2, doubling bin 1, zeroing bin 3
    // and inverting gives (1 + 2 e^(j pi k / 2) + e^(j pi k)) / 4, that is 1, 0.5j, 0 and -0.5j.
    hilbert(row({1, 0, 0, 0}), y);
    ASSERT_EQ(y.size(0), 1);
    ASSERT_EQ(y.size(1), 4);
    const creal_T expected[] = {{1, 0}, {0, 0.5}, {0, 0}, {0, -0.5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(y[k].re, expected[k].re) << k;
        EXPECT_EQ(y[k].im, expected[k].im) << k;
    }

    // For n = 3 bin 1 is doubled and bin 2 zeroed, so y[1] = (1 + 2 e^(j 2 pi / 3)) / 3 = j
    // sqrt(3) / 3, about 0.57735j.
    hilbert(row({1, 0, 0}), y);
    ASSERT_EQ(y.numel(), 3);
    EXPECT_NEAR(y[0].re, 1.0, 1e-15);
    EXPECT_NEAR(y[0].im, 0.0, 1e-15);
    EXPECT_NEAR(y[1].im, 0.5773502691896258, 1e-15);
    EXPECT_NEAR(y[2].im, -0.5773502691896258, 1e-15);

    hilbert(row({-2.5}), y);
    ASSERT_EQ(y.numel(), 1);
    EXPECT_EQ(y[0].re, -2.5);
    EXPECT_EQ(y[0].im, 0.0);

    // Two samples have only the 0 and Nyquist bins, and both are kept, so the output is the input
    // with zero imaginary parts.
    hilbert(row({3, 1}), y);
    ASSERT_EQ(y.numel(), 2);
    EXPECT_EQ(y[0].re, 3.0);
    EXPECT_EQ(y[1].re, 1.0);
    EXPECT_EQ(y[0].im, 0.0);
    EXPECT_EQ(y[1].im, 0.0);
}

// A cosine of whole periods becomes the complex exponential: its sine as the
// imaginary part, modulus A everywhere; the real part is the input.
TEST(Hilbert, CosineGivesItsSine) {
    struct Case {
        int n;
        int periods;
        double phase;
    };
    for (const Case& c : {Case{8, 1, 0.0}, Case{64, 5, 0.3}, Case{7, 2, 1.0}, Case{10, 3, -0.4}, Case{1001, 40, 2.0},
                          Case{1000, 123, 0.0}}) {
        SCOPED_TRACE(c.n);
        const long double amplitude = 1.7L;
        const long double two_pi = 6.283185307179586476925286766559L;
        std::vector<double> x(c.n);
        std::vector<double> sine(c.n);
        for (int j = 0; j < c.n; ++j) {
            // Reducing periods * j modulo n keeps the angle below 2 pi before the phase is added,
            // so the long double reference stays accurate even for 1001 samples.
            const long double angle = two_pi * ((c.periods * j) % c.n) / c.n + c.phase;
            x[j] = static_cast<double>(amplitude * std::cos(angle));
            sine[j] = static_cast<double>(amplitude * std::sin(angle));
        }
        coder::array<creal_T, 2> y;
        hilbert(row(x), y);
        ASSERT_EQ(y.numel(), c.n);
        for (int j = 0; j < c.n; ++j) {
            EXPECT_NEAR(y[j].re, x[j], 1e-14) << j;
            EXPECT_NEAR(y[j].im, sine[j], 1e-14) << j;
        }
    }
}

// A 25 Hz tone of amplitude A at 2000 Hz: the envelope is A at every sample.
TEST(Hilbert, EnvelopeOfAToneIsItsAmplitude) {
    const double amplitude = 0.8;
    std::vector<double> x(2000);
    // 2000 samples at 2000 Hz hold exactly 25 periods, so the tone is periodic over the whole
    // record.
    for (int j = 0; j < 2000; ++j) x[j] = amplitude * std::cos(2 * M_PI * 25.0 * j / 2000.0);
    coder::array<creal_T, 2> y;
    hilbert(row(x), y);
    for (int j = 0; j < 2000; ++j) EXPECT_NEAR(std::hypot(y[j].re, y[j].im), amplitude, 1e-13) << j;
}

TEST(Hilbert, RealPartReproducesTheSamplesAndBothFormsAgreeToTheBit) {
    for (int n = 1; n <= 70; ++n) {
        const std::vector<double> x = test_signal(n);
        coder::array<creal_T, 2> y;
        coder::array<creal_T, 1> yc;
        hilbert(row(x), y);
        HilbertColumnwise(column(x), yc);
        ASSERT_EQ(y.numel(), n);
        ASSERT_EQ(yc.numel(), n);
        EXPECT_EQ(std::memcmp(y.data(), yc.data(), sizeof(creal_T) * n), 0) << n;
        for (int j = 0; j < n; ++j) EXPECT_NEAR(y[j].re, x[j], 1e-14) << n << " sample " << j;
    }
}

TEST(Hilbert, EmptyInputGivesAnEmptyRow) {
    coder::array<creal_T, 2> y;
    hilbert(coder::array<double, 2>(), y);
    EXPECT_EQ(y.size(0), 1);
    EXPECT_EQ(y.size(1), 0);
    coder::array<double, 2> no_rows;
    no_rows.set_size(0, 5);
    hilbert(no_rows, y);
    EXPECT_EQ(y.numel(), 0);
    coder::array<creal_T, 1> yc;
    yc.set_size(3);
    // yc is sized 3 first, so an empty result shows that it was resized.
    HilbertColumnwise(coder::array<double, 1>(), yc);
    EXPECT_EQ(yc.numel(), 0);
}
