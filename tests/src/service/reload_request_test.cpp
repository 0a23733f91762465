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

TEST_F(ReloadRequest, EndsThePauseEarlyAndStaysForTheLoop) {
    const struct {
        const char* when;
        std::chrono::milliseconds asked_after;  // negative: no request
        std::chrono::milliseconds pause, at_least, at_most;
    } cases[] = {
        {"none: the whole pause", -1ms, 300ms, 300ms, 2000ms},
        {"before the pause", 0ms, 10s, 0ms, 1000ms},
        {"during the pause", 100ms, 10s, 100ms, 1000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        std::thread asker;
        if (c.asked_after == 0ms)
            request_reload();
        else if (c.asked_after > 0ms)
            asker = std::thread([&] {
                std::this_thread::sleep_for(c.asked_after);
                request_reload();
            });
        const auto start = std::chrono::steady_clock::now();
        const std::chrono::milliseconds paused = pause_unless_reload(c.pause);
        const auto measured = std::chrono::steady_clock::now() - start;
        if (asker.joinable()) asker.join();
        EXPECT_GE(paused, c.at_least);
        EXPECT_LE(paused, c.at_most);
        EXPECT_LE(paused, measured);
        EXPECT_EQ(take_reload_request(), c.asked_after >= 0ms);
    }
}

TEST(SignalRecords, SighupReadsReloadTheOthersKeepTheirTexts) {
    EXPECT_EQ(signal_record(SIGHUP), "| signal: 1 : SIGHUP: reload\n");
    EXPECT_EQ(signal_record(SIGTERM), "| signal: 15 : SIGTERM: ОС завершает процесс\n");
    EXPECT_EQ(signal_record(SIGUSR1), "");
}
