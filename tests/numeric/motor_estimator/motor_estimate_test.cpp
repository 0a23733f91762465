#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "motor_signals.h"
#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using motor_test::real_tones;
using numeric::coder::kFilterAmp2Bit;
using numeric::coder::kFrequencyControlBit;
using numeric::coder::LowSupplyRule;
using numeric::coder::internal::coarse_supply_scan;
using numeric::coder::internal::CoarseScan;
using numeric::coder::internal::weak_line_flag;

using stats_test::kInf;
using stats_test::kNaN;
constexpr double kSine = -motor_test::kTwoPi / 4.0;  // cos(x + kSine) = sin x

struct Member {
    const char* name;
    std::uint32_t option_word;
    LowSupplyRule rule;
};

const Member kMembers[] = {
    {"zt410 fixed", 0U, LowSupplyRule::reject_below_10_hz},
    {"zt410 control", kFrequencyControlBit | kFilterAmp2Bit, LowSupplyRule::reject_below_10_hz},
    {"electrical", 0U, LowSupplyRule::keep},
};

struct Estimate {
    double Freal, Amp_Freal, Frm, slip, rpm, torque, weak_line;
};

Estimate estimate(const coder::array<double, 2>& x, double P, double p, double N, const Member& m,
                  numeric::Mains mains = numeric::Mains::hz50) {
    Estimate e{};
    numeric::coder::cal_param_ad_par(x, P, p, N, m.option_word, m.rule, &e.Freal, &e.Amp_Freal, &e.Frm, &e.slip, &e.rpm,
                                     &e.torque, &e.weak_line, mains);
    return e;
}

void expect_same_bits(const Estimate& a, const Estimate& b) {
    const double* pa = &a.Freal;
    const double* pb = &b.Freal;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(std::signbit(pa[i]), std::signbit(pb[i])) << i;
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(pa[i] == pb[i] || (std::isnan(pa[i]) && std::isnan(pb[i]))) << i;
}

// A rejected line: no supply frequency, slip, speed or torque.
void expect_no_estimate(const Estimate& e) {
    EXPECT_EQ(e.Freal, 0.0);
    EXPECT_EQ(e.Frm, 0.0);
    EXPECT_EQ(e.slip, 0.0);
    EXPECT_EQ(e.rpm, 0.0);
    EXPECT_EQ(e.torque, 0.0);
}

TEST(CoarseScan, SineOnTheFixedGrid) {
    const CoarseScan scan = coarse_supply_scan(real_tones(1000, {{1.0, 50.0, kSine}}), 1000.0, 0U);
    EXPECT_EQ(scan.f0, 50.0);
    EXPECT_NEAR(scan.A1, 500.0, 1e-9);
    EXPECT_NEAR(scan.L1, 20.0 * std::log10(1000.0 / std::sqrt(2.0)), 1e-9);
}

