#include "func/time_text.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <regex>
#include <string>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

namespace {

const char* const kFormat = "%Y-%m-%d %H:%M:%S";

// Calls `take` until a call falls within one wall-clock second, so that the
// texts it takes from the clock one after the other name the same second.
template <typename Take>
auto in_one_second(Take take) {
    for (;;) {
        const std::time_t before = std::time(nullptr);
        auto taken = take();
        if (std::time(nullptr) == before) return taken;
    }
}

// Sets TZ for one test and restores the zone the test program runs in.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        had_old_ = old != nullptr;
        if (had_old_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (had_old_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_old_ = false;
    std::string old_;
};

// Central European time with its summer time, written as a POSIX rule so
// that no zone database is needed.
const char* const kZoneWithDst = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace

TEST(TimeText, SecondsToTextIsUtcWithoutPadding) {
    EXPECT_EQ(sec_to_string(0), "1970-1-1 0:0:0");
    EXPECT_EQ(sec_to_string(1798794303), "2027-1-1 9:5:3");
    EXPECT_EQ(sec_to_string(1772694249), "2026-3-5 7:4:9");
}

TEST(TimeText, SecondsTooFarAwayGiveEmptyText) { EXPECT_EQ(sec_to_string(std::numeric_limits<long>::max()), ""); }

TEST(TimeText, ModesSelectTheForm) {
    const std::regex date(R"(\d{4}-[1-9]\d?-[1-9]\d?)");
    const std::regex mode1(R"(\d{4}-[1-9]\d?-[1-9]\d?-(0|[1-9]\d?)-(0|[1-9]\d?)-(0|[1-9]\d?))");
    const std::regex mode2(R"(\d{4}-[1-9]\d?-[1-9]\d? (0|[1-9]\d?):(0|[1-9]\d?):(0|[1-9]\d?))");
    for (const char* offset : {"", "+0:00", "+5:30"}) {
        SCOPED_TRACE(offset);
        EXPECT_TRUE(std::regex_match(time_now(1, offset), mode1));
        EXPECT_TRUE(std::regex_match(time_now(2, offset), mode2));
        EXPECT_TRUE(std::regex_match(time_now(0, offset), date));
        EXPECT_TRUE(std::regex_match(time_now(7, offset), date));
    }
    EXPECT_TRUE(std::regex_match(time_now(1), mode1));
    const auto [utc2, zero2, utc1, zero1] =
        in_one_second([] { return std::tuple(time_now(2), time_now(2, "+0:00"), time_now(1), time_now(1, "+0:00")); });
    EXPECT_EQ(utc2, zero2);
    EXPECT_EQ(utc1, zero1);
}

TEST(TimeText, OffsetMovesTheUtcTime) {
    struct Case {
        const char* offset;
        long seconds_after_utc;
    };
    const Case cases[] = {
        {"+5:30", 19800},
        {"-3:30", -12600},
        {"-0:30", -1800},
        {"+0:00", 0},
        {"+3:00", 10800},
        // An offset without a sign is east of UTC.
        {"5:30", 19800},
        // Malformed offsets count as UTC.
        {"0530", 0},
        {"+x:00", 0},
        {"+5:y", 0},
        {":", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const auto [moved, utc] = in_one_second([&] { return std::pair(time_now(2, c.offset), time_now(2)); });
        EXPECT_EQ(stringToSec(moved, kFormat) - stringToSec(utc, kFormat), c.seconds_after_utc);
    }
}

TEST(TimeText, DatabaseTextsReadAsLocalTime) {
    using std::chrono::system_clock;
    EXPECT_EQ(stringToDateTime("2026-03-05 07:04:09"), system_clock::from_time_t(1772694249));
    EXPECT_EQ(stringToDateTime("2026-03-05 07:04:09.123+03"), system_clock::from_time_t(1772694249));
    EXPECT_EQ(stringToSec("2026-3-5 7:4:9", kFormat), 1772694249);
    EXPECT_EQ(stringToSec("2026-03-05 07:04:09", kFormat), 1772694249);
    // Nothing read: year 1900, month 0, day 0, which is 31 December 1899.
    EXPECT_EQ(stringToDateTime(""), system_clock::from_time_t(-2209075200));
    EXPECT_EQ(stringToSec("", kFormat), -2209075200);
    // Fields after a mismatch stay 0.
    EXPECT_EQ(stringToSec("2026-03-05 xx", kFormat), 1772668800);
}

TEST(TimeText, ZoneWithDaylightSavingReadsStandardTime) {
    ZoneGuard zone(kZoneWithDst);
    using std::chrono::system_clock;
    // Winter: standard time, one hour east of UTC.
    EXPECT_EQ(stringToSec("2026-1-15 12:0:0", kFormat), 1768474800);
    // Summer: the daylight-saving flag stays 0, so the text is still read
    // as standard time.
    EXPECT_EQ(stringToSec("2026-7-1 12:0:0", kFormat), 1782903600);
    EXPECT_EQ(stringToDateTime("2026-07-01 12:00:00.5"), system_clock::from_time_t(1782903600));
}

TEST(TimeText, EmptyOffsetGivesLocalTime) {
    ZoneGuard zone(kZoneWithDst);
    const auto [local_text, moved_text] = in_one_second([] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::string offset = "+" + std::to_string(local.tm_gmtoff / 3600) + ":00";
        return std::pair(time_now(1, ""), time_now(1, offset));
    });
    EXPECT_EQ(local_text, moved_text);
}
