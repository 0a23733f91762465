// The reload request that SIGHUP makes, taken by the main loop, and the idle
// pause that a request ends early.
#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "service/signals.h"

namespace {

using namespace std::chrono_literals;

// Takes whatever request an earlier test left.
class ReloadRequest : public testing::Test {
protected:
    void SetUp() override { take_reload_request(); }
};

}  // namespace

TEST_F(ReloadRequest, TakenOnceHoweverOftenAskedFor) {
    EXPECT_FALSE(take_reload_request());
    request_reload();
    request_reload();
    EXPECT_TRUE(take_reload_request());
    EXPECT_FALSE(take_reload_request());
}

// The pauses are long where a request must end them early, so that no
// bound depends on how fast the machine answers: a pause that ran whole
// would take ten minutes.
TEST_F(ReloadRequest, EndsThePauseEarlyAndStaysForTheLoop) {
    using std::chrono::steady_clock;
    const struct {
        const char* when;
        std::chrono::milliseconds asked_after;  // negative: no request
        std::chrono::milliseconds pause;
    } cases[] = {
        {"none: the whole pause", -1ms, 300ms},
        {"before the pause", 0ms, 600s},
        {"during the pause", 100ms, 600s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        std::thread asker;
        steady_clock::time_point asked{};
        if (c.asked_after == 0ms) {
            request_reload();
            asked = steady_clock::now();
        } else if (c.asked_after > 0ms) {
            asker = std::thread([&] {
                std::this_thread::sleep_for(c.asked_after);
                asked = steady_clock::now();
                request_reload();
            });
        }
        const auto start = steady_clock::now();
        const std::chrono::milliseconds paused = pause_unless_reload(c.pause);
        const auto measured = steady_clock::now() - start;
        if (asker.joinable()) asker.join();
        EXPECT_LE(paused, measured);
        if (c.asked_after < 0ms) {
            EXPECT_GE(paused, c.pause);
        } else {
            // Not before the request came, and long before the pause's end.
            EXPECT_GE(paused, std::chrono::duration_cast<std::chrono::milliseconds>(asked - start));
            EXPECT_LT(paused, c.pause);
        }
        EXPECT_EQ(take_reload_request(), c.asked_after >= 0ms);
    }
}

TEST(SignalRecords, SighupReadsReloadTheOthersKeepTheirTexts) {
    EXPECT_EQ(signal_record(SIGHUP), "| signal: 1 : SIGHUP: reload\n");
    EXPECT_EQ(signal_record(SIGTERM), "| signal: 15 : SIGTERM: ОС завершает процесс\n");
    EXPECT_EQ(signal_record(SIGUSR1), "");
}
