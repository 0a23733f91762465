/*
 * Tests the periodogram routine against hand-worked spectra and independent long double DFT sums.
 * Each call takes a column record, a window (empty means rectangular), a transform length nfft and
 * a rate Fs. It writes the power spectral density Pxx and the frequency grid F. The tests cover
 * one-sided doubling, wrapping of records longer than nfft, normalisation by window energy and
 * rate, NaN rates, rejected transform lengths and the two-sided range.
 */
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"
#include "spectral_fixtures.h"

namespace {

using namespace spectral_test;

// A unit impulse has |X| = 1 in every bin; with U = 8 and Fs = 8 each bin is 1/(8·8) = 1/64, and
// inner bins 1…3 are doubled.
TEST(PeriodogramTest, ImpulseSpreadsEvenly) {
    std::vector<double> x(8, 0.0);
    x[0] = 1.0;
    array<double, 2> Pxx;
    array<double, 1> F;
    numeric::coder::periodogram(column(x), column(std::vector<double>(8, 1.0)), 8.0, 8.0, Pxx, F);
    // One-sided with even nfft 8 keeps 8/2 + 1 = 5 bins in a single column.
    EXPECT_EQ(Pxx.size(0), 5);
    EXPECT_EQ(Pxx.size(1), 1);
    EXPECT_EQ(values_of(Pxx), (std::vector<double>{1.0 / 64, 2.0 / 64, 2.0 / 64, 2.0 / 64, 1.0 / 64}));
    EXPECT_EQ(values_of(F), (std::vector<double>{0, 1, 2, 3, 4}));
}

TEST(PeriodogramTest, RecordLongerThanTransformIsWrapped) {
    array<double, 2> Pxx;
    array<double, 1> F;
    // [1 2 3 4 5] wraps to [9 6]: X = [15 3], U = 5, Sxx = [45 1.8]; with
    // two points neither bin is doubled.
    numeric::coder::periodogram(column({1, 2, 3, 4, 5}), column({1, 1, 1, 1, 1}), 2.0, 1.0, Pxx, F);
    EXPECT_EQ(values_of(Pxx), (std::vector<double>{45.0, 1.8}));
    EXPECT_EQ(values_of(F), (std::vector<double>{0.0, 0.5}));
    // Only the rate changes, so every bin is divided by Fs = 4.
    numeric::coder::periodogram(column({1, 2, 3, 4, 5}), column({1, 1, 1, 1, 1}), 2.0, 4.0, Pxx, F);
    EXPECT_EQ(values_of(Pxx), (std::vector<double>{45.0 / 4, 1.8 / 4}));
}

TEST(PeriodogramTest, GridPointsAroundHalfTheRateArePinned) {
    array<double, 1> F;
    array<creal_T, 1> X;
    // F is compared exactly: 0 … 4 for nfft 5 at rate 5, and for nfft 10 at rate 0.3 the half-rate
    // point must be exactly 0.15 and the last point exactly Fs − Fs/nfft.
    numeric::coder::internal::computeDFT(column({1, 0, 0, 0, 0}), 5.0, 5.0, X, F);
    EXPECT_EQ(values_of(F), (std::vector<double>{0, 1, 2, 3, 4}));
    numeric::coder::internal::computeDFT(column(noise(10)), 10.0, 0.3, X, F);
    EXPECT_EQ(F[5], 0.15);
    EXPECT_EQ(F[9], 0.3 - 0.3 / 10);

    array<double, 2> Pxx;
    // Odd nfft 5 gives (5 + 1)/2 = 3 bins and no Nyquist bin, so bins 1 and 2 are both doubled to
    // 2/25.
    numeric::coder::periodogram(column({1, 0, 0, 0, 0}), column({1, 1, 1, 1, 1}), 5.0, 5.0, Pxx, F);
    EXPECT_EQ(values_of(F), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(values_of(Pxx), (std::vector<double>{1.0 / 25, 2.0 / 25, 2.0 / 25}));
}

TEST(PeriodogramTest, SinePowerLandsInItsBinWithOneSidedDoubling) {
    const int n = 200;
    const double fs = 1000.0;
    const double amplitude = 3.0;
    std::vector<double> x(n);
    for (int k = 0; k < n; ++k) {
        // The phase is formed in long double so that the 10 whole cycles land cleanly in one bin:
        // 50 Hz / (1000/200 Hz per bin) = bin 10.
        x[k] = amplitude * std::sin(static_cast<double>(2.0L * kPi * 50.0L * k / fs));
    }
    array<double, 2> Pxx;
    array<double, 1> F;
    numeric::coder::periodogram(column(x), array<double, 1>(), n, fs, Pxx, F);
    ASSERT_EQ(Pxx.size(0), n / 2 + 1);
    const double df = fs / n;
    EXPECT_DOUBLE_EQ(F[10], 50.0);
    // Pxx times the bin width df = 5 Hz is the bin's power; a sine of amplitude 3 carries 3²/2 =
    // 4.5.
    EXPECT_NEAR(Pxx[10] * df, amplitude * amplitude / 2.0, 1e-12);
    for (int k = 0; k < Pxx.size(0); ++k) {
        if (k != 10) {
            EXPECT_LT(Pxx[k] * df, 1e-20) << "bin " << k;
        }
    }
}

// With a rectangular window, summing Pxx·Fs/n over the one-sided bins must give the record's mean
// square; n = 37 checks an odd length without a Nyquist bin.
TEST(PeriodogramTest, ParsevalForTheRectangularWindow) {
    for (int n : {37, 64, 100}) {
        const std::vector<double> x = noise(n);
        long double mean_square = 0.0L;
        for (double v : x) mean_square += static_cast<long double>(v) * v;
        mean_square /= n;
        array<double, 2> Pxx;
        array<double, 1> F;
        const double fs = 250.0;
        numeric::coder::periodogram(column(x), column(std::vector<double>(n, 1.0)), n, fs, Pxx, F);
        long double total = 0.0L;
        for (double p : values_of(Pxx)) total += p * (fs / n);
        EXPECT_NEAR(static_cast<double>(total), static_cast<double>(mean_square), 1e-14) << n;
    }
}

// Direct DFT of the windowed record, one-sided weights and window energy,
// computed independently in long double.
TEST(PeriodogramTest, WindowedAgreesWithDirectDft) {
    for (int n : {30, 31, 32}) {
        const std::vector<double> x = noise(n);
        array<double, 1> w;
        numeric::coder::kaiser(n, w);
        const double fs = 10.0;
        array<double, 2> Pxx;
        array<double, 1> F;
        numeric::coder::periodogram(column(x), w, n, fs, Pxx, F);
        long double energy = 0.0L;
        for (int j = 0; j < n; ++j) energy += static_cast<long double>(w[j]) * w[j];
        // One-sided bin count: 30 → 16, 31 → 16, 32 → 17.
        const int m = n % 2 == 0 ? n / 2 + 1 : (n + 1) / 2;
        ASSERT_EQ(Pxx.size(0), m);
        for (int k = 0; k < m; ++k) {
            std::complex<long double> sum = 0.0L;
            for (int j = 0; j < n; ++j) {
                sum += static_cast<long double>(x[j]) * w[j] * std::polar(1.0L, -2.0L * kPi * j * k / n);
            }
            // DC, and the Nyquist bin of an even n, appear once in the full spectrum; every other
            // bin stands for a mirrored pair and is weighted 2.
            const long double weight = (k == 0 || (n % 2 == 0 && k == n / 2)) ? 1.0L : 2.0L;
            const double expected = static_cast<double>(weight * std::norm(sum) / (energy * fs));
            // The relative tolerance scales with each bin, and the tiny absolute term keeps bins
            // near zero from failing on rounding alone.
            EXPECT_NEAR(Pxx[k], expected, 1e-13 * expected + 1e-25) << "n=" << n << " k=" << k;
            EXPECT_NEAR(F[k], k * fs / n, 1e-14);
        }
    }
}

// A NaN rate gives the normalised grid, identical to Fs = 2π; for nfft 16, bin 8 is 8·2π/16 = π.
TEST(PeriodogramTest, NormalisedFrequencyUsesTwoPi) {
    const std::vector<double> x = noise(16);
    array<double, 2> Pxx;
    array<double, 2> Pxx2pi;
    array<double, 1> F;
    array<double, 1> F2pi;
    numeric::coder::periodogram(column(x), array<double, 1>(), 16.0, std::nan(""), Pxx, F);
    numeric::coder::periodogram(column(x), array<double, 1>(), 16.0, 6.283185307179586, Pxx2pi, F2pi);
    EXPECT_EQ(F[8], 3.141592653589793);
    EXPECT_EQ(values_of(F), values_of(F2pi));
    EXPECT_EQ(values_of(Pxx), values_of(Pxx2pi));
}

// An all-zero window zeroes both the windowed spectrum and the window energy, so every bin is 0/0.
TEST(PeriodogramTest, EmptyWindowIsRectangularAndZeroWindowGivesNaN) {
    const std::vector<double> x = noise(12);
    array<double, 2> empty_window;
    array<double, 2> ones;
    array<double, 1> F;
    numeric::coder::periodogram(column(x), array<double, 1>(), 12.0, 1.0, empty_window, F);
    numeric::coder::periodogram(column(x), column(std::vector<double>(12, 1.0)), 12.0, 1.0, ones, F);
    EXPECT_EQ(values_of(empty_window), values_of(ones));

    array<double, 2> Pxx;
    numeric::coder::periodogram(column(x), column(std::vector<double>(12, 0.0)), 12.0, 1.0, Pxx, F);
    for (double p : values_of(Pxx)) EXPECT_TRUE(std::isnan(p));
}

// Transform lengths that are below 2, fractional, NaN or infinite produce empty outputs.
TEST(PeriodogramTest, TransformLengthsBelowTwoOrNotWholeGiveNothing) {
    for (double nfft : {1.0, 0.0, -4.0, 2.5, std::nan(""), static_cast<double>(INFINITY)}) {
        array<double, 2> Pxx;
        array<double, 1> F;
        // The outputs are presized so that the test sees them being shrunk to empty, not just left
        // empty.
        Pxx.set_size(3, 1);
        F.set_size(3);
        numeric::coder::periodogram(column({1.0}), column({1.0}), nfft, 1.0, Pxx, F);
        EXPECT_EQ(Pxx.numel(), 0) << nfft;
        EXPECT_EQ(F.size(0), 0) << nfft;
    }
}

// A two-sided range keeps all 8 bins, each the undoubled 1/64, on the grid 0 … 7.
TEST(PeriodogramTest, TwoSidedKeepsEveryBinUndoubled) {
    numeric::coder::periodogram_options_T options = numeric::coder::periodogram_options(8, 8, 8, {'t', 'w', 'o'});
    std::vector<double> x(8, 0.0);
    x[0] = 1.0;
    array<double, 2> Pxx;
    array<double, 1> F;
    numeric::coder::periodogram(column(x), array<double, 1>(), options, Pxx, F);
    EXPECT_EQ(values_of(Pxx), std::vector<double>(8, 1.0 / 64));
    EXPECT_EQ(values_of(F), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
