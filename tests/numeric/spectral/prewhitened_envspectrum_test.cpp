#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"
#include "spectral_fixtures.h"

namespace {

using namespace spectral_test;
using cplx = std::complex<long double>;

// Direct DFT (sign -1) or inverse DFT (sign +1, scaled by 1/n) in long double.
std::vector<cplx> dft(const std::vector<cplx>& x, int sign) {
    const int n = static_cast<int>(x.size());
    std::vector<cplx> y(n);
    for (int k = 0; k < n; ++k) {
        cplx s = 0;
        for (int j = 0; j < n; ++j) {
            const long double phase =
                sign * 2.0L * kPi * static_cast<long double>((static_cast<long long>(j) * k) % n) / n;
            s += x[j] * cplx(std::cos(phase), std::sin(phase));
        }
        y[k] = sign > 0 ? s / static_cast<long double>(n) : s;
    }
    return y;
}

// One-sided amplitude spectrum |X|/n, doubled but for DC and Nyquist.
std::vector<double> one_sided(const std::vector<cplx>& X) {
    const int n = static_cast<int>(X.size());
    const int m = n / 2 + 1;
    std::vector<double> a(m);
    for (int k = 0; k < m; ++k) {
        const bool single = k == 0 || (n % 2 == 0 && k == n / 2);
        a[k] = static_cast<double>(std::abs(X[k]) / n * (single ? 1 : 2));
    }
    return a;
}

// The prewhitened envelope spectrum by its definition, step by step.
std::vector<double> prewhitened_by_definition(const std::vector<double>& x) {
    const int n = static_cast<int>(x.size());
    std::vector<cplx> X = dft(std::vector<cplx>(x.begin(), x.end()), -1);
    for (cplx& b : X) b = std::abs(b) == 0 ? cplx(0) : b / std::abs(b);
    std::vector<cplx> w = dft(X, +1);
    for (cplx& v : w) v = v.real();
    std::vector<cplx> Z = dft(w, -1);
    for (int k = 0; k < n; ++k) {
        const bool single = k == 0 || (n % 2 == 0 && k == n / 2);
        Z[k] *= single ? 1.0L : (k < (n + 1) / 2 ? 2.0L : 0.0L);
    }
    const std::vector<cplx> z = dft(Z, +1);
    std::vector<cplx> e(n);
    long double mean = 0;
    for (int k = 0; k < n; ++k) mean += std::abs(z[k]) / n;
    for (int k = 0; k < n; ++k) e[k] = std::abs(z[k]) - mean;
    return one_sided(dft(e, -1));
}

TEST(PrewhitenedEnvspectrum, AgreesWithTheDefinition) {
    // Even and odd lengths, a power of two and not: impulses every 9
    // samples ringing at a quarter of the rate, a sine and noise.
    for (const int n : {64, 90, 77}) {
        std::vector<double> x = noise(n);
        for (int k = 0; k < n; ++k) {
            x[k] = 0.1 * x[k] + 0.5 * std::sin(0.3 * k) + std::exp(-0.4 * (k % 9)) * std::cos(kPi / 2 * (k % 9));
        }
        array<double, 2> row_x = row(x);
        array<double, 1> es, f;
        numeric::coder::prewhitened_envspectrum(row_x, 1000.0, es, f);
        const std::vector<double> expected = prewhitened_by_definition(x);
        ASSERT_EQ(es.size(0), static_cast<int>(expected.size())) << n;
        for (int k = 0; k < es.size(0); ++k) {
            EXPECT_NEAR(es[k], expected[k], 1e-13) << n << " bin " << k;
            EXPECT_EQ(f[k], static_cast<double>(k) / n * 1000.0);
        }
    }
}

TEST(PrewhitenedEnvspectrum, BinsWithoutMagnitudeStayEmpty) {
    // A record of zeros has no bin of any magnitude: nothing to whiten.
    array<double, 2> x = row(std::vector<double>(100, 0.0));
    array<double, 1> es, f;
    numeric::coder::prewhitened_envspectrum(x, 100.0, es, f);
    ASSERT_EQ(es.size(0), 51);
    for (int k = 0; k < es.size(0); ++k) EXPECT_EQ(es[k], 0.0) << "bin " << k;
    array<double, 2> empty = row({});
    numeric::coder::prewhitened_envspectrum(empty, 100.0, es, f);
    EXPECT_EQ(es.size(0), 0);
    EXPECT_EQ(f.size(0), 0);
}

TEST(OneSidedAmplitudeSpectrum, CosinesReadTheirAmplitudes) {
    // Bins: DC 0.5, bin 3 a cosine of 2, the Nyquist bin of an even length
    // 0.25 (not doubled); an odd length has no Nyquist bin.
    for (const int n : {32, 33}) {
        std::vector<double> x(n);
        for (int k = 0; k < n; ++k) {
            x[k] = 0.5 + 2.0 * std::cos(2.0 * kPi * 3 * k / n + 0.4) + (n % 2 == 0 ? 0.25 * ((k % 2) ? -1 : 1) : 0.0);
        }
        array<double, 1> a, f;
        numeric::coder::one_sided_amplitude_spectrum(column(x), 64.0, a, f);
        ASSERT_EQ(a.size(0), n / 2 + 1) << n;
        for (int k = 0; k < a.size(0); ++k) {
            const double expected = k == 0 ? 0.5 : k == 3 ? 2.0 : (n == 32 && k == 16) ? 0.25 : 0.0;
            EXPECT_NEAR(a[k], expected, 1e-13) << n << " bin " << k;
            EXPECT_EQ(f[k], static_cast<double>(k) / n * 64.0);
        }
    }
}

}  // namespace
