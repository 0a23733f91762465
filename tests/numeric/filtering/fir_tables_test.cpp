#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace {

namespace tables = numeric::fir_tables;

constexpr double kPi = std::numbers::pi;

// Zero-phase amplitude of a symmetric table at f Hz for the sampling rate fs:
// sum of h[n] cos(2 pi f (n - centre) / fs), written out directly.
double amplitude(const double* h, int count, double f, double fs) {
    const int centre = (count - 1) / 2;
    double sum = 0.0;
    for (int n = 0; n < count; ++n) sum += h[n] * std::cos(2.0 * kPi * f * (n - centre) / fs);
    return sum;
}

double sum_of(const double* h, int count) {
    double sum = 0.0;
    for (int n = 0; n < count; ++n) sum += h[n];
    return sum;
}

struct LeastSquaresTable {
    const char* name;
    const double* taps;
    int count;
    bool band_stop;
    double fs;
    double edges[4];  // Hz
    double centre;    // as listed with the design
    double sum;       // as listed, with half a unit of its last digit
    double sum_tolerance;
};

const LeastSquaresTable kTables[] = {
    {"b_filter", tables::b_filter.data(), 501, false, 500, {18, 20, 26, 28}, 0.0317197384645428, -0.000385, 5e-7},
    {"c_filter", tables::c_filter.data(), 501, false, 500, {114, 116, 121, 123}, 0.0283217032276773, -0.000383, 5e-7},
    {"d_filter", tables::d_filter.data(), 501, false, 500, {11, 13, 17, 19}, 0.0236681700363083, 0.000753, 5e-7},
    {"e_filter", tables::e_filter.data(), 501, false, 500, {42, 44, 48, 50}, 0.0236503749813811, 0.0000184, 5e-8},
    {"f_filter", tables::f_filter.data(), 501, false, 500, {15, 17, 20, 22}, 0.0204098974070438, 0.00302, 5e-6},
    {"g_filter", tables::g_filter.data(), 501, false, 500, {39, 41, 43, 45}, 0.0156080079108019, -0.0000590, 5e-8},
    {"l_filter", tables::l_filter.data(), 501, false, 2000, {45, 49, 51, 55}, 0.0063687120111958, 0.0106, 5e-5},
    {"filter", tables::filter.data(), 301, false, 500, {45, 49, 51, 55}, 0.0247625442845310, -0.000157, 5e-7},
    {"h_filter", tables::h_filter.data(), 301, true, 500, {3, 8, 94, 99}, 0.635406720459942, 1.00229, 5e-6},
    {"i_filter", tables::i_filter.data(), 301, true, 500, {30, 35, 65, 70}, 0.859736361671432, 0.999901, 5e-7},
    {"j_filter", tables::j_filter.data(), 301, true, 500, {32, 37, 63, 68}, 0.875903141102430, 1.00017, 5e-6},
    {"k_filter", tables::k_filter.data(), 301, true, 500, {40, 45, 55, 60}, 0.939452690226187, 0.999893, 5e-7},
    {"b_filter complex",
     tables::b_filter_complex.data(),
     301,
     false,
     2000,
     {5, 9, 13, 17},
     0.0089650717818188,
     -0.183,
     5e-4},
    {"filter complex",
     tables::filter_complex.data(),
     301,
     false,
     2000,
     {10, 14, 17, 21},
     0.0079111768257253,
     0.0850,
     5e-5},
    {"rotor search 1",
     tables::search_rotor_frequency_fixed_1.data(),
     501,
     false,
     2000,
     {43, 47, 51, 55},
     0.0075021691914190,
     0.00234,
     5e-6},
    {"rotor search 2",
     tables::search_rotor_frequency_fixed_2.data(),
     501,
     false,
     2000,
     {18, 22, 26, 30},
     0.0075425499755387,
     -0.00551,
     5e-6},
    {"cal_param_ad 2",
     tables::cal_param_ad_2.data(),
     301,
     false,
     500,
     {20, 23, 77, 80},
     0.227998049712776,
     -0.00213,
     5e-6},
    {"cal_param_ad 3",
     tables::cal_param_ad_3.data(),
     301,
     false,
     500,
     {26, 31, 69, 74},
     0.171808472351979,
     -0.000203,
     5e-7},
    {"cal_param_ad 4",
     tables::cal_param_ad_4.data(),
     301,
     false,
     500,
     {34, 36, 64, 66},
     0.119877233018035,
     -0.00171,
     5e-6},
};

