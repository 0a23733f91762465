/*
 * Tests envspectrum, which turns a row record at rate fs into four outputs: an envelope env on
 * times t, and the one-sided amplitude spectrum es of that envelope on frequencies f. An
 * amplitude-modulated carrier must show its modulation as a lone line, at each sampling rate the
 * tests use. A direct DFT of the returned envelope fixes es bin by bin for short lengths. Empty,
 * single-sample, NaN-bordered, all-zero and NaN-holding records fix the edge behaviour.
 */
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"
#include "spectral_fixtures.h"

namespace {

using namespace spectral_test;

struct Envelope {
    array<double, 1> es, f, env, t;
};

// Gathers the four outputs of one envspectrum call so that each test can read them by name.
Envelope run(array<double, 2>& x, double fs) {
    Envelope out;
    numeric::coder::envspectrum(x, fs, out.es, out.f, out.env, out.t);
    return out;
}

// Carrier at 5·fs/16 modulated in amplitude by depth·cos(2π·fm·t).
std::vector<double> am_signal(int n, double fs, double fm, double depth) {
    std::vector<double> x(n);
    // The carrier sits at 5/16 of fs, for example 5000 Hz at 16 kHz, below the Nyquist frequency
    // at 8/16 of fs; the phase is formed in long double before rounding each sample once.
    const long double fc = 5.0L * fs / 16.0L;
    for (int k = 0; k < n; ++k) {
        const long double t = k / static_cast<long double>(fs);
        x[k] = static_cast<double>((1.0L + depth * std::cos(2.0L * kPi * fm * t)) * std::cos(2.0L * kPi * fc * t));
    }
    return x;
}

TEST(EnvspectrumTest, ModulationLineOfAnAmplitudeModulatedCarrier) {
    // fs = 16 kHz, 16384 samples, fm = 62.5 Hz on bin 64, depth 0.3.
    array<double, 2> x = row(am_signal(16384, 16000.0, 62.5, 0.3));
    const Envelope e = run(x, 16000.0);
    // 16384 samples give 16384 / 2 + 1 = 8193 one-sided bins spaced 16000 / 16384 = 0.9765625 Hz,
    // so bin 64 is exactly 62.5 Hz.
    ASSERT_EQ(e.es.size(0), 8193);
    EXPECT_EQ(e.f[64], 62.5);
    EXPECT_NEAR(e.es[64], 0.2997, 5e-5);
    // Bin 0 is checked too, so the envelope's mean of about 1 must not appear at DC.
    for (int k = 0; k < e.es.size(0); ++k) {
        if (k != 64) {
            EXPECT_LT(e.es[k], 4e-4) << "bin " << k;
        }
    }
}

// The sampling rate is a parameter: each module rate finds its own line.
TEST(EnvspectrumTest, EveryModuleRate) {
    for (double fs : {2000.0, 16000.0, 16667.0, 26667.0}) {
        const int n = 4096;
        // Placing fm at 40 fs / n puts it exactly on bin 40, for example 19.53125 Hz at fs 2000,
        // so depth 0.5 reads back as es[40] near 0.5.
        const double fm = 40.0 * fs / n;  // bin 40
        array<double, 2> x = row(am_signal(n, fs, fm, 0.5));
        const Envelope e = run(x, fs);
        EXPECT_DOUBLE_EQ(e.f[1] - e.f[0], fs / n) << fs;
        EXPECT_NEAR(e.es[40], 0.5, 5e-3) << fs;
        // Times start at 0 and step by 1 / fs, so the last of n samples lies at (n - 1) / fs.
        EXPECT_EQ(e.t[n - 1], (n - 1) / fs);
    }
}

// The one-sided spectrum of the envelope, checked by a direct DFT of the
// returned envelope: |X|/N, all bins doubled but DC and the Nyquist bin.
TEST(EnvspectrumTest, OneSidedSpectrumOfTheEnvelope) {
    const double fs = 2000.0;
    for (int n : {2, 3, 4, 5, 7, 8, 33, 64}) {
        std::vector<double> samples(n);
        for (int k = 0; k < n; ++k) samples[k] = std::sin(1.7 * k) + 0.25 * k;
        array<double, 2> x = row(samples);
        const Envelope e = run(x, fs);
        // m is the one-sided length: n = 7 gives 4 bins and n = 8 gives 5.
        const int m = n % 2 == 1 ? (n + 1) / 2 : n / 2 + 1;
        ASSERT_EQ(e.es.size(0), m);
        ASSERT_EQ(e.f.size(0), m);
        ASSERT_EQ(e.env.size(0), n);
        ASSERT_EQ(e.t.size(0), n);
        for (int k = 0; k < m; ++k) {
            std::complex<long double> sum = 0.0L;
            for (int j = 0; j < n; ++j)
                sum += static_cast<long double>(e.env[j]) * std::polar(1.0L, -2.0L * kPi * j * k / n);
            // DC and, for even n, bin n / 2 have no mirror partner, so only they keep the factor
            // 1.
            const bool single = k == 0 || (n % 2 == 0 && k == n / 2);
            const double expected = static_cast<double>((single ? 1.0L : 2.0L) * std::abs(sum) / n);
            EXPECT_NEAR(e.es[k], expected, 1e-14) << "n=" << n << " k=" << k;
            EXPECT_DOUBLE_EQ(e.f[k], k * fs / n);
        }
    }
}

TEST(EnvspectrumTest, NoSamplesAndOneSample) {
    // An empty row, and columns without a row: no samples either way.
    for (const auto& [rows, cols] : {std::pair{1, 0}, std::pair{0, 64}}) {
        array<double, 2> none;
        none.set_size(rows, cols);
        const Envelope empty = run(none, 16000.0);
        EXPECT_EQ(empty.es.size(0), 0) << rows << " x " << cols;
        EXPECT_EQ(empty.f.size(0), 0) << rows << " x " << cols;
        EXPECT_EQ(empty.env.size(0), 0) << rows << " x " << cols;
        EXPECT_EQ(empty.t.size(0), 0) << rows << " x " << cols;
    }

    // A single sample of 7.5 yields one zero in each of the four outputs, the envelope included.
    array<double, 2> one = row({7.5});
    const Envelope single = run(one, 16000.0);
    for (const array<double, 1>* out : {&single.es, &single.f, &single.env, &single.t}) {
        ASSERT_EQ(out->size(0), 1);
        EXPECT_EQ((*out)[0], 0.0);
    }
}

// Short records lie in the middle of a NaN-filled buffer: a read outside the
// record would turn the envelope into NaN.
TEST(EnvspectrumTest, ShortRecordsReadNothingOutsideThemselves) {
    for (int n = 1; n <= 60; ++n) {
        std::vector<double> buffer(n + 200, std::nan(""));
        for (int k = 0; k < n; ++k) buffer[100 + k] = std::cos(0.9 * k);
        // x covers only the n record values inside the buffer, with 100 NaNs before them and 100
        // after.
        array<double, 2> x(buffer.data() + 100, 1, n);
        const Envelope e = run(x, 16000.0);
        for (double v : e.env) ASSERT_TRUE(std::isfinite(v)) << "n=" << n;
        for (double v : e.es) ASSERT_TRUE(std::isfinite(v)) << "n=" << n;
    }
}

TEST(EnvspectrumTest, ZerosAndNaN) {
    array<double, 2> zeros = row(std::vector<double>(50, 0.0));
    const Envelope z = run(zeros, 16000.0);
    for (double v : z.env) EXPECT_EQ(v, 0.0);
    for (double v : z.es) EXPECT_EQ(v, 0.0);

    std::vector<double> samples(50, 1.0);
    samples[20] = std::nan("");
    array<double, 2> with_nan = row(samples);
    // One NaN sample spreads to every envelope and spectrum value, while the frequencies remain k
    // fs / n.
    const Envelope n = run(with_nan, 16000.0);
    for (double v : n.env) EXPECT_TRUE(std::isnan(v));
    for (double v : n.es) EXPECT_TRUE(std::isnan(v));
    for (int k = 0; k < n.f.size(0); ++k) EXPECT_EQ(n.f[k], k * 16000.0 / 50);
}

}  // namespace
