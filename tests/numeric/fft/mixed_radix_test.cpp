// The mixed-radix transform against the direct sums (long double, exact
// angle reduction): the forward real transform of every length up to 70 and
// of lengths built of each radix it takes, of odd primes beyond them and of
// large prime factors (Bluestein's path); cut and zero-extended inputs; the
// inverse and the analytic signal; the empty and unusable inputs of the
// default routines.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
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

namespace {

// As for the default transform: a few units of rounding per level of the
// transform, the Bluestein path's convolution up to four times as long.
long double tolerance(int n) { return 4 * std::numeric_limits<double>::epsilon() * (std::log2(4.0L * n) + 1); }

std::vector<int> checked_lengths() {
    std::vector<int> lengths(70);
    std::iota(lengths.begin(), lengths.end(), 1);
    // Powers and products of every radix, odd primes up to 31 and their
    // products, primes above 31 alone and beside smooth factors (626 =
    // 2 * 313, the factor of the 73,242-sample records), two of them (1517 =
    // 37 * 41).
    for (int n : {125, 128, 243, 256, 360, 625,  1000, 1001, 1024, 841,  899,
                  961, 37,  97,  211, 626, 1009, 1252, 1878, 2310, 3125, 1517}) {
        lengths.push_back(n);
    }
    return lengths;
}

std::vector<std::complex<long double>> as_long(const std::vector<creal_T>& x) {
    std::vector<std::complex<long double>> out;
    for (const creal_T& v : x) out.emplace_back(v.re, v.im);
    return out;
}

}  // namespace

TEST(MixedRadixFft, AgreesWithTheDirectSumForEveryLength) {
    for (int n : checked_lengths()) {
        const std::vector<double> x = test_signal(n);
        coder::array<creal_T, 1> y;
        numeric::coder::mixed_radix_fft(column(x), y);
        ASSERT_EQ(y.numel(), n);
        EXPECT_LE(relative_error(y, direct_dft(x), l1_norm(x)), tolerance(n)) << "n = " << n;
    }
}

TEST(MixedRadixFft, CutOrZeroExtendedToTheRequestedLength) {
    struct Case {
        int samples;
        double n;
    };
    // Even and odd lengths, shorter and longer than the record, an odd
    // record zero-extended to an even length, a fraction truncated.
    for (const Case& c :
         {Case{100, 60.0}, Case{100, 75.0}, Case{45, 160.0}, Case{45, 313.0}, Case{7, 16.7}, Case{1000, 4000.0}}) {
        const std::vector<double> x = test_signal(c.samples);
        const int n = static_cast<int>(c.n);
        std::vector<double> used(static_cast<std::size_t>(n), 0.0);
        for (int i = 0; i < std::min(n, c.samples); ++i) used[i] = x[i];
        coder::array<creal_T, 1> y;
        numeric::coder::mixed_radix_fft(column(x), c.n, y);
        ASSERT_EQ(y.numel(), n);
        EXPECT_LE(relative_error(y, direct_dft(used), l1_norm(used)), tolerance(n)) << c.samples << " to " << n;
    }
}

TEST(MixedRadixFft, InverseAgreesWithTheDirectSum) {
    for (int n : {1, 2, 6, 45, 97, 360, 626, 1001, 2048}) {
        std::vector<creal_T> spectrum(static_cast<std::size_t>(n));
        const std::vector<double> x = test_signal(n);
        for (int k = 0; k < n; ++k) spectrum[k] = {x[k], 0.5 - x[n - 1 - k]};
        fft_test::Spectrum reference = direct_dft(as_long(spectrum), +1);
        long double norm = 0.0L;
        for (auto& v : reference) v /= static_cast<long double>(n);
        for (const creal_T& v : spectrum) norm += std::abs(std::complex<long double>(v.re, v.im));
        coder::array<creal_T, 1> y;
        numeric::coder::mixed_radix_ifft(fft_test::complex_column(spectrum), y);
        ASSERT_EQ(y.numel(), n);
        EXPECT_LE(relative_error(y, reference, norm / n), tolerance(n)) << "n = " << n;
        // In place, the same values.
        coder::array<creal_T, 1> same = fft_test::complex_column(spectrum);
        numeric::coder::mixed_radix_ifft(same, same);
        EXPECT_LE(relative_error(same, reference, norm / n), tolerance(n)) << "n = " << n << " in place";
    }
}

TEST(MixedRadixFft, AnalyticSignalAsTheDefaultOne) {
    for (int n : {1, 2, 3, 10, 97, 360, 1001, 1252}) {
        const std::vector<double> x = test_signal(n);
        coder::array<creal_T, 1> expected;
        numeric::coder::HilbertColumnwise(column(x), expected);
        coder::array<creal_T, 1> y;
        numeric::coder::mixed_radix_hilbert(column(x), y);
        ASSERT_EQ(y.numel(), n);
        long double worst = 0.0L;
        for (int k = 0; k < n; ++k) {
            worst = std::max(worst,
                             std::abs(std::complex<long double>(y[k].re - expected[k].re, y[k].im - expected[k].im)));
            // The real part reproduces the record.
            EXPECT_NEAR(y[k].re, x[k], 1e-12) << "n = " << n << ", sample " << k;
        }
        EXPECT_LE(worst / l1_norm(x), tolerance(n)) << "n = " << n;
    }
}

TEST(MixedRadixFft, EmptyAndUnusableInputsAsTheDefaultRoutines) {
    coder::array<creal_T, 1> y;
    numeric::coder::mixed_radix_fft(column({}), 4.0, y);
    ASSERT_EQ(y.numel(), 4);
    for (const creal_T& v : y) EXPECT_EQ(std::abs(v.re) + std::abs(v.im), 0.0);
    for (double n : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e12}) {
        numeric::coder::mixed_radix_fft(column({1.0, 2.0}), n, y);
        EXPECT_EQ(y.numel(), 0) << "n = " << n;
    }
    numeric::coder::mixed_radix_ifft(fft_test::complex_column({}), y);
    EXPECT_EQ(y.numel(), 0);
    numeric::coder::mixed_radix_hilbert(column({}), y);
    EXPECT_EQ(y.numel(), 0);
}
