/*
 * Checks ifft on complex columns. It covers exact worked values, agreement with the direct long
 * double inverse sum, fft-then-ifft round trips, and in-place calls that match out-of-place ones.
 * It also checks positive zeros from an all-zero spectrum and empty results for an empty input or
 * one longer than kMaxTransformLength.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <complex>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/numeric.h"

using fft_test::column;
using fft_test::complex_column;
using fft_test::test_signal;
using numeric::coder::fft;
using numeric::coder::ifft;

TEST(Ifft, WorkedValues) {
    coder::array<creal_T, 1> y;
    // These values are the transform of {1, 2, 3, 4}: X1 = 1 - 2j - 3 + 4j = -2 + 2j and X2 = 1 -
    // 2 + 3 - 4 = -2. The inverse must therefore give 1 to 4 exactly.
    ifft(complex_column({{10, 0}, {-2, 2}, {-2, 0}, {-2, -2}}), y);
    ASSERT_EQ(y.numel(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(y[k].re, k + 1.0);
        EXPECT_EQ(y[k].im, 0.0);
    }
    ifft(complex_column({{4, 0}}), y);
    ASSERT_EQ(y.numel(), 1);
    EXPECT_EQ(y[0].re, 4.0);
    EXPECT_EQ(y[0].im, 0.0);
}

// Against the direct inverse sum (1/N) sum_k X[k] exp(+2*pi*i*j*k/N) of a
// complex spectrum that is not conjugate-symmetric.
TEST(Ifft, AgreesWithTheDirectInverseSum) {
    for (int n : {2, 3, 8, 10, 15, 64, 100, 1001, 1024}) {
        std::vector<creal_T> x(n);
        std::vector<std::complex<long double>> reference_input(n);
        long double l1 = 0.0L;
        for (int k = 0; k < n; ++k) {
            x[k] = {std::cos(0.7 * k) + 0.1 * k, std::sin(1.3 * k * k / n) - 0.5};
            reference_input[k] = {x[k].re, x[k].im};
            l1 += std::abs(reference_input[k]);
        }
        // The sign +1 sum is divided by n below, and the worst error is judged against l1 / n, the
        // mean modulus of the spectrum.
        const fft_test::Spectrum reference = fft_test::direct_dft(reference_input, +1);
        coder::array<creal_T, 1> y;
        ifft(complex_column(x), y);
        ASSERT_EQ(y.numel(), n);
        long double worst = 0.0L;
        for (int j = 0; j < n; ++j) {
            worst =
                std::max(worst, std::abs(std::complex<long double>(y[j].re, y[j].im) - reference[j] / (long double)n));
        }
        EXPECT_LE(worst / (l1 / n), 1e-14L) << "n = " << n;
    }
}

TEST(Ifft, RoundTripReturnsTheSamples) {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 16, 18, 100, 999, 1000, 2048}) {
        const std::vector<double> x = test_signal(n);
        coder::array<creal_T, 1> spectrum, back;
        fft(column(x), spectrum);
        ifft(spectrum, back);
        ASSERT_EQ(back.numel(), n);
        for (int j = 0; j < n; ++j) {
            // The test signal stays within about 2.05 in magnitude, so an absolute 1e-14 is a few
            // units in the last place.
            EXPECT_NEAR(back[j].re, x[j], 1e-14) << n << " sample " << j;
            EXPECT_NEAR(back[j].im, 0.0, 1e-14) << n << " sample " << j;
        }
    }
}

TEST(Ifft, InPlaceGivesTheSameAsIntoAnotherArray) {
    for (int n : {8, 12, 15}) {
        coder::array<creal_T, 1> spectrum;
        fft(column(test_signal(n)), spectrum);
        coder::array<creal_T, 1> expected;
        ifft(spectrum, expected);
        ifft(spectrum, spectrum);
        ASSERT_EQ(spectrum.numel(), n);
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(spectrum[j].re, expected[j].re) << n;
            EXPECT_EQ(spectrum[j].im, expected[j].im) << n;
        }
    }
}

// On the Bluestein path a part that is exactly zero before the division by
// N comes out as +0.0, never -0.0.
TEST(Ifft, ExactZerosComeOutPositive) {
    for (int n : {3, 5, 6, 12}) {
        coder::array<creal_T, 1> y;
        ifft(complex_column(std::vector<creal_T>(n, creal_T{0.0, 0.0})), y);
        ASSERT_EQ(y.numel(), n);
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(y[j].im, 0.0);
            EXPECT_FALSE(std::signbit(y[j].im)) << n << " sample " << j;
        }
    }
}

TEST(Ifft, UnusableInputsGiveAnEmptyResult) {
    coder::array<creal_T, 1> y;
    y.set_size(2);
    // y is sized 2 first, so an empty result shows that it was resized.
    ifft(coder::array<creal_T, 1>(), y);
    EXPECT_EQ(y.numel(), 0);

    const int n = numeric::coder::kMaxTransformLength + 1;
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(creal_T);
    // Read-only anonymous pages mapped without reserved backing let an array one element past
    // kMaxTransformLength be formed without committing memory; any write to them would fault.
    void* memory = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    y.set_size(2);
    // The array borrows the mapping rather than owning it, and ifft must refuse the length and
    // leave y empty.
    ifft(coder::array<creal_T, 1>(static_cast<creal_T*>(memory), n), y);
    EXPECT_EQ(y.numel(), 0);
    munmap(memory, bytes);
}
