#include "service/loop_clocks.h"

#include <vector>

#include <gtest/gtest.h>

TEST(LoopClocks, SettingsRefreshInTheFirstPassThenAfterAMinute)
{
    LoopClocks clocks(1200000, 300000);
    std::vector<bool> refreshed;
    // Passes of 20 s each, the first counting 0 ms: the first pass refreshes;
    // the fifth finds exactly 60 s counted, not above a minute, so the sixth
    // refreshes; from then on the refreshing pass counts its own 20 s too,
    // so every fourth pass refreshes.
    for (int pass = 0; pass < 11; ++pass) {
        refreshed.push_back(clocks.settingsDue());
        if (refreshed.back())
            clocks.settingsRefreshed();
        clocks.countPass(1200000, 300000, 0);
        clocks.setPassDuration(20000);
    }
    EXPECT_EQ(refreshed, (std::vector<bool>{true, false, false, false, false, true, false, false, false, true, false}));
}

TEST(LoopClocks, ActionsRunInTheSecondPassThenEveryInterval)
{
    LoopClocks clocks(2000, 0);
    std::vector<int> supervised;
    for (int pass = 1; pass <= 8; ++pass) {
        clocks.countPass(2000, 0, 0);
        if (clocks.takeSupervision(2000))
            supervised.push_back(pass);
        EXPECT_FALSE(clocks.takeRecalculation(0)) << "pass " << pass;
        clocks.setPassDuration(1000);
    }
    // Full at start, so the first pass after a counted millisecond runs it;
    // then the timer must exceed 2000 ms again: three more passes of 1 s.
    EXPECT_EQ(supervised, (std::vector<int>{2, 5, 8}));
}

TEST(LoopClocks, IntervalSetToZeroRunsAtMostOnceMore)
{
    LoopClocks clocks(5000, 5000);
    clocks.setPassDuration(100);
    clocks.countPass(0, 5000, 0);
    EXPECT_TRUE(clocks.takeSupervision(0));  // the timer still held 5000 ms
    for (int pass = 0; pass < 5; ++pass) {
        clocks.countPass(0, 5000, 0);
        EXPECT_FALSE(clocks.takeSupervision(0));
    }
}

TEST(LoopClocks, TimersSaturate)
{
    LoopClocks clocks(2147483647, 2147483647);
    clocks.setPassDuration(2147483647);
    clocks.countPass(2147483647, 2147483647, 0);
    // The sum cannot pass the largest interval: no overflow into negatives.
    EXPECT_FALSE(clocks.takeSupervision(2147483647));
    EXPECT_TRUE(clocks.takeSupervision(2147483646));
    EXPECT_EQ(clocks.passClock(), 2147483647);
    clocks.wrapPassClock();
    EXPECT_EQ(clocks.passClock(), 0);
}

TEST(LoopClocks, PassClockWrapsAboveTenMinutes)
{
    LoopClocks clocks(0, 0);
    clocks.setPassDuration(300000);
    clocks.countPass(0, 0, 0);
    clocks.countPass(0, 0, 0);
    clocks.wrapPassClock();
    EXPECT_EQ(clocks.passClock(), 600000);
    clocks.setPassDuration(1);
    clocks.countPass(0, 0, 0);
    clocks.wrapPassClock();
    EXPECT_EQ(clocks.passClock(), 0);
}

TEST(LoopClocks, AveragingCounterRunsThroughThePeriod)
{
    for (const auto& [period, expected] :
         {std::pair{0, std::vector<int>{0, 0, 0, 0}}, std::pair{2, std::vector<int>{1, 2, 0, 1, 2, 0}}}) {
        LoopClocks clocks(0, 0);
        std::vector<int> counters;
        for (size_t pass = 0; pass < expected.size(); ++pass) {
            clocks.countPass(0, 0, period);
            counters.push_back(clocks.averagingCounter());
        }
        EXPECT_EQ(counters, expected) << "period " << period;
    }
}
