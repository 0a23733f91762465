#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/conditioning/conditioning.h"
#include "rows.h"

namespace {

using namespace conditioning_test;
namespace nc = numeric::coder;

TEST(VDataLis344, RepairsScalesAndCounts) {
    coder::array<double, 2> x = row({0, 2, 4, 0});
    coder::array<double, 2> y;
    double zeros = -1, windows = -1;
    nc::v_data_LIS344(x, 1.1, 1.0, y, &zeros, &windows);
    EXPECT_EQ(2.0, zeros);
    EXPECT_EQ(0.0, windows);
    EXPECT_EQ((std::vector<double>{0, -1, 1, 0}), values_of(x));
    EXPECT_EQ((std::vector<double>{0, -1.0681766510009765, 1.0681766510009765, 0}), values_of(y));
}

// Zero windows: 32 for LIS344, 8 for the others; the window at the first
// sample is never examined, overlapping windows each count.
TEST(ZeroWindows, EdgeTable) {
    struct Case {
        int n, first, last;  // dropped samples at first ... last
        double lis344, kw;
    };
    const Case cases[] = {
        {40, 1, 32, 1, 25}, {40, 0, 31, 0, 24}, {40, 0, 32, 1, 25}, {40, 0, 39, 8, 32},
        {32, 1, 31, 0, 24}, {8, 0, 7, 0, 0},    {9, 1, 8, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.first << ".." << c.last);
        std::vector<double> samples(c.n, 5.0);
        for (int k = c.first; k <= c.last; ++k) samples[k] = 0.0;
        coder::array<double, 2> x = row(samples), y;
        double zeros = 0, windows = 0;
        nc::v_data_LIS344(x, 1.0, 1.0, y, &zeros, &windows);
        EXPECT_EQ(c.last - c.first + 1, zeros);
        EXPECT_EQ(c.lis344, windows);
        x = row(samples);
        nc::v_data_kw_87x_x(x, y, &zeros, &windows);
        EXPECT_EQ(c.kw, windows);
        x = row(samples);
        nc::v_data_ads131_v2(x, 1.0, y, &zeros, &windows);
        EXPECT_EQ(c.kw, windows);
    }
}

TEST(SensorCounts, AllZeroRecordsFollowTheirGuard) {
    coder::array<double, 2> x = row(std::vector<double>(40, 0.0)), y;
    double zeros = 0, windows = 0;
    nc::v_data_LIS344(x, 1.1, 1.0, y, &zeros, &windows);
    EXPECT_EQ(40.0, zeros);
    EXPECT_EQ(8.0, windows);
    for (double v : values_of(x)) EXPECT_EQ(0.0, v);
    for (double v : values_of(y)) EXPECT_EQ(0.0, v);

    x = row(std::vector<double>(12, 0.0));
    nc::v_data_kw_87x_x(x, y, &zeros, &windows);
    for (double v : values_of(y)) EXPECT_EQ(0.0, v);

    x = row(std::vector<double>(12, 0.0));
    nc::v_data_IIS3DWBTR(x, 4.0, y);
    for (double v : values_of(x)) EXPECT_TRUE(std::isnan(v));
    for (double v : values_of(y)) EXPECT_TRUE(std::isnan(v));

    x = row(std::vector<double>(12, 0.0));
    nc::v_data_ads131_v2(x, 1.0, y, &zeros, &windows);
    for (double v : values_of(y)) EXPECT_TRUE(std::isnan(v));

    x = row(std::vector<double>(12, 0.0));
    nc::dell_null_data(x, 12, y);
    for (double v : values_of(y)) EXPECT_TRUE(std::isnan(v));
}

TEST(SensorCounts, EmptyRecords) {
    coder::array<double, 2> x, y;
    double zeros = -1, windows = -1;
    nc::v_data_LIS344(x, 1.1, 1.0, y, &zeros, &windows);
    EXPECT_EQ(0, y.numel());
    EXPECT_EQ(0.0, zeros);
    EXPECT_EQ(0.0, windows);
    nc::v_data_ads131_v2(x, 1.0, y, &zeros, &windows);
    EXPECT_EQ(0, y.numel());
    EXPECT_EQ(0.0, zeros);
    nc::v_data_kw_87x_x(x, y, &zeros, &windows);
    EXPECT_EQ(0, y.numel());
    nc::v_data_IIS3DWBTR(x, 4.0, y);
    EXPECT_EQ(0, y.numel());
    nc::dell_null_data(x, 0, y);
    EXPECT_EQ(0, y.numel());
}

TEST(SensorCounts, NaNSampleSpoilsTheMean) {
    coder::array<double, 2> x = row({1, 0, kNaN, 3}), y;
    double zeros = 0, windows = 0;
    nc::v_data_LIS344(x, 1.1, 1.0, y, &zeros, &windows);
    EXPECT_EQ(1.0, zeros);
    for (double v : values_of(x)) EXPECT_TRUE(std::isnan(v));
    for (double v : values_of(y)) EXPECT_TRUE(std::isnan(v));
}

TEST(VDataIis3dwbtr, ScalesThenRepairs) {
    coder::array<double, 2> x = row({16384, 0, 8192, 0}), y;
    nc::v_data_IIS3DWBTR(x, 4.0, y);
    EXPECT_EQ((std::vector<double>{2, 1.5, 1, 1.5}), values_of(x));
    EXPECT_EQ((std::vector<double>{0.5, 0, -0.5, 0}), values_of(y));
}

TEST(VDataAds131, TwentyFourBitCodes) {
    const std::vector<double> codes = {8388607, 8388608, 16777215, 0, -5};
    const std::vector<double> millivolts = {1199.9998569488525, -1200, -0.0001430511474609375, 0,
                                            -0.0007152557373046875};
    double sum = 0.0;
    for (double mv : millivolts) sum += mv;
    const double m = sum / 4.0;  // the one dropped sample takes the mean of the others
    coder::array<double, 2> x = row(codes), y;
    double zeros = 0, windows = 0;
    nc::v_data_ads131_v2(x, 2.0, y, &zeros, &windows);
    EXPECT_EQ(1.0, zeros);
    for (int k = 0; k < 5; ++k) {
        const double repaired = (k == 3 ? m : millivolts[k]) - m;
        EXPECT_EQ(repaired, x[k]) << k;
        EXPECT_EQ(repaired / 2.0, y[k]) << k;
    }
}

TEST(VDataKw87x, NineDroppedSamplesThenOne) {
    std::vector<double> samples(9, 0.0);
    samples.push_back(3000000);
    coder::array<double, 2> x = row(samples), y;
    double zeros = 0, windows = 0;
    nc::v_data_kw_87x_x(x, y, &zeros, &windows);
    EXPECT_EQ(9.0, zeros);
    EXPECT_EQ(1.0, windows);
    for (double v : values_of(x)) EXPECT_EQ(0.0, v);
    for (double v : values_of(y)) EXPECT_EQ(0.0, v);
}

TEST(DellNullData, RepairsTheFirstNSamples) {
    coder::array<double, 2> x = row({0, 2, 4, 0}), y;
    nc::dell_null_data(x, 4, y);
    EXPECT_EQ((std::vector<double>{3, 2, 4, 3}), values_of(x));
    EXPECT_EQ((std::vector<double>{0, -1, 1, 0}), values_of(y));

    // N past the record stops at the record: the same as N = n.
    x = row({0, 2, 4, 0});
    nc::dell_null_data(x, 7, y);
    EXPECT_EQ((std::vector<double>{3, 2, 4, 3}), values_of(x));
    EXPECT_EQ((std::vector<double>{0, -1, 1, 0}), values_of(y));

    x = row({0, 2, 4, 0});
    nc::dell_null_data(x, kNaN, y);
    EXPECT_EQ((std::vector<double>{0, 2, 4, 0}), values_of(x));
    for (double v : values_of(y)) EXPECT_TRUE(std::isnan(v));
}

}  // namespace

