#include "service/loop_clocks.h"

#include <vector>

#include <gtest/gtest.h>

TEST(LoopClocks, SettingsRefreshInTheFirstPassThenAfterAMinute) {
    LoopClocks clocks(1200000, 300000);
    std::vector<bool> refreshed;
    // Passes of 20 s each, the first counting 0 ms: the first pass refreshes;
    // the fifth finds exactly 60 s counted, not above a minute, so the sixth
    // refreshes; from then on the refreshing pass counts its own 20 s too,
    // so every fourth pass refreshes.
    for (int pass = 0; pass < 11; ++pass) {
        refreshed.push_back(clocks.settings_due());
        if (refreshed.back()) clocks.settings_refreshed();
        clocks.count_pass(1200000, 300000, 0);
        clocks.set_pass_duration(20000);
    }
    EXPECT_EQ(refreshed, (std::vector<bool>{true, false, false, false, false, true, false, false, false, true, false}));
}

TEST(LoopClocks, ActionsRunInTheSecondPassThenEveryInterval) {
    LoopClocks clocks(2000, 0);
    std::vector<int> supervised;
    for (int pass = 1; pass <= 8; ++pass) {
        clocks.count_pass(2000, 0, 0);
        if (clocks.take_supervision(2000)) supervised.push_back(pass);
        EXPECT_FALSE(clocks.take_recalculation(0)) << "pass " << pass;
        clocks.set_pass_duration(1000);
    }
    // Full at start, so the first pass after a counted millisecond runs it;
    // then the timer must exceed 2000 ms again: three more passes of 1 s.
    EXPECT_EQ(supervised, (std::vector<int>{2, 5, 8}));
}

TEST(LoopClocks, IntervalSetToZeroRunsAtMostOnceMore) {
    LoopClocks clocks(5000, 5000);
    clocks.set_pass_duration(100);
    clocks.count_pass(0, 5000, 0);
    EXPECT_TRUE(clocks.take_supervision(0));  // the timer still held 5000 ms
    for (int pass = 0; pass < 5; ++pass) {
        clocks.count_pass(0, 5000, 0);
        EXPECT_FALSE(clocks.take_supervision(0));
    }
}

TEST(LoopClocks, TimersSaturate) {
    LoopClocks clocks(2147483647, 2147483647);
    clocks.set_pass_duration(2147483647);
    clocks.count_pass(2147483647, 2147483647, 0);
    // The sum cannot pass the largest interval: no overflow into negatives.
    EXPECT_FALSE(clocks.take_supervision(2147483647));
    EXPECT_TRUE(clocks.take_supervision(2147483646));
    EXPECT_EQ(clocks.pass_clock(), 2147483647);
    clocks.wrap_pass_clock();
    EXPECT_EQ(clocks.pass_clock(), 0);
}

TEST(LoopClocks, PassClockWrapsAboveTenMinutes) {
    LoopClocks clocks(0, 0);
    clocks.set_pass_duration(300000);
    clocks.count_pass(0, 0, 0);
    clocks.count_pass(0, 0, 0);
    clocks.wrap_pass_clock();
    EXPECT_EQ(clocks.pass_clock(), 600000);
    clocks.set_pass_duration(1);
    clocks.count_pass(0, 0, 0);
    clocks.wrap_pass_clock();
    EXPECT_EQ(clocks.pass_clock(), 0);
}

TEST(LoopClocks, AveragingCounterRunsThroughThePeriod) {
    for (const auto& [period, expected] :
         {std::pair{0, std::vector<int>{0, 0, 0, 0}}, std::pair{2, std::vector<int>{1, 2, 0, 1, 2, 0}}}) {
        LoopClocks clocks(0, 0);
        std::vector<int> counters;
        for (size_t pass = 0; pass < expected.size(); ++pass) {
            clocks.count_pass(0, 0, period);
            counters.push_back(clocks.averaging_counter());
        }
        EXPECT_EQ(counters, expected) << "period " << period;
    }
}
