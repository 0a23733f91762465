#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "motor_signals.h"
#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using motor_test::real_tones;
using motor_test::time_row;
using numeric::coder::cal_param_ad;
using numeric::coder::LowSupplyRule;
using numeric::coder::internal::fine_supply_scan;
using numeric::coder::internal::SupplyLine;

using stats_test::kInf;
using stats_test::kNaN;

struct Fine {
    double Freal;
    double Amp_Freal;
    double Frm;
    double slip;
};

Fine fine(const coder::array<double, 2>& x, double f0, double p, double N,
          LowSupplyRule rule = LowSupplyRule::reject_below_10_hz, numeric::Mains mains = numeric::Mains::hz50) {
    Fine r{-1.0, -1.0, -1.0, -1.0};
    cal_param_ad(x, f0, p, N, rule, &r.Freal, &r.Amp_Freal, &r.Frm, &r.slip, mains);
    return r;
}

SupplyLine scan(const coder::array<double, 2>& x, double f0, numeric::Mains mains = numeric::Mains::hz50) {
    coder::array<creal_T, 2> z;
    return fine_supply_scan(x, time_row(x.size(1)), f0, mains, numeric::TransformContext{}, z);
}

// A sine of amplitude 1 over 4096 samples: the band shift's window starting
// at filter output 249 leaves about (N - 99) / 2 of the line in the scan.
TEST(FineSupplyScan, SineOnTheGrid) {
    const SupplyLine line = scan(real_tones(4096, {{1.0, 50.0, -motor_test::kTwoPi / 4.0}}), 50.0);
    EXPECT_EQ(line.m, 200);
    EXPECT_NEAR(line.Freal, 50.0, 1e-12);
    EXPECT_NEAR(line.Amp_Freal, 1998.79, 0.01);
    EXPECT_NEAR(line.level, -69.03, 0.01);  // 20 log10((1 / sqrt 2) / 1998.79)
}

TEST(FineSupplyScan, CosineOnTheGrid) {
    const SupplyLine line = scan(real_tones(4096, {{1.0, 50.0}}), 50.0);
    EXPECT_EQ(line.m, 200);
    EXPECT_NEAR(line.Amp_Freal, 2000.15, 0.01);
}

TEST(FineSupplyScan, OffsetLine) {
    const SupplyLine line = scan(real_tones(4096, {{1.0, 50.05}}), 50.0);
    EXPECT_EQ(line.m, 225);
    EXPECT_NEAR(line.Freal, 50.05, 1e-12);
}

TEST(FineSupplyScan, ScanFollowsTheCoarseFrequency) {
    const SupplyLine line = scan(real_tones(4096, {{1.0, 49.83}}), 49.9);
    EXPECT_EQ(line.m, 165);
    EXPECT_NEAR(line.Freal, 49.83, 1e-12);
}

// On 60 Hz mains the line is shifted to 60 Hz and scanned on 59.52 ...
// 60.48 Hz (481 points of 0.002 Hz), f0 -+ 0.48 Hz.
TEST(FineSupplyScan, SixtyHertzMains) {
    constexpr auto kSixty = numeric::Mains::hz60;
    const SupplyLine line = scan(real_tones(4096, {{1.0, 60.0, -motor_test::kTwoPi / 4.0}}), 60.02, kSixty);
    EXPECT_EQ(line.m, 230);
    EXPECT_NEAR(line.Freal, 60.0, 1e-12);
    EXPECT_NEAR(line.Amp_Freal, 1998.79, 0.005 * 1998.79);  // the twin's gain at 60 Hz
    const SupplyLine offset = scan(real_tones(4096, {{1.0, 59.57}}), 60.02, kSixty);
    EXPECT_EQ(offset.m, 15);
    EXPECT_NEAR(offset.Freal, 59.57, 1e-12);
    const SupplyLine zero = scan(motor_test::constant_row(4096, 0.0), 60.0, kSixty);
    EXPECT_EQ(zero.m, 0);
    EXPECT_NEAR(zero.Freal, 59.52, 1e-12);
    // Beyond the 50 Hz scan's reach of 0.4 Hz.
    EXPECT_NEAR(scan(real_tones(4096, {{1.0, 60.46}}), 60.0, kSixty).Freal, 60.46, 1e-12);
}