TEST(FirTables, SymmetricWithTheListedCentreTapAndSum) {
    for (const LeastSquaresTable& t : kTables) {
        SCOPED_TRACE(t.name);
        const int centre = (t.count - 1) / 2;
        for (int i = 0; i < t.count; ++i) {
            ASSERT_EQ(t.taps[i], t.taps[t.count - 1 - i]) << i;
            ASSERT_NE(t.taps[i], 0.0) << i;
        }
        EXPECT_EQ(*std::max_element(t.taps, t.taps + t.count), t.taps[centre]);
        EXPECT_NEAR(t.taps[centre], t.centre, 1e-14);
        EXPECT_NEAR(sum_of(t.taps, t.count), t.sum, t.sum_tolerance);
    }
}

TEST(FirTables, LeastSquaresTablesAreTheirDesigns) {
    const signed char band_stop[6] = {1, 1, 0, 0, 1, 1};
    for (const LeastSquaresTable& t : kTables) {
        SCOPED_TRACE(t.name);
        const double nyquist = t.fs / 2.0;
        const double edges[6] = {
            0.0, t.edges[0] / nyquist, t.edges[1] / nyquist, t.edges[2] / nyquist, t.edges[3] / nyquist, 1.0};
        std::vector<double> taps(static_cast<std::size_t>(t.count));
        int size[2] = {0, 0};
        ASSERT_TRUE(numeric::coder::firls(edges, 6, t.band_stop ? band_stop : numeric::coder::firls_band_pass,
                                          t.count - 1, taps.data(), size));
        for (int i = 0; i < t.count; ++i) ASSERT_NEAR(taps[i], t.taps[i], 1e-14) << i;
    }
}

