/*
 * Checks the per-channel conditioning step: how zeros and zero runs are counted, the gain picked
 * for a range code, the fill and scaling of dropped samples, and the status words built from the
 * counts. Each test calls the stage functions directly on small hand-made rows. Expected values
 * are written so they can be compared exactly.
 */
#include "modules/calc_modul_7Q_full/channel_stage.h"

#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace calc_modul_7Q_full_ns;

coder::array<double, 2> row(const std::vector<double>& values) {
    coder::array<double, 2> x;
    x.set_size(1, static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) x[static_cast<std::int32_t>(i)] = values[i];
    return x;
}

// n samples of 1, 2, 3, ... with zeros at the 1-based samples first ... last.
coder::array<double, 2> with_zero_run(std::int32_t n, std::int32_t first, std::int32_t last) {
    std::vector<double> v(static_cast<std::size_t>(n));
    // For example, (100, 5, 44) gives 40 zeros at samples 5 to 44, and every other sample holds
    // its own 1-based index.
    for (std::int32_t i = 1; i <= n; ++i) v[i - 1] = i >= first && i <= last ? 0.0 : static_cast<double>(i);
    return row(v);
}

TEST(ElectricalChannelStage, ZeroRunsStartAtTheSecondSample) {
    struct Case {
        std::int32_t n, first, last;
        double zeros, runs;
    };
    // The expected runs equal the number of 32-sample all-zero windows starting at sample 2 or
    // later. Forty zeros from sample 5 give 40 − 32 + 1 = 9, a run starting at sample 1 gives
    // none, and a single zero gives none.
    const Case cases[] = {{100, 1, 32, 32, 0}, {100, 2, 33, 32, 1}, {100, 5, 44, 40, 9},
                          {32, 1, 32, 32, 0},  {33, 2, 33, 32, 1},  {100, 50, 50, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        coder::array<double, 2> x = with_zero_run(c.n, c.first, c.last);
        coder::array<double, 2> y;
        double zeros = -1, runs = -1;
        condition_channel(x, 0, 1, 0, c.n, false, y, &zeros, &runs);
        EXPECT_EQ(zeros, c.zeros);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(ElectricalChannelStage, GainOfRangeCodes) {
    // For a range code without its own entry, including NaN and 1e300, the gain is 1. With the
    // first flag false, the gain is also 1.
    EXPECT_EQ(channel_gain(true, 0, 0), 0.004774630913709813);
    EXPECT_EQ(channel_gain(true, 0, 3), 1.0);
    EXPECT_EQ(channel_gain(true, 0, rtNaN), 1.0);
    EXPECT_EQ(channel_gain(true, 0, 1e300), 1.0);
    EXPECT_EQ(channel_gain(false, 0, 0), 1.0);
    // The expected value repeats the same expression in the same order, so the exact comparison
    // holds.
    const double amplifier = (10.0 * 19.53125 + 35.0) / 1000.0 + 1.0;
    EXPECT_EQ(channel_gain(true, 10, 127), ((1.0 / 127.0) * 0.000732421875 * 6.74712643678161) / amplifier);
    const double g249 = ((1.0 / 24.9) * 0.000732421875 * 6.74712643678161) / amplifier;
    EXPECT_EQ(channel_gain(true, 10, 24.9), g249);
    // The setting stored as a float arrives as 24.899999618530273.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(channel_gain(true, 10, static_cast<double>(24.9f))),
              std::bit_cast<std::uint64_t>(g249));
}

TEST(ElectricalChannelStage, ZeroDropoutsKeepTheMeanAndScale) {
    // Non-zero mean 5: the two zeros become 5, the mean removed is 5.
    coder::array<double, 2> x = row({4, 0, 6, 0, 5});
    coder::array<double, 2> y;
    double zeros, runs;
    // The non-zero samples average (4 + 6 + 5)/3 = 5, and the zeros are set to 5. Removing 5 and
    // applying gain 2 gives −2, 0, 2, 0, 0.
    condition_channel(x, 0, 2.0, 0, 5, false, y, &zeros, &runs);
    EXPECT_EQ(zeros, 2);
    const double expected[] = {-2, 0, 2, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(y[i], expected[i]);

    // All zeros stay zeros.
    coder::array<double, 2> z = row({0, 0, 0});
    // With no non-zero sample there is no mean to fill in, and the output stays all zeros.
    condition_channel(z, 0, 1.0, 0, 3, true, y, &zeros, &runs);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(y[i], 0.0);
}

TEST(ElectricalChannelStage, StatusWordsByKind) {
    struct_T status{};
    status.zero_count[0] = 1;      // U a: 0x1
    status.zero_count[4] = 3;      // I b: 0x10
    status.zero_run_count[2] = 1;  // U c: 0x400
    status.zero_run_count[5] = 2;  // I c: 0x2000
    struct Case {
        double kind;
        std::uint32_t fault, bits;
    };
    // Each kind keeps only the bits of the channels it uses: kind 4 the voltages, kind 8 the
    // currents, and kind 21 all. Kinds 5 and NaN give nothing.
    const Case cases[] = {{4, 1, 0x401}, {8, 1, 0x2010}, {21, 1, 0x2411}, {5, 0, 0}, {rtNaN, 0, 0}};
    for (const auto& c : cases) {
        // Both outputs start at 9, so the checks show they are written even when the result is 0.
        std::uint32_t fault = 9, bits = 9;
        status_vector_fun_612_1(status, c.kind, &fault, &bits);
        EXPECT_EQ(fault, c.fault) << c.kind;
        EXPECT_EQ(bits, c.bits) << c.kind;
    }
    // A single zero sample sets its bit but no fault.
    struct_T single{};
    single.zero_count[3] = 1;
    std::uint32_t fault = 9, bits = 9;
    status_vector_fun_612_1(single, 8, &fault, &bits);
    EXPECT_EQ(fault, 0u);
    EXPECT_EQ(bits, 0x8u);
}

}  // namespace
