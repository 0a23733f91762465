/*
 * Checks convert_g_to_vspeed_old_05_02_2021, which turns a real record into an amplitude spectrum
 * A = 2|X_k| / n at f_k = k·fs/n and a velocity spectrum V = A·9800 / (6.28·f_k), with V[0] = 0,
 * each also in dB. run gathers the five output rows and passes the transform choice on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <utility>
#include <vector>

#include "numeric/conditioning/conditioning.h"
#include "rows.h"

namespace {

using namespace conditioning_test;
namespace nc = numeric::coder;

struct Spectra {
    coder::array<double, 2> V, V_dB, A, A_dB, f;
};

Spectra run(const std::vector<double>& x, double N, double fs, const numeric::TransformContext& transform = {}) {
    Spectra s;
    nc::convert_g_to_vspeed_old_05_02_2021(row(x), N, fs, s.V, s.V_dB, s.A, s.A_dB, s.f, transform);
    return s;
}

TEST(SpectralVelocity, FourSampleCosine) {
    // X_1 = X_3 = 2, so A = 1 at 500 and 1500 Hz; V[3] is a third of V[1], giving 20·log10(1/3)
    // with V[1] at 0 dB, and V[0] = 0 gives minus infinity.
    const Spectra s = run({1, 0, -1, 0}, 4, 2000);
    ASSERT_EQ(4, s.A.size(1));
    EXPECT_NEAR(1.0, s.A[1], 1e-15);
    EXPECT_NEAR(1.0, s.A[3], 1e-15);
    EXPECT_NEAR(0.0, s.A[0], 1e-15);
    EXPECT_NEAR(0.0, s.A[2], 1e-15);
    EXPECT_EQ((std::vector<double>{0, 500, 1000, 1500}), values_of(s.f));
    ASSERT_EQ(4, s.V.size(1));
    EXPECT_EQ(0.0, s.V[0]);
    EXPECT_NEAR(9800.0 / (6.28 * 500), s.V[1], 1e-12);
    EXPECT_NEAR(3.1210191, s.V[1], 1e-7);
    EXPECT_NEAR(1.0403397, s.V[3], 1e-7);
    EXPECT_NEAR(0.0, s.V_dB[1], 1e-12);
    EXPECT_NEAR(-9.5424, s.V_dB[3], 1e-4);
    EXPECT_EQ(-kInf, s.V_dB[0]);
}

// Radix 2 and Bluestein's convolution of the default transform, and the
// mixed-radix transform of zoom_method 3 at both lengths.
TEST(SpectralVelocity, EveryTransformPathMatchesADirectDft) {
    for (auto [n, transform] : {std::pair{1024, numeric::TransformContext{}},
                                {1000, numeric::TransformContext{}},
                                {1024, numeric::TransformContext::of_zoom_method(3)},
                                {1000, numeric::TransformContext::of_zoom_method(3)}}) {
        // Seeding by n keeps each record reproducible; velocity is checked only above DC, where
        // f_k is not zero.
        std::mt19937 random(static_cast<unsigned>(n));
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        std::vector<double> x(n);
        for (double& v : x) v = value(random);
        const Spectra s = run(x, n, 2000, transform);
        ASSERT_EQ(n, s.A.size(1));
        for (int k = 0; k < n; k += 37) {
            std::complex<double> y = 0;
            for (int j = 0; j < n; ++j) y += x[j] * std::polar(1.0, -2 * kPi * double(j) * k / n);
            EXPECT_NEAR(2 * std::abs(y) / n, s.A[k], 1e-12) << n << " line " << k;
            if (k > 0) {
                EXPECT_NEAR(2 * std::abs(y) / n * 9800.0 / (6.28 * (double(k) / n) * 2000), s.V[k], 1e-9);
            }
        }
    }
}

TEST(SpectralVelocity, DoublingTheRateHalvesTheVelocity) {
    std::vector<double> x(256);
    for (int k = 0; k < 256; ++k) x[k] = std::cos(2 * kPi * 10 * k / 256) + 0.1 * (k % 3);
    const Spectra slow = run(x, 256, 1000);
    Spectra fast;
    // The overload without a rate doubles each frequency and halves each velocity against 1000 Hz,
    // so it works at 2000 Hz; A and the dB levels, being ratios, stay.
    nc::convert_g_to_vspeed_old_05_02_2021(row(x), 256, fast.V, fast.V_dB, fast.A, fast.A_dB, fast.f);
    for (int k = 1; k < 256; ++k) {
        EXPECT_DOUBLE_EQ(slow.V[k] / 2.0, fast.V[k]);
        EXPECT_EQ(slow.A[k], fast.A[k]);
        EXPECT_NEAR(slow.V_dB[k], fast.V_dB[k], 1e-12);
        EXPECT_EQ(2.0 * slow.f[k], fast.f[k]);
    }
}

TEST(SpectralVelocity, EmptyRecordAndCountsOutsideTheRecord) {
    const Spectra empty = run({}, 4, 2000);
    for (const auto* r : {&empty.V, &empty.V_dB, &empty.A, &empty.A_dB, &empty.f}) {
        EXPECT_EQ(1, r->size(0));
        EXPECT_EQ(0, r->size(1));
    }
    const std::vector<double> x = {1, 0, -1, 0, 0.5};
    const Spectra whole = run(x, 5, 2000);
    // A count above the length, non-finite, zero or negative gives the spectrum of all five
    // samples.
    for (double N : {10.0, kNaN, kInf, 0.0, -1.0}) {
        const Spectra s = run(x, N, 2000);
        EXPECT_EQ(values_of(whole.V), values_of(s.V)) << N;
        EXPECT_EQ(values_of(whole.f), values_of(s.f)) << N;
        EXPECT_EQ(values_of(whole.A), values_of(s.A)) << N;
    }
}

}  // namespace