TEST(CoarseScan, StrongestGridPoint) {
    struct Case {
        double frequency;
        std::uint32_t option_word;
        double f0;
    };
    const Case cases[] = {
        {50.4, 0U, 50.4},  // the last grid point: strongest, though an end point is never a peak
        {49.7, kFilterAmp2Bit, 49.7},
        {25.0, kFrequencyControlBit, 25.0},
        {10.0, kFrequencyControlBit, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        const CoarseScan scan =
            coarse_supply_scan(real_tones(1000, {{1.0, c.frequency, kSine}}), 1000.0, c.option_word);
        EXPECT_NEAR(scan.f0, c.f0, 1e-12);
    }
}

TEST(CoarseScan, ZeroScanStartsTheGrid) {
    coder::array<double, 2> x = motor_test::constant_row(1000, 0.0);
    for (const auto& [option_word, f_start] : {std::pair{0U, 49.6}, std::pair{kFrequencyControlBit, 10.0}}) {
        const CoarseScan scan = coarse_supply_scan(x, 1000.0, option_word);
        EXPECT_EQ(scan.f0, f_start);
        EXPECT_EQ(scan.A1, 0.0);
        EXPECT_EQ(scan.A2, 0.0);
        EXPECT_TRUE(std::isnan(scan.L1));  // 0 / rms 0
    }
    // Zeros in the scanned samples only: the level is -inf.
    x[999] = 1.0;
    EXPECT_EQ(coarse_supply_scan(x, 999.0, 0U).L1, -kInf);
    // No sample scanned: N NaN or below 1.
    const coder::array<double, 2> tone = real_tones(1000, {{1.0, 50.0}});
    for (double N : {kNaN, 0.0, 0.9, -5.0}) {
        const CoarseScan scan = coarse_supply_scan(tone, N, 0U);
        EXPECT_EQ(scan.f0, 49.6) << N;
        EXPECT_EQ(scan.A1, 0.0) << N;
    }
}

// On 60 Hz mains the fixed grid is 59.52 ... 60.42 Hz (10 points of
// 0.1 Hz); the converter-fed grid stays 10 ... 60 Hz.
TEST(CoarseScan, SixtyHertzMainsGrid) {
    constexpr auto kSixty = numeric::Mains::hz60;
    const CoarseScan zero = coarse_supply_scan(motor_test::constant_row(1000, 0.0), 1000.0, 0U, kSixty);
    EXPECT_EQ(zero.f0, 59.52);
    const CoarseScan line = coarse_supply_scan(real_tones(1000, {{1.0, 60.0, kSine}}), 1000.0, 0U, kSixty);
    EXPECT_NEAR(line.f0, 60.02, 1e-12);
    EXPECT_NEAR(coarse_supply_scan(real_tones(1000, {{1.0, 60.42, kSine}}), 1000.0, 0U, kSixty).f0, 60.42, 1e-12);
    EXPECT_NEAR(coarse_supply_scan(real_tones(1000, {{1.0, 60.5, kSine}}), 1000.0, 0U, kSixty).f0, 60.42, 1e-12);
    const CoarseScan control =
        coarse_supply_scan(real_tones(1000, {{1.0, 25.0, kSine}}), 1000.0, kFrequencyControlBit, kSixty);
    EXPECT_NEAR(control.f0, 25.0, 1e-12);
    EXPECT_EQ(coarse_supply_scan(motor_test::constant_row(1000, 0.0), 1000.0, kFrequencyControlBit, kSixty).f0, 10.0);
}

TEST(WeakLine, Rules) {
    struct Case {
        const char* name;
        std::uint32_t option_word;
        double L1, pp, L2;
        double flag;
    };
    const Case cases[] = {
        {"pp 500", 0U, 70.0, 500.0, 20.0, 1.0},
        {"pp NaN", 0U, 70.0, kNaN, 20.0, 1.0},
        {"strong line", 0U, 70.0, 501.0, 0.0, 0.0},
        {"L1 55", 0U, 55.0, 501.0, 0.0, 0.0},
        {"L1 NaN", 0U, kNaN, 501.0, kNaN, 0.0},
        {"L2 3 dB", 0U, 54.0, 501.0, 3.0, 1.0},
        {"L2 above 3 dB", 0U, 54.0, 501.0, 3.0000001, 0.0},
        {"single peak", 0U, 54.0, 501.0, kInf, 0.0},
        {"no peak", 0U, -kInf, 501.0, kNaN, 1.0},
        {"35 dB", kFilterAmp2Bit, 35.0, 0.0, 0.0, 0.0},
        {"below 35 dB", kFilterAmp2Bit | kFrequencyControlBit, 34.9, 1000.0, 20.0, 1.0},
        {"35 dB rule, L1 NaN", kFilterAmp2Bit, kNaN, 0.0, kNaN, 0.0},
        {"35 dB rule, no line", kFilterAmp2Bit, -kInf, 0.0, kNaN, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weak_line_flag(c.option_word, c.L1, c.pp, c.L2), c.flag) << c.name;
    }
}

// Supply line and two slip sidebands, every pole-pair count, on 50 Hz mains
// and with 60 in place of 50 on 60 Hz mains: the combined scan of p > 1
// biases the slip by about +0.002. The control grid only changes the coarse
// scan, so it runs at one slip.
TEST(MotorEstimate, FullChain) {
    constexpr double P = 5500.0;
    for (const numeric::Mains mains : {numeric::Mains::hz50, numeric::Mains::hz60}) {
        const double supply = numeric::supply_hz(mains);
        for (const Member& member : kMembers) {
            const bool control = (member.option_word & kFrequencyControlBit) != 0U;
            for (double p : {1.0, 2.0, 3.0, 4.0}) {
                for (double s : {0.01, 0.02, 0.04}) {
                    if (control && s != 0.02) continue;
                    SCOPED_TRACE(testing::Message() << supply << " Hz " << member.name << " p " << p << " s " << s);
                    const double Frm = (1.0 - s) * supply / p;
                    const coder::array<double, 2> x =
                        real_tones(4096, {{1000.0, supply}, {50.0, supply - Frm}, {50.0, supply + Frm}});
                    const Estimate e = estimate(x, P, p, 4096.0, member, mains);
                    EXPECT_NEAR(e.Freal, supply, 1e-12);
                    EXPECT_EQ(e.weak_line, 0.0);
                    EXPECT_NEAR(e.slip, s, p == 1.0 ? 1e-4 : 2.5e-3);
                    EXPECT_EQ(e.Frm, (1.0 - e.slip) * e.Freal / p);
                    EXPECT_EQ(e.rpm, (1.0 - e.slip) * e.Freal / p * 60.0);
                    EXPECT_NEAR(e.rpm, 60.0 * (1.0 - s) * supply / p, 60.0 * 0.0025 * supply / p);
                    EXPECT_EQ(e.torque, P * 9.549296585513721 / e.rpm);
                }
            }
        }
    }
}

// A 60 Hz motor estimated on 50 Hz mains: the fixed grid 49.6 ... 50.4 Hz
// holds no supply line.
TEST(MotorEstimate, SixtyHertzMotorOnFiftyHertzMainsFindsNoSupplyLine) {
    const coder::array<double, 2> x = real_tones(4096, {{1000.0, 60.0}, {50.0, 30.6}, {50.0, 89.4}});
    const Estimate e = estimate(x, 5500.0, 2.0, 4096.0, kMembers[0]);
    expect_no_estimate(e);
}

TEST(MotorEstimate, RejectedLineGivesZeroSpeedAndTorque) {
    const Member& zt410 = kMembers[0];
    const Estimate strong = estimate(real_tones(4096, {{1.0, 50.0, kSine}, {200.0, 80.0}}), 100.0, 1.0, 4096.0, zt410);
    expect_no_estimate(strong);
    EXPECT_GT(strong.Amp_Freal, 1000.0);

    const Estimate kept = estimate(real_tones(4096, {{1.0, 50.0, kSine}, {20.0, 80.0}}), 100.0, 1.0, 4096.0, zt410);
    EXPECT_NEAR(kept.Freal, 50.0, 0.0021);  // one grid step of leakage from 80 Hz
    EXPECT_NE(kept.rpm, 0.0);
}

TEST(MotorEstimate, PolePairsNoMotorHas) {
    const coder::array<double, 2> x = real_tones(4096, {{1000.0, 50.0}, {50.0, 1.0}, {50.0, 99.0}});
    for (double p : {0.0, -1.0, kNaN, kInf}) {
        for (const Member& member : kMembers) {
            SCOPED_TRACE(testing::Message() << member.name << " p " << p);
            const Estimate e = estimate(x, 100.0, p, 4096.0, member);
            expect_no_estimate(e);
            EXPECT_EQ(e.weak_line, 1.0);
            EXPECT_GT(e.Amp_Freal, 1.9e6);
        }
    }
}

TEST(MotorEstimate, ShortAndEmptyRecords) {
    for (std::int32_t n : {0, 1, 4095}) {
        SCOPED_TRACE(n);
        const coder::array<double, 2> x = real_tones(n, {{1000.0, 50.0}});
        const Estimate e = estimate(x, 100.0, 2.0, n, kMembers[0]);
        EXPECT_EQ(e.Freal, 0.0);
        EXPECT_EQ(e.rpm, 0.0);
        EXPECT_EQ(e.torque, 0.0);
    }
    // N above the record counts as the record.
    const coder::array<double, 2> x = real_tones(4096, {{1000.0, 50.0}, {50.0, 25.5}, {50.0, 74.5}});
    expect_same_bits(estimate(x, 100.0, 2.0, 4096.0, kMembers[0]), estimate(x, 100.0, 2.0, 1e7, kMembers[0]));
}

TEST(MotorEstimate, TwoThreadsGiveTheSerialResults) {
    const coder::array<double, 2> a = real_tones(5000, {{1000.0, 50.1}, {50.0, 25.6}, {50.0, 74.6}});
    const coder::array<double, 2> b = real_tones(4096, {{800.0, 49.9}, {40.0, 16.6}, {40.0, 83.2}});
    const Estimate serial_a = estimate(a, 100.0, 2.0, 5000.0, kMembers[1]);
    const Estimate serial_b = estimate(b, 100.0, 3.0, 4096.0, kMembers[2]);
    Estimate parallel_a{};
    Estimate parallel_b{};
    std::thread first([&] { parallel_a = estimate(a, 100.0, 2.0, 5000.0, kMembers[1]); });
    std::thread second([&] { parallel_b = estimate(b, 100.0, 3.0, 4096.0, kMembers[2]); });
    first.join();
    second.join();
    expect_same_bits(serial_a, parallel_a);
    expect_same_bits(serial_b, parallel_b);
}

}  // namespace
