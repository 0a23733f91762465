/*
 * Checks the zoom DFT: cor_for evaluates the sum of x_k·e^(-i·2π·f·k·dt) for k = 1..N at each
 * point f1 + i·step of a grid counted by zoom_dft_point_count, by direct sums or, with zoom_method
 * 2, by the chirp-z transform. reference_value repeats the direct sums in their order, so most
 * checks are bit for bit, while chirp-z results are held to a rounding bound. Fixed-constant
 * forms, thread counts, OpenMP tasks, in-place output and zoom_dft_value, the sum for one point
 * with operands of length one broadcast, are covered too.
 */
#include "numeric/conditioning/zoom_dft.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "rows.h"

namespace {

using namespace conditioning_test;
namespace nc = numeric::coder;

// 2π to double precision, so the phases match the tested code bit for bit.
constexpr double kTwoPi = 6.283185307179586;
// The chirp-z transform (zoom_method 2).
constexpr numeric::TransformContext kChirpZ = numeric::TransformContext::of_zoom_method(2);
// The settings of the direct sums and of the chirp-z transform.
constexpr double kZoomMethods[] = {1, 2};

// Real and imaginary parts uniform in [-3, 3); the same seed gives the same record.
std::vector<creal_T> random_record(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    std::vector<creal_T> x(n);
    for (creal_T& v : x) v = {value(random), value(random)};
    return x;
}

// Shapes are checked first so that elements are never read past the shorter array.
void expect_same_bits(const coder::array<creal_T, 2>& a, const coder::array<creal_T, 2>& b) {
    ASSERT_EQ(a.size(0), b.size(0));
    ASSERT_EQ(a.size(1), b.size(1));
    for (int i = 0; i < a.numel(); ++i) {
        EXPECT_TRUE(same_bits(a[i].re, b[i].re) && same_bits(a[i].im, b[i].im)) << "point " << i;
    }
}

// Direct DFT written independently: products of the whole record first,
// then slices of 1024 summed from their first element, slice sums added in
// order.
creal_T reference_value(const std::vector<creal_T>& x, int samples, double dt, double f) {
    // k runs from 1, so the first sample sits at t = dt; the phase is rounded as (k·w)·dt, and a
    // different grouping would change its last bits.
    const double w = kTwoPi * f;
    std::vector<double> re(samples), im(samples);
    for (int k = 1; k <= samples; ++k) {
        const double phase = (static_cast<double>(k) * w) * dt;
        const double c = std::cos(phase);
        const double s = std::sin(phase);
        const creal_T v = x[k - 1];
        // x·e^(-i·phase) written out, with the same products and order as the sums tested.
        re[k - 1] = v.re * c + v.im * s;
        im[k - 1] = v.im * c - v.re * s;
    }
    auto blocks = [samples](const std::vector<double>& p) {
        double total = 0.0;
        for (int start = 0; start < samples; start += 1024) {
            double slice = p[start];
            for (int k = start + 1; k < std::min(samples, start + 1024); ++k) slice += p[k];
            // The first slice seeds the total rather than being added to 0.0, keeping the rounding
            // of the sums tested.
            total = start == 0 ? slice : total + slice;
        }
        return total;
    };
    return {blocks(re), blocks(im)};
}

TEST(ZoomDftPointCount, FollowsTheGridRules) {
    struct Case {
        double f1, step, f2;
        std::int32_t n;
    };
    // Each case gives f1, step, f2 and the expected count; a NaN or a shared infinity gives one
    // point, a non-positive step, mismatched infinities or a count beyond 32 bits give none.
    const Case cases[] = {
        {10, 0.01, 10, 1},
        {0, 0.01, 0.025, 3},  // 0.03 lies beyond f2 by more than the tolerance
        {0.1, 0.1, 0.3, 3},   // general form, grid reaches f2 within the tolerance
        {49.6, 0.002, 50.4, 401},
        {10.2, 0.01, 10.0, 0},  // reversed
        {kNaN, 0.01, 10, 1},
        {0, kNaN, 10, 1},
        {0, 0.01, kNaN, 1},
        {kInf, 0.01, kInf, 1},  // both edges the same infinity
        {-kInf, 0.01, -kInf, 1},
        {-kInf, kInf, kInf, 1},  // infinite edge and infinite step
        {0, kInf, 10, 1},        // infinite step between finite edges
        {2, 3, 10, 3},           // whole f1 and step: trunc(8 / 3) + 1
        {0, 1, 0.5, 1},
        {-kInf, 0.01, 10, 0},  // one infinite edge, the other different
        {0, 0.01, kInf, 0},
        {-kInf, 0.01, kInf, 0},
        {0, 0, 10, 0},  // step not positive
        {0, -0.5, 10, 0},
        {0, -kInf, 10, 0},
        {0, 1, 3e9, 0},  // count beyond 32 bits
        {0, 1e-9, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f1 << " : " << c.step << " : " << c.f2);
        EXPECT_EQ(c.n, nc::zoom_dft_point_count(c.f1, c.step, c.f2));
        for (const double zoom_method : kZoomMethods) {
            SCOPED_TRACE(zoom_method);
            const auto method = numeric::TransformContext::of_zoom_method(zoom_method);
            coder::array<creal_T, 2> S;
            // Presizing to seven points checks that cor_for sets the size itself.
            S.set_size(1, 7);
            // Two samples at dt 0.002 with N = 2; only the grid shape matters here.
            nc::cor_for(complex_row({{1, 0}, {2, 0}}), 0.002, c.f1, c.step, c.f2, 2, S, method);
            EXPECT_EQ(1, S.size(0));
            EXPECT_EQ(c.n, S.size(1));
            // With any non-finite grid input the points that exist all hold zero.
            if (!(std::isfinite(c.f1) && std::isfinite(c.step) && std::isfinite(c.f2))) {
                for (const creal_T& v : S) {
                    EXPECT_EQ(0.0, v.re);
                    EXPECT_EQ(0.0, v.im);
                }
            }
        }
    }
}

TEST(ZoomDft, GeneralGridEvaluatesItsLastPointAtIStepPlusF1) {
    const std::vector<creal_T> x = random_record(300, 3);
    coder::array<creal_T, 2> S;
    nc::cor_for(complex_row(x), 0.002, 0.1, 0.1, 0.3, 300, S);
    ASSERT_EQ(3, S.size(1));
    // 2·0.1 + 0.1 rounds above 0.3, so matching it shows the last point is i·step + f1, not f2.
    const double last = 2.0 * 0.1 + 0.1;
    EXPECT_NE(0.3, last);
    const creal_T expected = reference_value(x, 300, 0.002, last);
    EXPECT_EQ(expected.re, S[2].re);
    EXPECT_EQ(expected.im, S[2].im);
}

// 500 samples at dt 0.002 span one second; the grid 49.6..50.4 at 2 mHz has 401 points, point 200
// at 50 Hz.
TEST(ZoomDft, ComplexToneOnAFineBand) {
    std::vector<creal_T> x(500);
    for (int k = 1; k <= 500; ++k) {
        const double phase = kTwoPi * 50.0 * k * 0.002;
        x[k - 1] = {std::cos(phase), std::sin(phase)};
    }
    coder::array<creal_T, 2> S;
    nc::cor_for_2mHz_dt2ms(complex_row(x), 49.6, 50.4, 500, S);
    ASSERT_EQ(401, S.size(1));
    // At the tone frequency every phase cancels, leaving the sample count 500 on the real axis.
    EXPECT_NEAR(500.0, S[200].re, 1e-12 * 500);
    EXPECT_NEAR(0.0, S[200].im, 1e-9);
    // Dirichlet kernel 0.4 Hz off the tone: sin(pi 0.4 * 1 s) / sin(pi 0.4 * dt).
    const double pi = kTwoPi / 2.0;
    const double dirichlet = std::sin(pi * 0.4) / std::sin(pi * 0.4 * 0.002);
    EXPECT_NEAR(378.4138, dirichlet, 5e-5);
    EXPECT_NEAR(dirichlet, std::hypot(S[400].re, S[400].im), 1e-9);
    // The kernel carries a phase as well, so the value off the tone is not real.
    EXPECT_NE(0.0, S[400].re);
}

// An impulse in the first sample gives e^(-i·2π·10·0.002) = cos(0.04π) - i·sin(0.04π), the phase
// of t = dt, not t = 0.
TEST(ZoomDft, TimeOriginLiesOneSampleBeforeTheRecord) {
    std::vector<creal_T> x(50, creal_T{0, 0});
    x[0] = {1, 0};
    coder::array<creal_T, 2> S;
    nc::cor_for(complex_row(x), 0.002, 10, 0.01, 10, 50, S);
    ASSERT_EQ(1, S.size(1));
    EXPECT_DOUBLE_EQ(0.9921147013144779, S[0].re);
    EXPECT_DOUBLE_EQ(-0.12533323356430426, S[0].im);
}

TEST(ZoomDft, SampleCountRule) {
    const std::vector<creal_T> x = random_record(200, 5);
    const coder::array<creal_T, 2> record = complex_row(x);
    auto run = [&record](double N, const numeric::TransformContext& method = {}) {
        coder::array<creal_T, 2> S;
        nc::cor_for(record, 0.002, 20, 0.01, 20.05, N, S, method);
        return S;
    };
    // Counts below one or not a number leave all six points of 20..20.05 at zero, for both
    // methods.
    for (double N : {0.0, 0.5, -3.0, kNaN, -kInf}) {
        for (const double zoom_method : kZoomMethods) {
            SCOPED_TRACE(testing::Message() << N << " " << zoom_method);
            const coder::array<creal_T, 2> S = run(N, numeric::TransformContext::of_zoom_method(zoom_method));
            ASSERT_EQ(6, S.size(1));
            for (const creal_T& v : S) {
                EXPECT_EQ(0.0, v.re);
                EXPECT_EQ(0.0, v.im);
            }
        }
    }
    // N = 100.7 uses its whole part, the first 100 samples.
    const coder::array<creal_T, 2> fractional = run(100.7);
    for (int i = 0; i < 6; ++i) {
        const creal_T expected = reference_value(x, 100, 0.002, i * 0.01 + 20);
        EXPECT_EQ(expected.re, fractional[i].re);
        EXPECT_EQ(expected.im, fractional[i].im);
    }
    // Counts at or beyond the 200 samples, infinity included, all use the whole record.
    const coder::array<creal_T, 2> whole = run(200);
    expect_same_bits(whole, run(201));
    expect_same_bits(whole, run(1e12));
    expect_same_bits(whole, run(kInf));
    const coder::array<creal_T, 2> transformed = run(200, kChirpZ);
    expect_same_bits(transformed, run(201, kChirpZ));
    expect_same_bits(transformed, run(kInf, kChirpZ));
    // A fractional count is its whole part: the transform of 100 samples.
    const coder::array<creal_T, 2> fractional_transform = run(100.7, kChirpZ);
    for (int i = 0; i < 6; ++i) {
        const creal_T expected = reference_value(x, 100, 0.002, i * 0.01 + 20);
        EXPECT_NEAR(expected.re, fractional_transform[i].re, 1e-12 * 100);
        EXPECT_NEAR(expected.im, fractional_transform[i].im, 1e-12 * 100);
    }
}

// 1025 samples cross one slice boundary, testing the order in which slice sums are joined.
TEST(ZoomDft, BlockOf1025IsBitExactAgainstAnIndependentSum) {
    const std::vector<creal_T> x = random_record(1100, 7);
    coder::array<creal_T, 2> S;
    // 49.9..50.1 at 2 mHz gives 101 points.
    nc::cor_for(complex_row(x), 0.0001, 49.9, 0.002, 50.1, 1025, S);
    ASSERT_EQ(101, S.size(1));
    for (int i = 0; i < 101; ++i) {
        const creal_T expected = reference_value(x, 1025, 0.0001, i * 0.002 + 49.9);
        ASSERT_TRUE(same_bits(expected.re, S[i].re) && same_bits(expected.im, S[i].im)) << i;
    }
}

// The real and complex forms must agree exactly on 12.3..12.9 at 5 mHz, 121 points.
TEST(ZoomDft, RealRecordIsTheComplexRecordWithZeroImaginaryParts) {
    std::vector<double> xr(640);
    std::vector<creal_T> xc(640);
    std::mt19937 random(9);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (int k = 0; k < 640; ++k) {
        xr[k] = value(random);
        xc[k] = {xr[k], 0.0};
    }
    coder::array<creal_T, 2> real_result, complex_result;
    nc::cor_for(row(xr), 0.002, 12.3, 0.005, 12.9, 640, real_result);
    nc::cor_for(complex_row(xc), 0.002, 12.3, 0.005, 12.9, 640, complex_result);
    ASSERT_EQ(121, real_result.size(1));
    for (int i = 0; i < 121; ++i) {
        EXPECT_EQ(complex_result[i].re, real_result[i].re);
        EXPECT_EQ(complex_result[i].im, real_result[i].im);
    }

    coder::array<creal_T, 2> ones;
    // At f = 0 each factor is 1, so the value is the plain sum 37.
    nc::cor_for(row(std::vector<double>(37, 1.0)), 0.002, 0, 0.005, 0, 37, ones);
    ASSERT_EQ(1, ones.size(1));
    EXPECT_EQ(37.0, ones[0].re);
    EXPECT_EQ(0.0, ones[0].im);
}

// A NaN in one sample reaches every point, since every point sums every sample.
TEST(ZoomDft, NonFiniteSampleSpreadsToEveryPoint) {
    std::vector<creal_T> x = random_record(64, 13);
    x[40].re = kNaN;
    coder::array<creal_T, 2> S;
    nc::cor_for(complex_row(x), 0.002, 1, 0.01, 1.1, 64, S);
    for (const creal_T& v : S) EXPECT_TRUE(std::isnan(v.re));
}

// The transform refuses a record that is not finite; the direct sums give
// its values, infinities included, bit for bit.
TEST(ZoomDft, ChirpZSumsARecordThatIsNotFiniteDirectly) {
    for (const double bad : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(bad);
        std::vector<creal_T> x = random_record(64, 13);
        x[40].re = bad;
        coder::array<creal_T, 2> direct, chirp;
        nc::cor_for(complex_row(x), 0.002, 1, 0.01, 1.1, 64, direct);
        nc::cor_for(complex_row(x), 0.002, 1, 0.01, 1.1, 64, chirp, kChirpZ);
        expect_same_bits(direct, chirp);
        // The real-record form of the chirp-z path falls back in the same way.
        std::vector<double> real(64, 0.25);
        real[3] = bad;
        nc::cor_for(row(real), 0.002, 1, 0.01, 1.1, 64, direct);
        nc::cor_for(row(real), 0.002, 1, 0.01, 1.1, 64, chirp, kChirpZ);
        expect_same_bits(direct, chirp);
    }
}

// The same grid by the transform: every value within a few units of the
// rounding of the phases of the record, N times its RMS (the largest value
// a grid of it can hold) times 1e-13 here; the record and the result may be
// one array, and the fixed forms pass the method on.
TEST(ZoomDft, ChirpZGivesTheDirectSumsUpToRounding) {
    // N·RMS = sqrt(N·energy) bounds the magnitude of any point, so the tolerance scales with the
    // record.
    const std::vector<creal_T> x = random_record(16384, 23);
    const coder::array<creal_T, 2> z = complex_row(x);
    double energy = 0.0;
    for (const creal_T& v : x) energy += v.re * v.re + v.im * v.im;
    const double scale = std::sqrt(16384.0 * energy);
    coder::array<creal_T, 2> direct, chirp;
    nc::cor_for(z, 0.0005, 49.6, 0.002, 50.4, 16384, direct);
    nc::cor_for(z, 0.0005, 49.6, 0.002, 50.4, 16384, chirp, kChirpZ);
    ASSERT_EQ(401, chirp.size(1));
    for (int i = 0; i < 401; ++i) {
        EXPECT_LE(std::hypot(direct[i].re - chirp[i].re, direct[i].im - chirp[i].im), 1e-13 * scale) << i;
    }
    // In-place use with the chirp-z method must match the separate result bit for bit.
    coder::array<creal_T, 2> same = z;
    nc::cor_for(same, 0.0005, 49.6, 0.002, 50.4, 16384, same, kChirpZ);
    expect_same_bits(chirp, same);
    // The fixed 2 mHz form with a method passes it on to the same transform.
    coder::array<creal_T, 2> fixed;
    nc::cor_for_2mHz(z, 0.0005, 49.6, 50.4, 16384, fixed, kChirpZ);
    expect_same_bits(chirp, fixed);
}

TEST(ZoomDft, ResultMayBeTheRecordItself) {
    const std::vector<creal_T> x = random_record(256, 17);
    coder::array<creal_T, 2> separate;
    nc::cor_for(complex_row(x), 0.002, 3, 0.01, 3.5, 256, separate);
    coder::array<creal_T, 2> same = complex_row(x);
    nc::cor_for(same, 0.002, 3, 0.01, 3.5, 256, same);
    expect_same_bits(separate, same);
}

// The names give the step (2, 5 or 10 mHz) and, where present, dt (2 ms or 100 us); forms without
// dt take it as an argument, and the 5 mHz forms take a real record.
TEST(ZoomDft, FixedFormsAreTheGeneralFormWithTheirConstants) {
    const std::vector<creal_T> x = random_record(900, 19);
    const coder::array<creal_T, 2> z = complex_row(x);
    std::vector<double> xr(900);
    for (int k = 0; k < 900; ++k) xr[k] = x[k].re;
    const coder::array<double, 2> r = row(xr);
    coder::array<creal_T, 2> fixed, general;

    nc::cor_for_2mHz_dt2ms(z, 24.9, 25.1, 900, fixed);
    nc::cor_for(z, 0.002, 24.9, 0.002, 25.1, 900, general);
    expect_same_bits(general, fixed);
    nc::cor_for_10mHz_dt2ms(z, 24.9, 25.1, 900, fixed);
    nc::cor_for(z, 0.002, 24.9, 0.01, 25.1, 900, general);
    expect_same_bits(general, fixed);
    nc::cor_for_10mHz_dt100us(z, 24.9, 25.1, 900, fixed);
    nc::cor_for(z, 0.0001, 24.9, 0.01, 25.1, 900, general);
    expect_same_bits(general, fixed);
    nc::cor_for_2mHz_dt100us(z, 24.9, 25.1, 900, fixed);
    nc::cor_for(z, 0.0001, 24.9, 0.002, 25.1, 900, general);
    expect_same_bits(general, fixed);
    nc::cor_for_10mHz(z, 0.0005, 24.9, 25.1, 900, fixed);
    nc::cor_for(z, 0.0005, 24.9, 0.01, 25.1, 900, general);
    expect_same_bits(general, fixed);
    nc::cor_for_2mHz(z, 0.0005, 24.9, 25.1, 900, fixed);
    nc::cor_for(z, 0.0005, 24.9, 0.002, 25.1, 900, general);
    expect_same_bits(general, fixed);
    nc::cor_for_5mHz_dt2ms(r, 24.9, 25.1, 900, fixed);
    nc::cor_for(r, 0.002, 24.9, 0.005, 25.1, 900, general);
    expect_same_bits(general, fixed);
    nc::cor_for_5mHz(r, 0.0005, 24.9, 25.1, 900, fixed);
    nc::cor_for(r, 0.0005, 24.9, 0.005, 25.1, 900, general);
    expect_same_bits(general, fixed);
}

TEST(ZoomDft, OutputDoesNotDependOnTheThreadCount) {
    const std::vector<creal_T> x = random_record(16384, 23);
    const coder::array<creal_T, 2> z = complex_row(x);
    const int all = omp_get_max_threads();
    std::vector<coder::array<creal_T, 2>> results;
    for (int threads : {1, 2, all}) {
        // The thread count is set per run and restored afterwards, so later tests see the default
        // again.
        omp_set_num_threads(threads);
        coder::array<creal_T, 2> S;
        nc::cor_for(z, 0.0005, 49.6, 0.002, 50.4, 16384, S);
        results.push_back(S);
    }
    omp_set_num_threads(all);
    ASSERT_EQ(401, results[0].size(1));
    expect_same_bits(results[0], results[1]);
    expect_same_bits(results[0], results[2]);
    // One point is also checked against the independent sum, so the agreement is with the right
    // value.
    const creal_T expected = reference_value(x, 16384, 0.0005, 399 * 0.002 + 49.6);
    EXPECT_EQ(expected.re, results[0][399].re);
    EXPECT_EQ(expected.im, results[0][399].im);
}

// Inside a parallel region the grid values become tasks of its team, and
// sibling tasks may each run a grid at once: the bits of a call outside.
TEST(ZoomDft, GridsRunAsTasksOfATeamGiveTheBitsOfACallAlone) {
    const std::vector<creal_T> x = random_record(3000, 31);
    const coder::array<creal_T, 2> z = complex_row(x);
    const double f1[3] = {24.8, 49.6, 74.4};
    coder::array<creal_T, 2> alone[3];
    // Grids at 24.8, 49.6 and 74.4 Hz, each 0.4 Hz wide: 201 points.
    for (int g = 0; g < 3; ++g) nc::cor_for(z, 0.0005, f1[g], 0.002, f1[g] + 0.4, 3000, alone[g]);
    coder::array<creal_T, 2> in_team[3];
#pragma omp parallel num_threads(4)
#pragma omp masked
    {
        // Only the masked thread creates the tasks; any of the four threads may run them, and
        // taskwait holds the region open until all three grids are done.
        for (int g = 0; g < 3; ++g) {
#pragma omp task firstprivate(g)
            nc::cor_for(z, 0.0005, f1[g], 0.002, f1[g] + 0.4, 3000, in_team[g]);
        }
#pragma omp taskwait
    }
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        ASSERT_EQ(201, in_team[g].size(1));
        expect_same_bits(alone[g], in_team[g]);
    }
    // Point 137 of the middle grid is 137·0.002 + 49.6 Hz.
    const creal_T expected = reference_value(x, 3000, 0.0005, 137 * 0.002 + 49.6);
    EXPECT_TRUE(same_bits(expected.re, in_team[1][137].re) && same_bits(expected.im, in_team[1][137].im));
}

