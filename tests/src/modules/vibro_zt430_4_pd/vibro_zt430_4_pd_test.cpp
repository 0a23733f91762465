// The three-axis ADS131 entry: sensor check, level gate, agreement of the
// axes, the envelope method and records beyond 65,536 samples.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/vibro_common/level_gate.h"
#include "src/modules/vibro_common/axis_entries.h"

namespace vibro_test {
namespace {

constexpr double kFd = 4096;
constexpr int kN = 8192;

std::vector<std::vector<double>> rotor_axes(double fx, double fy, double fz, double g = 0.1) {
    return {acceleration(kFd, kN, {{fx, g}}), acceleration(kFd, kN, {{fy, g}}), acceleration(kFd, kN, {{fz, g}})};
}

TEST(VibroZt430_4, EightZeroCountsFromTheSecondSampleAreASensorFault) {
    for (int first : {0, 1}) {
        axis_call c = call_of(entry::zt430_4, rotor_axes(25, 25, 25), kFd);
        for (int k = first; k < first + 8; ++k) c.raw[1][k] = 0.0;
        const axis_outcome o = run(entry::zt430_4, c);
        EXPECT_EQ(o.fault, first == 1 ? 1u : 0u) << first;
        EXPECT_EQ(o.bits, first == 1 ? 0x2u : 0u) << first;
        EXPECT_NEAR(o.frm, 25.0, 1e-9) << "a sensor fault does not stop the evaluation";
    }
}

TEST(VibroZt430_4, LevelGate) {
    const auto g = rotor_axes(25, 25, 25);
    const axis_outcome statistics = run(entry::zt430_4, call_of(entry::zt430_4, g, kFd, 0x80000000u));
    const double level = std::sqrt(std::pow(statistics.velocity_band[0], 2) + std::pow(statistics.velocity_band[1], 2) +
                                   std::pow(statistics.velocity_band[2], 2));
    for (double target : {0.59, 0.61}) {
        auto scaled = g;
        for (auto& axis : scaled) {
            for (double& v : axis) v *= target / level;
        }
        const axis_outcome o = run(entry::zt430_4, call_of(entry::zt430_4, scaled, kFd));
        if (target < 0.6) {
            EXPECT_EQ(o.frm, 0.0);
            EXPECT_TRUE(std::isnan(o.lines[0].first));
            EXPECT_EQ(o.defects[0], 0u);
            EXPECT_EQ(o.bits, vibro_common::kBelowRunningLevel);
        } else {
            EXPECT_NEAR(o.frm, 25.0, 1e-9);
            EXPECT_FALSE(std::isnan(o.lines[0].first));
            EXPECT_EQ(o.bits, 0u);
        }
    }
}

TEST(VibroZt430_4, AxesMustAgreeWithinHalfAPercent) {
    const axis_outcome apart = run(entry::zt430_4, call_of(entry::zt430_4, rotor_axes(25.0, 25.1, 25.2), kFd));
    EXPECT_EQ(apart.frm, 0.0);
    EXPECT_EQ(apart.bits, 0x100u);
    EXPECT_TRUE(std::isnan(apart.lines[1].first));
    const axis_outcome close = run(entry::zt430_4, call_of(entry::zt430_4, rotor_axes(25.0, 25.05, 25.1), kFd));
    EXPECT_NEAR(close.frm, 25.05, 0.011);  // the Y estimate
    EXPECT_EQ(close.bits & 0x100u, 0u);
}

// A 5 kHz carrier of 0.1 g modulated 50 % at the outer-ring frequency: the
// envelope shows 0.05 g on each axis.
TEST(VibroZt430_4, EnvelopeMethod) {
    const double fd = 16000;
    const int n = 16000;
    std::vector<std::vector<double>> g;
    for (double r : {0.1, 0.15, 0.15}) g.push_back(acceleration(fd, n, {{25, r}}, {{5000, 0.1, 0.5, 80}}));
    const axis_outcome o = run(entry::zt430_4, call_of(entry::zt430_4, g, fd, 0x4));
    EXPECT_NEAR(o.frm, 25.0, 0.011);  // a 1 s record: the search may land one grid step off
    const double outer = std::sqrt(3.0) * 0.05;
    EXPECT_NEAR(o.bearing.outer_ring, outer, 0.01 * outer);
}

// Beyond 65,536 samples the record is computed the same way.
TEST(VibroZt430_4, LongRecord) {
    const double fd = 14000;
    const int n = 70000;
    std::vector<std::vector<double>> g;
    for (double r : {0.1, 0.15, 0.15}) g.push_back(acceleration(fd, n, {{25, r}, {50, acceleration_for(5, 50, fd)}}));
    const axis_outcome o = run(entry::zt430_4, call_of(entry::zt430_4, g, fd, 0x10));
    EXPECT_NEAR(o.frm, 25.0, 1e-9);
    const double v = velocity_of(0.1, 25, fd);
    EXPECT_NEAR(o.lines[0].first, v, 0.005 * v);
    EXPECT_NEAR(o.lines[2].second, 5, 0.025);
}

}  // namespace
}  // namespace vibro_test
