// The service under a pg_auto_failover formation: a monitor and two nodes,
// the service given both nodes the libpq way, by a connection service file
// (several hosts, target session "read-write", TCP keepalives). In the
// middle of a packet (its transaction open, the packets before it
// committed) the primary goes away: a failover ordered with `pg_autoctl
// perform failover`, or the primary's node killed and the monitor failing
// over on its own. Replication is synchronous, so the new primary holds
// every commit the service saw; the service processes the interrupted
// packet again and ends up storing what an undisturbed run stores. It
// writes again at its first reconnect try after the new primary takes
// writes: of the tries logged as failed, at most the one already under way
// when the node began to take writes comes after that moment.
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/auto_failover_formation.h"
#include "support/crash_plant.h"
#include "support/occurrences.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

// The reconnect pauses (and the loop's) last a tenth of their length.
const char* const kTimeLapse = "CALC_SERVICE_PAUSE_SCALE=0.1";

// The transaction of packet 14 (an electrical packet) waits, as it writes
// the progress, for an advisory lock that the test holds on the primary:
// the primary goes away with that transaction open and packets 11 to 13
// committed.
const char* const kHoldPacket14 = R"SQL(
CREATE FUNCTION hold_progress() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN PERFORM pg_advisory_xact_lock_shared(8001, 14); RETURN NEW; END $$;
CREATE TRIGGER hold_progress BEFORE UPDATE ON vsk_calculation FOR EACH ROW
    WHEN (OLD.last_calculated < 14 AND NEW.last_calculated >= 14) EXECUTE FUNCTION hold_progress();
)SQL";
const char* const kHold = "SELECT pg_advisory_lock(8001, 14)";
const char* const kHeld =
    "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND classid = 8001 AND objid = 14 AND NOT granted";

// A failed reconnect try: no server took the session, or the one that
// did refused the session's first statement.
std::size_t failed_tries(const std::string& output) {
    return occurrences(output, "reconnect pause ") + occurrences(output, "error: reconnect: ");
}

enum class Loss { ordered_failover, killed_primary };

int progress(pqxx::connection& db) {
    const auto rows = pqxx::nontransaction(db).exec("SELECT last_calculated FROM vsk_calculation WHERE id = 1");
    return rows.empty() || rows[0][0].is_null() ? 0 : rows[0][0].as<int>();
}

double seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

class AutoFailover : public testing::TestWithParam<Loss> {
protected:
    AutoFailover() { crash_plant::load(plant); }

    TestDatabase plant;
};

TEST_P(AutoFailover, NewPrimaryHoldsWhatAnUndisturbedRunStores) {
    const std::string expected = crash_plant::undisturbed_rows(plant);
    const std::string name = plant.name() + "_formation";
    AutoFailoverFormation formation(name);
    formation.copy_from(plant.connection_text());
    formation.load(kHoldPacket14);
    formation.start_standby();
    const int old_primary = formation.primary();
    const int new_primary = 1 - old_primary;

    pqxx::connection holder(formation.connection_text(old_primary));
    pqxx::nontransaction(holder).exec(kHold);
    // Without the harness's PGHOST, which the service would pass on as its
    // host, before the service file's.
    ServiceProcess service(crash_plant::arguments(name),
                           {crash_plant::kOneThread, kTimeLapse, "PGHOST=", "PGSERVICE=plant",
                            "PGSERVICEFILE=" + formation.service_file("plant").string()});
    ASSERT_TRUE(wait_until(300s, [&] { return pqxx::nontransaction(holder).exec(kHeld)[0][0].as<int>() == 1; }))
        << service.output();
    ASSERT_EQ(progress(holder), 13);

    const auto lost = std::chrono::steady_clock::now();
    if (GetParam() == Loss::ordered_failover)
        ASSERT_TRUE(formation.order_failover()) << formation.monitor_report();
    else
        formation.kill_node(old_primary);
    ASSERT_TRUE(wait_until(300s, [&] { return formation.accepts_writes(new_primary); }))
        << formation.monitor_report() << service.output();
    const auto writable = std::chrono::steady_clock::now();
    const std::size_t failed_before = failed_tries(service.output());

    pqxx::connection promoted(formation.connection_text(new_primary));
    ASSERT_TRUE(wait_until(300s, [&] { return progress(promoted) > 13; }))
        << formation.monitor_report() << service.output();
    const auto written = std::chrono::steady_clock::now();
    EXPECT_LE(failed_tries(service.output()), failed_before + 1) << service.output();

    ASSERT_EQ(service.wait(300s), 0) << service.output();
    EXPECT_EQ(crash_plant::stored_rows(promoted), expected);

    const std::string times = "writes taken " + std::to_string(seconds(writable - lost)) +
                              " s after the loss; the service's first write " +
                              std::to_string(seconds(written - writable)) + " s later";
    RecordProperty("times", times);
    std::cout << times << '\n';
}

INSTANTIATE_TEST_SUITE_P(HighAvailability, AutoFailover, testing::Values(Loss::ordered_failover, Loss::killed_primary),
                         [](const testing::TestParamInfo<Loss>& info) {
                             return info.param == Loss::ordered_failover ? "OrderedFailover" : "KilledPrimary";
                         });

}  // namespace