namespace {

// The two ADS131 forms differ only in the offset of the upper half: the
// millivolts each gives for the counts at the edges of the halves.
TEST(VDataAds131, UpperHalfOffsets) {
    struct Case {
        double count, v2, single;
    };
    const Case cases[] = {
        {8388607, 1200.0 * 8388607 / 8388608, 1200.0 * 8388607 / 8388608},
        {8388608, 1200.0 * -8388608 / 8388608, 1200.0 * -8388607 / 8388608},
        {16777215, 1200.0 * -1 / 8388608, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // One known sample beside a sample of 1 mV count's worth so the mean is known.
        coder::array<double, 2> x = row({c.count, 8388608.0 / 1200.0}), y;
        double zeros = 0, windows = 0;
        nc::v_data_ads131_v2(x, 1.0, y, &zeros, &windows);
        const double m2 = (c.v2 + 1.0) / 2.0;
        EXPECT_DOUBLE_EQ(c.v2 - m2, y[0]);
        x = row({c.count, 8388608.0 / 1200.0});
        nc::v_data_ads131_single(x, 1.0, y, &zeros, &windows);
        // 16,777,215 is a dropped sample there: it takes the mean of the other.
        const double ms = c.single == 0.0 ? 1.0 : (c.single + 1.0) / 2.0;
        EXPECT_DOUBLE_EQ((c.single == 0.0 ? ms : c.single) - ms, y[0]);
        EXPECT_EQ(c.single == 0.0 ? 1.0 : 0.0, zeros);
    }
}

// Eight raw 16,777,215 from the second sample: a zero window in the
// single-axis form only.
TEST(VDataAds131, FullScaleCountsAreDroppedOnlyInTheSingleForm) {
    std::vector<double> samples(20, 1000.0);
    for (int k = 1; k <= 8; ++k) samples[k] = 16777215.0;
    coder::array<double, 2> x = row(samples), y;
    double zeros = 0, windows = 0;
    nc::v_data_ads131_v2(x, 1.0, y, &zeros, &windows);
    EXPECT_EQ(0.0, windows);
    x = row(samples);
    nc::v_data_ads131_single(x, 1.0, y, &zeros, &windows);
    EXPECT_EQ(1.0, windows);
    EXPECT_EQ(8.0, zeros);
}

}  // namespace

// The millivolts of one count under both offsets, at the edges of the halves.
TEST(Ads131Millivolts, EdgeCounts) {
    struct Case {
        double count, offset, millivolts;
    };
    const Case cases[] = {
        {0, 16777216, 0.0},
        {8388607, 16777216, 1199.9998569488525},
        {8388608, 16777216, -1200.0},
        {16777215, 16777216, -0.0001430511474609375},
        {-5, 16777216, -0.0007152557373046875},
        {8388608, 16777215, -1199.9998569488525},
        {16777215, 16777215, 0.0},
        {16777214, 16777215, -0.0001430511474609375},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.millivolts, nc::ads131_millivolts(c.count, c.offset)) << c.count << " " << c.offset;
    }
    EXPECT_TRUE(std::isnan(nc::ads131_millivolts(NAN, 16777215)));
}
