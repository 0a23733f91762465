/*
 * Tests the steps of periodogram that move power between bins or reorder it, then the full
 * periodogram with its reassign and centerdc options, and mod_rule. reassignPeriodogram and
 * reassignment_frequencies cover reassignment, dtwin gives the window derivative, and psdcenterdc
 * with centerWc centres spectra on DC. The column helpers come from the shared spectral fixtures.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"
#include "spectral_fixtures.h"

namespace {

using namespace spectral_test;

constexpr double kTwoPi = 6.283185307179586;

// Reassigned power must be real: each element's imaginary part is checked to be zero, and the real
// parts are returned in order.
std::vector<double> real_parts(const array<creal_T, 1>& a) {
    std::vector<double> v;
    for (const creal_T& c : a) {
        EXPECT_EQ(c.im, 0.0);
        v.push_back(c.re);
    }
    return v;
}

TEST(ReassignTest, PowerMovesToTheNearestBin) {
    const array<double, 1> P = column({1, 2, 3, 4});
    const array<double, 1> f = column({0, 1, 2, 3});
    const array<double, 2> Fc = column_matrix({0.2, 0.6, 2.5, 3.6});
    array<creal_T, 1> RP;
    numeric::coder::internal::reassignPeriodogram(P, f, Fc, "onesided", RP);
    // 0.2 and 0.6 go to bins 0 and 1, while 2.5 goes up to bin 3, which leaves bin 2 empty and
    // drops the power 4.
    EXPECT_EQ(real_parts(RP), (std::vector<double>{1, 2, 0, 3}));  // 3.6 falls outside
    numeric::coder::internal::reassignPeriodogram(P, f, Fc, "twosided", RP);
    EXPECT_EQ(real_parts(RP), (std::vector<double>{5, 2, 0, 3}));  // 3.6 wraps to bin 0
}

TEST(ReassignTest, WindowDerivative) {
    array<double, 1> w;
    w.set_size(9);
    for (int k = 0; k < 9; ++k) w[k] = k + 1.0;
    array<double, 1> dw;
    // w = k + 1 rises by 1 per sample; dtwin returns fs / (2π) per unit slope, so it gives 1 at fs
    // = 2π and 1000 / 2π at fs = 1000.
    numeric::coder::signal_internal::dtwin(w, kTwoPi, dw);
    ASSERT_EQ(dw.size(0), 9);
    for (double v : dw) EXPECT_NEAR(v, 1.0, 1e-13);
    numeric::coder::signal_internal::dtwin(w, 1000.0, dw);
    for (double v : dw) EXPECT_NEAR(v, 1000.0 / kTwoPi, 1e-10);
}

TEST(ReassignTest, ToneOffTheGridIsGatheredIntoItsNearestBin) {
    const int n = 64;
    std::vector<double> x(n);
    for (int k = 0; k < n; ++k) x[k] = std::cos(kTwoPi * 10.2 * k / n);
    array<double, 1> w;
    numeric::coder::hanning(n, w);
    numeric::coder::periodogram_options_T options = numeric::coder::periodogram_options(n, n, n, {'t', 'w', 'o'});
    array<double, 2> plain;
    array<double, 1> F;
    numeric::coder::periodogram(column(x), w, options, plain, F);
    // Only reassignment changes between the two calls; the data, the window and the two-sided
    // range stay the same.
    options.reassign = 1;
    array<double, 2> reassigned;
    numeric::coder::periodogram(column(x), w, options, reassigned, F);
    ASSERT_EQ(reassigned.numel(), n);
    // Every bin's power lands somewhere on the two-sided grid: none is lost.
    double plain_total = 0.0;
    double reassigned_total = 0.0;
    for (int k = 0; k < n; ++k) {
        plain_total += plain[k];
        reassigned_total += reassigned[k];
    }
    // Reassignment only moves power, so the two totals agree within 1e-12 relative.
    EXPECT_NEAR(reassigned_total, plain_total, 1e-12 * plain_total);
    // The lobe around 10.2 collapses into bin 10 (and its mirror 54).
    EXPECT_GT(reassigned[10], 0.9 * plain_total / 2);
    EXPECT_GT(reassigned[10], plain[10]);
}

TEST(ReassignTest, BinsWhereTheTransformVanishesGetNoCorrection) {
    // The impulse sits where the window is 0, so the first transform is 0
    // in every bin while the derivative-weighted one is not: each
    // correction is a division by zero and must leave its bin in place.
    const array<double, 1> w = column({1, 0, 1, 1, 1, 1, 1, 1});
    const array<double, 1> x = column({0, 1, 0, 0, 0, 0, 0, 0});
    array<double, 1> xw;
    numeric::coder::bsxfun(x, w, xw);
    array<creal_T, 1> X;
    array<double, 1> F;
    numeric::coder::internal::computeDFT(xw, 8.0, 8.0, X, F);
    array<double, 2> Fc;
    // With X zero everywhere, each corrected frequency must equal its own bin frequency in F.
    numeric::coder::internal::reassignment_frequencies(x, w, 8.0, 8.0, X, F, Fc);
    EXPECT_EQ(values_of(Fc), values_of(F));
}

TEST(CenterTest, OneSidedSpectraAreMirrored) {
    struct Case {
        double nfft;
        std::vector<double> pxx;
        std::vector<double> F;
        std::vector<double> centred;
        std::vector<double> centred_F;
    };
    // One-sided inputs are halved on every bin except DC and, for even nfft, the Nyquist bin, and
    // then mirrored. Two-sided inputs are only rotated so that DC lands at index floor((nfft - 1)
    // / 2), for example {1 2 3 4 5} becoming {4 5 1 2 3}.
    const Case cases[] = {
        {4.0, {8, 4, 2}, {0, 1, 2}, {2, 8, 2, 2}, {-1, 0, 1, 2}},
        {5.0, {8, 4, 2}, {0, 1, 2}, {1, 2, 8, 2, 1}, {-2, -1, 0, 1, 2}},
        {4.0, {1, 2, 3, 4}, {0, 1, 2, 3}, {4, 1, 2, 3}, {-1, 0, 1, 2}},
        {5.0, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, {4, 5, 1, 2, 3}, {-2, -1, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        // A spectrum shorter than nfft is one-sided: three values for nfft 4 or 5.
        const bool onesided = c.pxx.size() < c.nfft;
        const char* range = onesided ? "ONEsided" : "twosided";  // case ignored
        array<double, 1> pxx = column(c.pxx);
        array<double, 1> out;
        array<double, 1> out_F;
        numeric::coder::signal_internal::psdcenterdc(pxx, column(c.F), c.nfft, c.nfft, range, out, out_F);
        EXPECT_EQ(values_of(out), c.centred) << c.nfft;
        EXPECT_EQ(values_of(out_F), c.centred_F) << c.nfft;
    }
}

TEST(CenterTest, EmptyFrequenciesReturnTheInput) {
    array<double, 1> pxx = column({1, 2});
    array<double, 1> out;
    array<double, 1> out_F;
    // With no frequencies the input power is returned unchanged, and the frequency output stays
    // empty.
    numeric::coder::signal_internal::psdcenterdc(pxx, array<double, 1>(), 4.0, 4.0, "onesided", out, out_F);
    EXPECT_EQ(values_of(out), (std::vector<double>{1, 2}));
    EXPECT_EQ(out_F.size(0), 0);
}

TEST(CenterTest, CorrectedFrequenciesAreReorderedNotShifted) {
    array<double, 2> Wc = column_matrix({0.5, 1.5, 2.5, 3.5});
    // In the two-sided case the last value moves to the front unchanged as 3.5, not -0.5; in the
    // one-sided case the negated value of bin 1, -1.5, is put in front.
    numeric::coder::internal::centerWc(4.0, "twosided", Wc);
    EXPECT_EQ(values_of(Wc), (std::vector<double>{3.5, 0.5, 1.5, 2.5}));
    Wc = column_matrix({0.5, 1.5, 2.5});
    numeric::coder::internal::centerWc(4.0, "onesided", Wc);
    EXPECT_EQ(values_of(Wc), (std::vector<double>{-1.5, 0.5, 1.5, 2.5}));
}

TEST(CenterTest, CentredPeriodogramOfAnImpulse) {
    std::vector<double> x(4, 0.0);
    x[0] = 1.0;
    // The three characters c, e, n select DC-centred output, as the assertion confirms.
    const numeric::coder::periodogram_options_T options = numeric::coder::periodogram_options(4, 4, 4, {'c', 'e', 'n'});
    ASSERT_EQ(options.centerdc, 1);
    array<double, 2> Pxx;
    array<double, 1> F;
    numeric::coder::periodogram(column(x), array<double, 1>(), options, Pxx, F);
    // One-sided [1 2 1]/16 mirrored with its shared bin halved.
    EXPECT_EQ(values_of(Pxx), (std::vector<double>{1.0 / 16, 1.0 / 16, 1.0 / 16, 1.0 / 16}));
    EXPECT_EQ(values_of(F), (std::vector<double>{-1, 0, 1, 2}));
}

TEST(ModRuleTest, SignOfTheDivisor) {
    using numeric::coder::internal::mod_rule;
    EXPECT_EQ(mod_rule(7.0, 4.0), 3.0);
    // The remainder takes the sign of the divisor, so -1 mod 4 is 3 and -4 mod 4 is 0.
    EXPECT_EQ(mod_rule(-1.0, 4.0), 3.0);
    EXPECT_EQ(mod_rule(-4.0, 4.0), 0.0);
    // A zero divisor returns the dividend; with an infinite divisor a positive dividend comes back
    // unchanged and a negative one gives infinity.
    EXPECT_EQ(mod_rule(5.0, 0.0), 5.0);
    EXPECT_EQ(mod_rule(-5.0, INFINITY), INFINITY);
    EXPECT_EQ(mod_rule(5.0, INFINITY), 5.0);
    EXPECT_EQ(mod_rule(0.3, 0.1), 0.0);  // quotient within epsilon of 3
    // An infinite or NaN dividend gives NaN.
    EXPECT_TRUE(std::isnan(mod_rule(INFINITY, 4.0)));
    EXPECT_TRUE(std::isnan(mod_rule(std::nan(""), 4.0)));
}

}  // namespace
