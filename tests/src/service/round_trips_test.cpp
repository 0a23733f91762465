// The round trips of the main loop's session per telemetry packet. Once the
// service runs at its steady state (its statements prepared, the equipment
// model read), a telemetry packet takes two: the reset count's history,
// read before the packet is computed, and then its writes (the results, the
// processing record, the latest values), the progress and COMMIT, with the
// unit's BEGIN before them, pipelined; the packets themselves come a batch
// at a time, in one round trip. The statements are read from the server's
// statement log; the round trips, which that log cannot show once
// statements are pipelined, are counted as the waits of the session at a
// proxy in front of the server.
#include <signal.h>

#include <cstring>

#include <gtest/gtest.h>

#include "support/delay_proxy.h"
#include "support/server_log.h"
#include "support/service_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

// A line of the statement log without its text, but for BEGIN and COMMIT.
std::string statement_name(const std::string& line) {
    for (const char* text : {": BEGIN", ": COMMIT"})
        if (line.size() > 8 && line.compare(line.size() - std::strlen(text), std::string::npos, text) == 0) return line;
    return line.substr(0, line.find(':', 14));
}

TEST(RoundTrips, ATelemetryPacketSendsItsWritesAndCommitTogether) {
    if (server_log().empty()) GTEST_SKIP() << "no server log in $PGHOST/server.log";
    ServicePlant plant;
    constexpr int kPackets = 20;
    for (int id = 1; id <= kPackets; ++id) plant.telemetry(id, 1 - id / 100.0);
    plant.db.exec("ALTER DATABASE " + plant.db.name() + " SET log_statement = 'all'");
    ServiceProcess service({"-name", plant.db.name()});
    ASSERT_TRUE(service.printed("pause: 30\n", 300s)) << service.output();
    const std::string pid = plant.text("SELECT pid FROM pg_stat_activity WHERE application_name = "
                                       "'calc-service 1 main' AND datname = current_database()");
    ASSERT_FALSE(pid.empty());
    service.signal(SIGTERM);
    ASSERT_EQ(service.wait(300s), 0);

    // Each unit ends with COMMIT; the batches are read between the units.
    std::vector<std::vector<std::string>> units(1);
    int batches = 0;
    for (const std::string& line : session_lines(server_log(), pid)) {
        if (!is_statement(line)) continue;
        if (line.rfind("LOG:  execute read_next_packets:", 0) == 0) {
            ++batches;
            continue;
        }
        units.back().push_back(statement_name(line));
        if (is_commit(line)) units.emplace_back();
    }
    // The twenty packets in one batch, then a reading that finds no more.
    EXPECT_EQ(batches, 2);
    const std::vector<std::string> steady{
        "LOG:  execute read_first_value_of_day", "LOG:  execute <unnamed>: BEGIN",   "LOG:  execute writeResultBase",
        "LOG:  execute writeResultMathHistory",  "LOG:  execute writeLatestData_at", "LOG:  execute updateCalculation",
        "LOG:  execute <unnamed>: COMMIT"};
    ASSERT_GE(units.size(), static_cast<size_t>(kPackets));
    for (int unit = kPackets / 2; unit < kPackets - 1; ++unit)
        EXPECT_EQ(units[units.size() - 1 - kPackets + unit], steady) << "packet " << unit + 1;
}

// The round trips of a run of the service over `packets` telemetry packets,
// from its start until it has stopped.
long round_trips_of_run(int packets) {
    ServicePlant plant;
    for (int id = 1; id <= packets; ++id) plant.telemetry(id, 1 - id / 100.0);
    DelayProxy proxy;
    ServiceProcess service({"-name", plant.db.name(), "-host", "127.0.0.1"},
                           {"PGPORT=" + std::to_string(proxy.port())});
    EXPECT_TRUE(service.printed("pause: 30\n", 300s)) << service.output();
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(300s), 0) << service.output();
    EXPECT_EQ(plant.count("SELECT count(*) FROM math_history"), packets);
    EXPECT_TRUE(wait_until(300s, [&] { return proxy.ended() == proxy.accepted(); }));
    return proxy.waits();
}

TEST(RoundTrips, ATelemetryPacketTakesTwoAndABatchOne) {
    // Both runs read their packets in one batch and one reading that finds
    // no more; the twenty packets more cost their own round trips alone.
    constexpr int kMore = 20;
    const long few = round_trips_of_run(10);
    const long more = round_trips_of_run(10 + kMore);
    EXPECT_EQ(more - few, 2 * kMore) << few << " and " << more << " round trips";
}

}  // namespace