// The second argument is the index of the last sample, so 1499 sums all 1500, crossing one slice
// boundary.
TEST(ZoomDftValue, EqualLengthsGiveTheDirectSum) {
    const std::vector<creal_T> x = random_record(1500, 29);
    const double f = 31.4, dt = 0.001;
    std::vector<double> c(1500), s(1500);
    for (int k = 1; k <= 1500; ++k) {
        const double phase = (static_cast<double>(k) * (kTwoPi * f)) * dt;
        c[k - 1] = std::cos(phase);
        s[k - 1] = std::sin(phase);
    }
    const creal_T v = nc::zoom_dft_value(complex_row(x), 1499, row(c), row(s));
    const creal_T expected = reference_value(x, 1500, dt, f);
    EXPECT_TRUE(same_bits(expected.re, v.re) && same_bits(expected.im, v.im));

    std::vector<double> xr(1500);
    for (int k = 0; k < 1500; ++k) xr[k] = x[k].re;
    // The real form is held only to 1e-10 against a plain running sum, whose order differs.
    const creal_T vr = nc::zoom_dft_value(row(xr), 1499, row(c), row(s));
    double re = 0.0;
    double im = 0.0;
    for (int k = 0; k < 1500; ++k) {
        re += xr[k] * c[k];
        im += -(xr[k] * s[k]);
    }
    // The tolerance covers the different summation order only.
    EXPECT_NEAR(re, vr.re, 1e-10);
    EXPECT_NEAR(im, vr.im, 1e-10);
}

