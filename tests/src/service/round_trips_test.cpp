// The round trips of the main loop's session per telemetry packet, counted
// from the server's statement log as an operator counts them (a text of
// several statements counts once). Once the service runs at its steady
// state (its statements prepared, the equipment model read), a telemetry
// packet takes seven in its unit: BEGIN, the reset count's history, the
// results, the processing record, the latest values, the progress and
// COMMIT; the packets themselves come a batch at a time, in one round trip.
#include <signal.h>

#include <gtest/gtest.h>

#include "support/server_log.h"
#include "support/service_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

TEST(RoundTrips, ATelemetryPacketTakesSevenAndABatchOne) {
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

    // Each unit begins with BEGIN; the batches are read between the units.
    std::vector<std::vector<std::string>> units;
    int batches = 0;
    for (const std::string& line : session_lines(server_log(), pid)) {
        if (!is_statement(line)) continue;
        if (line.rfind("LOG:  execute read_next_packets:", 0) == 0) ++batches;
        if (line == "LOG:  statement: BEGIN") units.emplace_back();
        if (!units.empty()) units.back().push_back(line.substr(0, line.find(':', 14)));
    }
    // The twenty packets in one batch, then a reading that finds no more.
    EXPECT_EQ(batches, 2);
    ASSERT_EQ(units.size(), static_cast<size_t>(kPackets));
    const std::vector<std::string> steady{"LOG:  statement",
                                          "LOG:  execute read_first_value_of_day",
                                          "LOG:  execute writeResultBase",
                                          "LOG:  execute writeResultMathHistory",
                                          "LOG:  execute writeLatestData_at",
                                          "LOG:  execute updateCalculation",
                                          "LOG:  statement"};
    for (int unit = kPackets / 2; unit < kPackets - 1; ++unit) EXPECT_EQ(units[unit], steady) << "packet " << unit + 1;
}

}  // namespace
