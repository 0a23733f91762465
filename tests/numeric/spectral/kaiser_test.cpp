/*
 * Tests bessel_i0 against high-precision references over the argument ranges the comments call
 * series, recurrence and asymptotic, and then its special arguments. Tests gammaln, which
 * overwrites its argument in place, on table, rational and asymptotic inputs and on arguments it
 * leaves alone. Tests kaiser, whose windows come out divided by bessel_i0(38), so every window's
 * end value is 1 / I0(38). Short windows are compared with fixed values, and a 501-point window
 * with the closed form built from std::cyl_bessel_i.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"

namespace {

using numeric::coder::array;

// Reference values of I0 and ln Γ below were computed to 25 significant
// digits with arbitrary-precision arithmetic.

TEST(BesselI0Test, EachRegimeAgreesWithHighPrecisionValues) {
    struct Case {
        double z;
        double i0;
    };
    const Case cases[] = {
        {0.0, 1.0},
        {1e-300, 1.0},
        {1e-10, 1.0},
        {0.5, 1.063483370741323519263184},
        {1.0, 1.266065877752008335598245},
        {2.0, 2.279585302336067267437204},  // series
        {2.5, 3.289839144050123035705908},  // recurrence
        {5.0, 27.23987182360444689454423},
        {10.0, 2815.716628466254471469811},
        {15.0, 339649.3732979138795217016},
        {21.7, 228787758.1589660017044666},
        {21.784271729432426, 248416086.4647532268302027},  // asymptotic
        {25.0, 5774560606.46631031577134},
        {30.0, 781672297823.9774897173898},
        {38.0, 2068504714851044.845188315},
    };
    for (const Case& c : cases) {
        const double got = numeric::coder::bessel_i0(c.z);
        // A relative error under 2e-15 is about nine units of double epsilon; the second check
        // also holds the result within 1e-14 relative of the standard library's value.
        EXPECT_LT(std::fabs(got - c.i0) / c.i0, 2e-15) << "z=" << c.z;
        EXPECT_NEAR(got, std::cyl_bessel_i(0.0, c.z), 1e-14 * c.i0) << "z=" << c.z;
    }
}

TEST(BesselI0Test, KaiserDivisorAndSpecialArguments) {
    // I0(38) lands one unit in the last place above the correctly rounded
    // value; the window divides by exactly this number.
    EXPECT_EQ(numeric::coder::bessel_i0(38.0), 2068504714851045.0);
    EXPECT_TRUE(std::isnan(numeric::coder::bessel_i0(std::nan(""))));
    // I0 is even, so a negative argument must give exactly the same bits as its magnitude.
    EXPECT_EQ(numeric::coder::bessel_i0(-10.0), numeric::coder::bessel_i0(10.0));
    // I0 grows roughly like e^z, and e^800 is far past the largest double, so the result overflows
    // to infinity.
    EXPECT_EQ(numeric::coder::bessel_i0(800.0), INFINITY);
}

TEST(GammaLnTest, TableRationalAndAsymptoticBranches) {
    struct Case {
        double x;
        double lngamma;
    };
    const Case cases[] = {
        {1.0, 0.0},
        {7.0, 6.579251212010100995060178},
        {65.0, 205.1681994826411985357854},
        {100.0, 359.134205369575398776044},
        {1e-17, 39.14394658089877655099127},
        {0.25, 1.28802252469807745737061},
        {0.6, 0.3982338580692349338254727},
        {1.25, -0.0982718364218131614638538},
        {2.5, 0.2846828704729191596324947},
        {10.5, 13.94062521940376363316124},
        {12.5, 18.73434751193644570163412},
        {101.0, 363.73937555556349014408},
        {150.5, 602.5139548705854119507379},
    };
    for (const Case& c : cases) {
        double x = c.x;
        // gammaln writes ln Γ(x) back into x, so the reference is compared with the variable
        // itself.
        numeric::coder::gammaln(&x);
        // The tolerance is relative above magnitude 1 and absolute below it, so cases like x = 1
        // with ln Γ = 0 still have a nonzero bound.
        EXPECT_NEAR(x, c.lngamma, 4e-16 * std::fmax(1.0, std::fabs(c.lngamma))) << "x=" << c.x;
    }
    double whole = 65.0;
    numeric::coder::gammaln(&whole);
    // At x = 65 the result must equal this double exactly, not just lie within the tolerance.
    EXPECT_EQ(whole, 205.1681994826412);
}

TEST(GammaLnTest, NaNAndNegativeArgumentsAreLeftUnchanged) {
    double x = -2.5;
    numeric::coder::gammaln(&x);
    EXPECT_EQ(x, -2.5);
    x = std::nan("");
    numeric::coder::gammaln(&x);
    EXPECT_TRUE(std::isnan(x));
}

TEST(KaiserTest, ShortWindows) {
    // end is 1 / 2068504714851045: at each end of the window the Bessel argument falls to 0,
    // giving I0(0) / I0(38).
    const double end = 4.834410058726944e-16;
    struct Case {
        int n;
        std::vector<double> w;
    };
    const Case cases[] = {
        {2, {end, end}},
        {3, {end, 1.0, end}},
        {4, {end, 0.11723140612283549, 0.11723140612283549, end}},
        {5, {end, 0.006613844694341997, 1.0, 0.006613844694341997, end}},
    };
    for (const Case& c : cases) {
        array<double, 1> w;
        numeric::coder::kaiser(c.n, w);
        ASSERT_EQ(w.size(0), c.n);
        for (int j = 0; j < c.n; ++j) {
            EXPECT_NEAR(w[j], c.w[j], 2e-16 * c.w[j]) << "n=" << c.n << " j=" << j;
        }
        // For every length the first sample is exactly the reciprocal of the divisor checked in
        // the bessel_i0 test.
        EXPECT_EQ(w[0], 1.0 / 2068504714851045.0);
    }
}

TEST(KaiserTest, LongWindowFollowsClosedForm) {
    const int n = 501;
    array<double, 1> w;
    numeric::coder::kaiser(n, w);
    ASSERT_EQ(w.size(0), n);
    const double i0_beta = std::cyl_bessel_i(0.0, 38.0);
    for (int k = 0; k < n; ++k) {
        // u runs from -1 at k = 0 to 1 at k = 500 and is 0 at k = 250, where the window must be
        // exactly 1.
        const double u = (2.0 * k - (n - 1)) / (n - 1);
        const double expected = std::cyl_bessel_i(0.0, 38.0 * std::sqrt(1.0 - u * u)) / i0_beta;
        // The 1e-30 term adds an absolute floor to the relative bound for the tiny values near the
        // ends.
        EXPECT_NEAR(w[k], expected, 1e-13 * expected + 1e-30) << "k=" << k;
        EXPECT_EQ(w[k], w[n - 1 - k]);
    }
    EXPECT_EQ(w[n / 2], 1.0);
}

}  // namespace
