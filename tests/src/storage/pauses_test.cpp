// The pauses between tries: doubling from the first to the longest, their
// log text, and the test aid's scale.
#include "storage/pauses.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

TEST(Pauses, DoubleFromTheFirstToTheLongest) {
    const storage::Pauses pauses;
    // From 1000 ms the pause doubles with each failure until 16000 ms; the next doubling, 32000
    // ms, is capped at the longest, 30000 ms.
    const milliseconds expected[] = {milliseconds(1000),  milliseconds(2000),  milliseconds(4000),
                                     milliseconds(8000),  milliseconds(16000), milliseconds(30000),
                                     milliseconds(30000), milliseconds(30000)};
    for (int failures = 1; failures <= 8; ++failures)
        EXPECT_EQ(pauses.after(failures), expected[failures - 1]) << failures;
    // Even after 1000 failures the result stays exactly at the longest pause, 50 ms.
    EXPECT_EQ((storage::Pauses{milliseconds(20), milliseconds(50)}.after(1000)), milliseconds(50));
}

TEST(Pauses, TextsAndScale) {
    EXPECT_EQ(storage::pause_text(milliseconds(2000)), "2 s");
    EXPECT_EQ(storage::pause_text(milliseconds(30000)), "30 s");
    // Seconds with up to two decimals, trailing zeros dropped.
    EXPECT_EQ(storage::pause_text(milliseconds(250)), "0.25 s");
    EXPECT_EQ(storage::pause_text(milliseconds(1020)), "1.02 s");
    EXPECT_EQ(storage::read_pause_scale("0.01"), 0.01);
    EXPECT_EQ(storage::read_pause_scale("1"), 1.0);
    // Empty, zero, negative, non-numeric, suffixed, nan and inf scales all throw.
    for (const char* bad : {"", "0", "-1", "x", "0.5s", "nan", "inf"})
        EXPECT_THROW(storage::read_pause_scale(bad), std::invalid_argument) << bad;
    const storage::Pauses scaled{milliseconds(1000), milliseconds(30000), 0.01};
    // A scale of 0.01 turns 30000 ms into 300.
    EXPECT_EQ(scaled.real(milliseconds(30000)).count(), 300.0);
}

}  // namespace