// The 60 Hz twin of every least-squares table is the same design with every
// band edge 60/50 as high, equal to a design made here within rounding.
TEST(FirTables, SixtyHertzTwinsAreTheDesignsOfTheScaledEdges) {
    const signed char band_stop[6] = {1, 1, 0, 0, 1, 1};
    for (const LeastSquaresTable& t : kTables) {
        SCOPED_TRACE(t.name);
        const double nyquist = t.fs / 2.0;
        double edges[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
        for (int k = 0; k < 4; ++k) edges[k + 1] = t.edges[k] * 1.2 / nyquist;
        std::vector<double> taps(static_cast<std::size_t>(t.count));
        int size[2] = {0, 0};
        ASSERT_TRUE(numeric::coder::firls(edges, 6, t.band_stop ? band_stop : numeric::coder::firls_band_pass,
                                          t.count - 1, taps.data(), size));
        EXPECT_EQ(numeric::fir_tables::mains_taps(t.taps, numeric::Mains::hz50), t.taps);
        const double* twin = numeric::fir_tables::mains_taps(t.taps, numeric::Mains::hz60);
        ASSERT_NE(twin, t.taps);
        // Edges scaled here by 1.2 and in the library by 60/50 may differ in
        // their last bit, which the solve carries into the last bits of the taps.
        for (int i = 0; i < t.count; ++i) {
            ASSERT_NEAR(twin[i], taps[i], 1e-13) << i;
            ASSERT_EQ(twin[i], twin[t.count - 1 - i]) << i;
        }
        // Made once: the same taps at the next call.
        EXPECT_EQ(numeric::fir_tables::mains_taps(t.taps, numeric::Mains::hz60), twin);
    }
}

// The twin of the equiripple low-pass is the least-squares low-pass of the
// scaled edges: it passes up to 120 Hz, the right sideband band of one pole
// pair on 60 Hz mains, and stops from 130 Hz.
TEST(FirTables, SixtyHertzTwinOfTheEquirippleLowPass) {
    const double* h = numeric::fir_tables::mains_taps(tables::cal_param_ad_1, numeric::Mains::hz60);
    const double edges[4] = {0.0, 122.4 / 250.0, 128.4 / 250.0, 1.0};
    std::vector<double> design(301);
    int size[2];
    ASSERT_TRUE(numeric::coder::firls(edges, 4, numeric::coder::firls_low_pass, 300, design.data(), size));
    for (int i = 0; i < 301; ++i) ASSERT_NEAR(h[i], design[static_cast<std::size_t>(i)], 1e-14) << i;
    for (int f = 0; f <= 120; ++f) ASSERT_NEAR(amplitude(h, 301, f, 500.0), 1.0, 0.01) << f;
    for (int f = 130; f <= 250; ++f) ASSERT_LT(std::fabs(amplitude(h, 301, f, 500.0)), 0.01) << f;
}

// Each thread designs its own twins, with the same bits.
TEST(FirTables, TwinsOfTwoThreadsAreEqual) {
    std::vector<double> first(501), second(501);
    const auto copy_twin = [](std::vector<double>& out) {
        const double* twin = numeric::fir_tables::mains_taps(tables::c_filter, numeric::Mains::hz60);
        std::copy(twin, twin + 501, out.begin());
    };
    std::thread a(copy_twin, std::ref(first));
    std::thread b(copy_twin, std::ref(second));
    a.join();
    b.join();
    EXPECT_EQ(first, second);
}

TEST(FirTables, PassAndStopBandsOfTheirResponses) {
    const double l_at_50 = amplitude(tables::l_filter.data(), 501, 50.0, 2000.0);
    EXPECT_GE(l_at_50, 0.9402);
    EXPECT_LE(l_at_50, 1.0092);
    const double filter_at_50 = amplitude(tables::filter.data(), 301, 50.0, 500.0);
    EXPECT_GE(filter_at_50, 0.9939);
    EXPECT_LE(filter_at_50, 1.0014);
    EXPECT_LT(20.0 * std::log10(std::fabs(amplitude(tables::k_filter.data(), 301, 50.0, 500.0))), -45.0);
}

// The twins at 60 Hz: the 2000 Hz band-pass passes it within 3 % (its pass
// band is 60/50 as wide, so its ripple differs), the 500 Hz band-pass within
// the bounds of its 50 Hz table, and the band-stop of four pole pairs
// attenuates it as much.
TEST(FirTables, PassAndStopBandsOfTheSixtyHertzTwins) {
    const auto twin = [](const auto& table) { return numeric::fir_tables::mains_taps(table, numeric::Mains::hz60); };
    EXPECT_NEAR(amplitude(twin(tables::l_filter), 501, 60.0, 2000.0), 1.0, 0.03);
    const double filter_at_60 = amplitude(twin(tables::filter), 301, 60.0, 500.0);
    EXPECT_GE(filter_at_60, 0.9939);
    EXPECT_LE(filter_at_60, 1.0014);
    EXPECT_LT(20.0 * std::log10(std::fabs(amplitude(twin(tables::k_filter), 301, 60.0, 500.0))), -45.0);
}

TEST(FirTables, EquirippleLowPassHasItsRippleAtTheBandEdges) {
    const double* h = tables::cal_param_ad_1.data();
    const double delta = 0.0015663827523803;
    for (int i = 0; i < 301; ++i) {
        ASSERT_EQ(h[i], h[300 - i]) << i;
        ASSERT_NE(h[i], 0.0) << i;
    }
    EXPECT_NEAR(h[150], 0.41799921301152276, 1e-15);
    EXPECT_NEAR(h[0], 0.00036587841478957756, 1e-15);
    EXPECT_NEAR(h[1], 0.0007446959673112941, 1e-15);
    EXPECT_NEAR(h[2], -0.0003314661690374274, 1e-15);
    EXPECT_NEAR(h[3], -9.161002388130392e-05, 1e-15);
    EXPECT_NEAR(sum_of(h, 301), 1.001566382752378, 1e-14);
    EXPECT_NEAR(amplitude(h, 301, 0.0, 500.0), 1.0 + delta, 1e-13);
    EXPECT_NEAR(amplitude(h, 301, 102.0, 500.0), 1.0 - delta, 1e-13);
    EXPECT_NEAR(amplitude(h, 301, 107.0, 500.0), delta, 1e-13);
    EXPECT_NEAR(amplitude(h, 301, 250.0, 500.0), -delta, 1e-13);
    // On the design grid (spacing 1/3020 of the Nyquist frequency) the error
    // never exceeds the ripple: the design is the minimax fit there.
    const double step = 250.0 / 3020.0;
    for (int k = 0; k <= 1231; ++k) {
        ASSERT_LE(std::fabs(amplitude(h, 301, k * step, 500.0) - 1.0), delta + 1e-13) << k;
    }
    for (int k = 0; k <= 1726; ++k) {
        ASSERT_LE(std::fabs(amplitude(h, 301, 107.0 + k * step, 500.0)), delta + 1e-13) << k;
    }
}

}  // namespace