TEST(FineStage, ZeroRecordIsRejected) {
    const coder::array<double, 2> x = motor_test::constant_row(4096, 0.0);
    const SupplyLine line = scan(x, 50.0);
    EXPECT_EQ(line.m, 0);
    EXPECT_EQ(line.Amp_Freal, 0.0);
    EXPECT_EQ(line.level, 0.0);
    const Fine r = fine(x, 50.0, 1.0, 4096.0);
    EXPECT_EQ(r.Freal, 0.0);
    EXPECT_EQ(r.Amp_Freal, 0.0);
    EXPECT_EQ(r.Frm, 0.0);
    EXPECT_EQ(r.slip, 0.0);
}

// 9.98 Hz found from f0 = 10: below the vibration modules' 10 Hz limit.
TEST(FineStage, LowSupplyRule) {
    const coder::array<double, 2> x = real_tones(4096, {{1.0, 9.98}});
    const Fine zt410 = fine(x, 10.0, 1.0, 4096.0, LowSupplyRule::reject_below_10_hz);
    EXPECT_EQ(zt410.Freal, 0.0);
    EXPECT_EQ(zt410.slip, 0.0);
    EXPECT_EQ(zt410.Frm, 0.0);
    EXPECT_GT(zt410.Amp_Freal, 1000.0);
    const Fine electrical = fine(x, 10.0, 1.0, 4096.0, LowSupplyRule::keep);
    EXPECT_NEAR(electrical.Freal, 9.98, 1e-12);
    EXPECT_EQ(electrical.Amp_Freal, zt410.Amp_Freal);
    EXPECT_TRUE(std::isfinite(electrical.slip));
}

// A strong second line raises the RMS value above the level limit.
TEST(FineStage, LevelLimit) {
    struct Case {
        double amplitude_80hz;
        bool rejected;
    };
    for (const Case c : {Case{200.0, true}, Case{20.0, false}}) {
        SCOPED_TRACE(c.amplitude_80hz);
        const Fine r = fine(real_tones(4096, {{1.0, 50.0}, {c.amplitude_80hz, 80.0}}), 50.0, 1.0, 4096.0);
        EXPECT_GT(r.Amp_Freal, 1000.0);  // the 80 Hz line leaks into the scan
        EXPECT_EQ(r.Freal == 0.0 && r.Frm == 0.0 && r.slip == 0.0, c.rejected);
        if (!c.rejected) {
            EXPECT_NEAR(r.Freal, 50.0, 0.0021);
        }
    }
}

// Decisions on short records, pole-pair counts and NaN data, each on a
// record of exactly N samples.
TEST(FineStage, RejectionsKeepTheMeasuredMagnitude) {
    struct Case {
        const char* name;
        std::int32_t samples;
        double p;
        bool measured;  // a line of about 2000 behind Amp_Freal
    };
    const Case cases[] = {
        {"4095 samples", 4095, 1.0, true}, {"p = 0", 4096, 0.0, true},  {"p = -1", 4096, -1.0, true},
        {"p NaN", 4096, kNaN, true},       {"p inf", 4096, kInf, true}, {"empty", 0, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fine r = fine(real_tones(c.samples, {{1.0, 50.0}}), 50.0, c.p, c.samples);
        EXPECT_EQ(r.Freal, 0.0);
        EXPECT_EQ(r.Frm, 0.0);
        EXPECT_EQ(r.slip, 0.0);
        if (c.measured) {
            EXPECT_GT(r.Amp_Freal, 1900.0);
        } else {
            EXPECT_EQ(r.Amp_Freal, 0.0);
        }
    }
    const Fine nan_record = fine(motor_test::constant_row(4096, kNaN), 50.0, 1.0, 4096.0);
    EXPECT_EQ(nan_record.Freal, 0.0);
    EXPECT_EQ(nan_record.slip, 0.0);
    EXPECT_TRUE(std::isnan(nan_record.Amp_Freal));
    coder::array<double, 2> one_nan = real_tones(4096, {{1.0, 50.0}});
    one_nan[1000] = kNaN;
    EXPECT_EQ(fine(one_nan, 50.0, 1.0, 4096.0).Freal, 0.0);
}

// Pole-pair counts without a demodulator search the band-shifted record.
TEST(FineStage, OtherPolePairCountsSearchTheShiftedRecord) {
    const coder::array<double, 2> x = real_tones(4096, {{1000.0, 50.0}, {50.0, 40.2}, {50.0, 59.8}});
    for (double p : {2.5, 5.0}) {
        SCOPED_TRACE(p);
        const Fine r = fine(x, 50.0, p, 4096.0);
        EXPECT_NEAR(r.Freal, 50.0, 1e-12);
        EXPECT_TRUE(std::isfinite(r.slip));
        EXPECT_EQ(r.Frm, (1.0 - r.slip) * r.Freal / p);
    }
}

}  // namespace
