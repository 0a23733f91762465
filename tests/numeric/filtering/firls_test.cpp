#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

#include "numeric/fft/shared_plans.h"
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

// A design asked for again, after many others, gives the taps of its first
// making.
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

// A design is made once for the process: another thread asking for the same
// bands finds it kept, adds nothing to the store and gets the same taps.
TEST(Firls, ThreadsShareTheirDesigns) {
    const double edges[6] = {0.0, 0.0311, 0.0353, 0.0371, 0.0413, 1.0};
    const std::size_t before = numeric::coder::internal::shared_plan_bytes();
    std::vector<double> first(501);
    int size[2] = {0, 0};
    ASSERT_TRUE(firls(edges, 6, firls_band_pass, 500, first.data(), size));
    const std::size_t kept = numeric::coder::internal::shared_plan_bytes();
    EXPECT_GT(kept, before);
    std::vector<double> second(501);
    int second_size[2] = {0, 0};
    bool accepted = false;
    std::thread([&] { accepted = firls(edges, 6, firls_band_pass, 500, second.data(), second_size); }).join();
    EXPECT_EQ(numeric::coder::internal::shared_plan_bytes(), kept);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(second_size[1], 501);
    EXPECT_EQ(second, first);
}

// Designs of the same edges but other amplitudes or another order are
// designs of their own.
TEST(Firls, KeptDesignsAreToldApartByEveryInput) {
    const double edges[4] = {0.0, 0.2, 0.3, 1.0};
    const signed char high_pass[4] = {0, 0, 1, 1};
    std::vector<double> low(31);
    std::vector<double> high(31);
    std::vector<double> longer(41);
    int size[2] = {0, 0};
    ASSERT_TRUE(firls(edges, 4, firls_low_pass, 30, low.data(), size));
    ASSERT_TRUE(firls(edges, 4, high_pass, 30, high.data(), size));
    // The least-squares fit is linear in the amplitudes and the all-pass
    // fits exactly: the high-pass is the all-pass less the low-pass.
    EXPECT_NEAR(high[15], 1.0 - low[15], 1e-12);
    for (int q = 1; q <= 15; ++q) ASSERT_NEAR(high[15 - q], -low[15 - q], 1e-12) << q;
    ASSERT_TRUE(firls(edges, 4, firls_low_pass, 40, longer.data(), size));
    EXPECT_EQ(size[1], 41);
    for (int i = 0; i < 41; ++i) ASSERT_EQ(longer[i], longer[40 - i]) << i;
}

// Edges are matched bit for bit: NaN edges find their design again, and a
// negative zero is not a positive one.
TEST(Firls, EdgesAreMatchedBitForBit) {
    const double nan = std::nan("");
    const double nan_edges[4] = {0.0, nan, 0.41, 1.0};
    const double zero_edges[4] = {0.0, 0.17, 0.41, 1.0};
    const double negative_zero_edges[4] = {-0.0, 0.17, 0.41, 1.0};
    std::vector<double> taps(301);
    int size[2] = {0, 0};
    firls(nan_edges, 4, firls_low_pass, 300, taps.data(), size);
    firls(zero_edges, 4, firls_low_pass, 300, taps.data(), size);
    const std::size_t kept = numeric::coder::internal::shared_plan_bytes();
    firls(nan_edges, 4, firls_low_pass, 300, taps.data(), size);
    firls(zero_edges, 4, firls_low_pass, 300, taps.data(), size);
    EXPECT_EQ(numeric::coder::internal::shared_plan_bytes(), kept);
    firls(negative_zero_edges, 4, firls_low_pass, 300, taps.data(), size);
    EXPECT_GT(numeric::coder::internal::shared_plan_bytes(), kept);
}

// Orders and edge counts no design has are refused, and no tap is written.
TEST(Firls, NegativeOrderOrEdgeCountIsRefused) {
    const double edges[4] = {0.0, 0.2, 0.3, 1.0};
    for (const auto& [count, order] : {std::pair{4, -1}, std::pair{4, -2}, std::pair{-4, 300}}) {
        std::vector<double> taps(4, 7.0);
        int size[2] = {-5, -5};
        EXPECT_FALSE(firls(edges, count, firls_low_pass, order, taps.data(), size)) << count << ", " << order;
        EXPECT_EQ(size[0], 1);
        EXPECT_EQ(size[1], 0);
        EXPECT_EQ(taps, std::vector<double>(4, 7.0));
    }
}
