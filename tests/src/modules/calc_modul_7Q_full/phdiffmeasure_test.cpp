#include "modules/calc_modul_7Q_full/phdiffmeasure.h"

#include <cmath>

#include <gtest/gtest.h>

#include "electrical_signals.h"

namespace {

using namespace electrical_test;
using calc_modul_7Q_full_ns::phdiffmeasure;

TEST(ElectricalPhaseDifference, QuarterPeriodDelayAndSymmetry) {
    // 8 periods in 400 samples: the line lies on bin 8.
    const coder::array<double, 2> x = tones(400, 400.0, {{1.0, 8.0, 0.3}});
    const coder::array<double, 2> y = tones(400, 400.0, {{1.0, 8.0, 0.3 - kPi / 2.0}});
    EXPECT_NEAR(phdiffmeasure(x, y), -kPi / 2.0, 1e-12);
    EXPECT_NEAR(phdiffmeasure(y, x), kPi / 2.0, 1e-12);
    EXPECT_EQ(phdiffmeasure(x, x), 0.0);
    coder::array<double, 2> shifted = y;
    for (std::int32_t i = 0; i < shifted.numel(); ++i) shifted[i] += 7.0;
    EXPECT_NEAR(phdiffmeasure(x, shifted), -kPi / 2.0, 1e-9);
}

// Odd lengths: the positive-frequency line is taken, never its mirror with
// the opposite phase.
TEST(ElectricalPhaseDifference, OddLengthsKeepTheSignOfThePhase) {
    for (std::int32_t n = 101; n <= 499; n += 2) {
        const coder::array<double, 2> x = tones(n, n, {{3.0, 5.0, 0.0}});
        const coder::array<double, 2> y = tones(n, n, {{2.0, 5.0, -0.7}});
        ASSERT_NEAR(phdiffmeasure(x, y), -0.7, 1e-9) << n;
    }
}

TEST(ElectricalPhaseDifference, EmptyAndSingleSampleRows) {
    coder::array<double, 2> empty;
    empty.set_size(1, 0);
    const coder::array<double, 2> one = tones(1, 1.0, {{1.0, 0.0, 0.0}});
    EXPECT_TRUE(std::isnan(phdiffmeasure(empty, one)));
    EXPECT_EQ(phdiffmeasure(one, one), 0.0);
}

}  // namespace
