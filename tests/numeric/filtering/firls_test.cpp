#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace {

using numeric::coder::firls;
using numeric::coder::firls_band_pass;
using numeric::coder::firls_low_pass;

constexpr double kPi = std::numbers::pi;

// Zero-phase amplitude of symmetric taps at f (fraction of the Nyquist
// frequency), by the direct cosine sum.
double amplitude(const std::vector<double>& h, double f) {
    const int centre = static_cast<int>(h.size() - 1) / 2;
    double sum = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n) sum += h[n] * std::cos(kPi * f * (static_cast<int>(n) - centre));
    return sum;
}

TEST(Firls, RefusedEdgesReportAndLeaveNoTaps) {
    const double edge_sets[][4] = {{0.0, 0.1, 0.2, 1.0000001}, {-1e-9, 0.1, 0.2, 1.0}};
    for (const auto& edges : edge_sets) {
        std::vector<double> taps(301, 7.0);
        int size[2] = {-5, -5};
        EXPECT_FALSE(firls(edges, 4, firls_low_pass, 300, taps.data(), size));
        EXPECT_EQ(size[0], 1);
        EXPECT_EQ(size[1], 0);
        EXPECT_EQ(taps, std::vector<double>(301, 0.0));
    }
}

TEST(Firls, WithoutTransitionGapGivesTheTruncatedIdealResponse) {
    const double edges[4] = {0.0, 0.5, 0.5, 1.0};
    std::vector<double> h(301);
    int size[2] = {0, 0};
    ASSERT_TRUE(firls(edges, 4, firls_low_pass, 300, h.data(), size));
    EXPECT_EQ(size[0], 1);
    EXPECT_EQ(size[1], 301);
    EXPECT_NEAR(h[150], 0.5, 1e-15);
    EXPECT_NEAR(h[149], 0.3183098861837907, 1e-15);
    for (int q = 1; q <= 150; ++q) {
        const double ideal = std::sin(kPi * q / 2.0) / (kPi * q);
        ASSERT_NEAR(h[150 - q], ideal, 1e-15) << q;
        ASSERT_EQ(h[150 + q], h[150 - q]) << q;
    }
}

TEST(Firls, BandPassOfTheRotorSearch) {
    const double edges[6] = {0.0, 0.043, 0.047, 0.051, 0.055, 1.0};
    std::vector<double> h(301);
    int size[2] = {0, 0};
    ASSERT_TRUE(firls(edges, 6, firls_band_pass, 300, h.data(), size));
    EXPECT_EQ(size[1], 301);
    for (int i = 0; i < 301; ++i) ASSERT_EQ(h[i], h[300 - i]) << i;
    EXPECT_NEAR(amplitude(h, 0.049), 0.98, 0.02);
    EXPECT_NEAR(std::fabs(amplitude(h, 0.0)), 0.03, 0.01);
    EXPECT_LT(std::fabs(amplitude(h, 0.5)), 0.05);
}

TEST(Firls, LongDesignHasItsSizeAndMirroredTaps) {
    const double edges[6] = {0.0, 0.045, 0.049, 0.051, 0.055, 1.0};
    std::vector<double> h(501);
    int size[2] = {0, 0};
    ASSERT_TRUE(firls(edges, 6, firls_band_pass, 500, h.data(), size));
    EXPECT_EQ(size[0], 1);
    EXPECT_EQ(size[1], 501);
    for (int i = 0; i < 501; ++i) ASSERT_EQ(h[i], h[500 - i]) << i;
    EXPECT_NEAR(amplitude(h, 0.05), 1.0, 0.07);
}

TEST(Firls, AllNaNEdgesPassTheCheck) {
    const double nan = std::nan("");
    const double edges[4] = {nan, nan, nan, nan};
    std::vector<double> h(301, 0.0);
    int size[2] = {0, 0};
    EXPECT_TRUE(firls(edges, 4, firls_low_pass, 300, h.data(), size));
    EXPECT_EQ(size[1], 301);
    EXPECT_TRUE(std::isnan(h[150]));
}

}  // namespace

// A design asked for again, after others and after more than the thread
// keeps, gives the taps of its first making.
TEST(Firls, RepeatedDesignsGiveTheirFirstTaps) {
    auto design = [](double centre) {
        const double edges[6] = {0.0, centre - 0.004, centre - 0.002, centre + 0.002, centre + 0.004, 1.0};
        std::vector<double> h(301);
        int size[2] = {0, 0};
        EXPECT_TRUE(firls(edges, 6, firls_band_pass, 300, h.data(), size));
        EXPECT_EQ(size[1], 301);
        return h;
    };
    std::vector<std::vector<double>> first;
    for (int k = 0; k < 12; ++k) first.push_back(design(0.05 + 0.01 * k));
    for (int round = 0; round < 2; ++round) {
        for (int k = 11; k >= 0; --k) EXPECT_EQ(design(0.05 + 0.01 * k), first[k]) << k;
    }
    const double low[4] = {0.0, 0.05 + 0.01 * 3, 0.07 + 0.01 * 3, 1.0};
    std::vector<double> h(301);
    int size[2] = {0, 0};
    ASSERT_TRUE(firls(low, 4, firls_low_pass, 300, h.data(), size));
    EXPECT_NE(h, first[3]);
}