// An operand of length one is used at every position; index -1 means no samples and gives zero.
TEST(ZoomDftValue, OperandOfLengthOneStandsForEveryPosition) {
    const coder::array<creal_T, 2> x = complex_row({{1, 2}, {3, -1}, {0.5, 0.25}, {-2, 4}, {7, 7}});
    const double c = 0.6, s = 0.8;
    // One factor against four samples.
    const creal_T four = nc::zoom_dft_value(x, 3, row({c}), row({s}));
    double re = 0.0, im = 0.0;
    for (int k = 0; k < 4; ++k) {
        re += x[k].re * c + x[k].im * s;
        im += x[k].im * c - x[k].re * s;
    }
    EXPECT_EQ(re, four.re);
    EXPECT_EQ(im, four.im);
    // One sample against five factors.
    const std::vector<double> cs = {1, 0, -1, 0.5, 0.25};
    const std::vector<double> ss = {0, 1, 0, -0.5, 2};
    const creal_T five = nc::zoom_dft_value(x, 0, row(cs), row(ss));
    re = 0.0;
    im = 0.0;
    for (int k = 0; k < 5; ++k) {
        re += x[0].re * cs[k] + x[0].im * ss[k];
        im += x[0].im * cs[k] - x[0].re * ss[k];
    }
    EXPECT_EQ(re, five.re);
    EXPECT_EQ(im, five.im);
    // Nothing to sum.
    const creal_T none = nc::zoom_dft_value(x, -1, row({}), row({}));
    EXPECT_EQ(0.0, none.re);
    EXPECT_EQ(0.0, none.im);
}

// Lengths that clash, with neither of length one, or an index past the end or below -1, give NaN
// in both parts.
TEST(ZoomDftValue, ClashingLengthsGiveNaN) {
    const coder::array<creal_T, 2> x = complex_row({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    const coder::array<double, 2> three = row({1, 1, 1});
    const coder::array<double, 2> four = row({1, 1, 1, 1});
    struct Case {
        std::int32_t last;
        const coder::array<double, 2>* c;
        const coder::array<double, 2>* s;
    };
    // Index 3 means four samples, so rows of three clash with the record.
    const Case cases[] = {
        {3, &three, &three},  // record of 4 against rows of 3
        {2, &three, &four},   // cosine and sine rows differ
        {4, &four, &four},    // past the end of the record
        {9, &three, &three}, {-2, &four, &four},
    };
    // Each case must give NaN in both the real and the imaginary part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        const creal_T v = nc::zoom_dft_value(x, c.last, *c.c, *c.s);
        EXPECT_TRUE(std::isnan(v.re));
        EXPECT_TRUE(std::isnan(v.im));
    }
}

}  // namespace
