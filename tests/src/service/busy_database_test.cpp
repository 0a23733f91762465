// The service process against a database that is only busy: a lock held
// past the statement timeout, a deadlock with another session and a
// statement timeout that never clears cost no packet but the last, given
// up after its tries; a refused value keeps what came before it; and what
// an operator changes in the equipment model while the service runs is
// used without a restart.
#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

#include "support/metrics_scrape.h"
#include "support/occurrences.h"
#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/tcp_ports.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// A time-lapse of the service's pauses and minutes (the idle pause 0.3 s,
// the first retry 10 ms); the log names the pauses as they would be.
const char* const kTimeLapse = "CALC_SERVICE_PAUSE_SCALE=0.01";

class BusyDatabase : public testing::Test {
protected:
    std::string processed() {
        return plant.text("SELECT string_agg(param_info_id::text, ',' ORDER BY param_info_id) "
                          "FROM math_history");
    }
    int results_of(int packet) {
        return plant.count("SELECT count(*) FROM result_base WHERE param_info_id = " + std::to_string(packet));
    }
    // The service's main session, once it is waiting for a lock.
    bool service_waits_for_a_lock() {
        return plant.count("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'calc-service 1 main' "
                           "AND datname = current_database() AND wait_event_type = 'Lock'") == 1;
    }
    // Everything the service wrote into its error log.
    static std::string error_log(const ServiceProcess& service) {
        std::string text;
        for (const std::string& name : service.files())
            if (name.size() > 10 && name.compare(name.size() - 10, 10, "_error.log") == 0) text += service.file(name);
        return text;
    }

    ServicePlant plant;
};

// Another session holds RESULT_BASE locked while packets wait, past a
// statement timeout of 1 s, until the first packet's statement has been
// cancelled and the packet runs again (after 1 s); every packet is stored
// once and nothing is lost.
TEST_F(BusyDatabase, LockHeldPastTheStatementTimeoutIsWaitedOut) {
    for (int id = 1; id <= 10; ++id) plant.telemetry(id, 1 - id / 100.0);
    plant.db.exec("ALTER DATABASE " + plant.db.name() + " SET statement_timeout = '1s'");
    pqxx::connection own(plant.db.connection_text());
    pqxx::work holder(own);
    holder.exec("LOCK TABLE result_base IN ACCESS EXCLUSIVE MODE");
    const int port = free_tcp_port();
    ServiceProcess service({"-name", plant.db.name(), "-metrics", "127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(service.printed("retry in 1 s: 57014", 300s)) << service.output();
    holder.commit();
    ASSERT_TRUE(service.printed("pause: 30\n", 300s)) << service.output();
    const std::string metrics = scrape_metrics(port);
    service.signal(SIGTERM);
    ASSERT_EQ(service.wait(300s), 0);

    EXPECT_EQ(processed(), "1,2,3,4,5,6,7,8,9,10");
    EXPECT_EQ(plant.count("SELECT count(*) FROM result_base"), 40);
    const std::string out = service.output();
    EXPECT_NE(out.find("retry in 1 s: 57014 canceling statement due to statement timeout\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("error sql"), std::string::npos) << out;
    EXPECT_GE(sample(metrics, "calc_service_packet_retries_total{sqlstate=\"57014\"}"), 1) << metrics;
    EXPECT_EQ(sample(metrics, "calc_service_packets_given_up_total"), 0) << metrics;
}

// The packet's latest values wait for a row another session has locked,
// which then waits for the packet's result row: the server ends the
// deadlock by refusing the packet's statement, and the packet is run again
// once the other session has rolled back.
TEST_F(BusyDatabase, DeadlockWithAnotherSessionIsRunAgain) {
    plant.telemetry(1, 0.5);
    const int port = free_tcp_port();
    pqxx::connection other(plant.db.connection_text());
    pqxx::nontransaction session(other);
    session.exec("BEGIN; SET LOCAL deadlock_timeout = '30s'; UPDATE visualization SET active = active WHERE id = 801");
    ServiceProcess service({"-name", plant.db.name(), "-metrics", "127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(wait_until(300s, [&] { return service_waits_for_a_lock(); })) << service.output();
    // Waits for the packet's uncommitted result row until the server
    // refuses the packet's statement (after its deadlock_timeout of 1 s).
    session.exec("INSERT INTO result_base (param_info_id, receipt_date, visualization_id) "
                 "SELECT 99, receipt_date, 801 FROM param_info WHERE id = 1");
    session.exec("ROLLBACK");
    ASSERT_TRUE(service.printed("pause: 30\n", 300s)) << service.output();
    const std::string metrics = scrape_metrics(port);
    service.signal(SIGTERM);
    ASSERT_EQ(service.wait(300s), 0);

    EXPECT_EQ(processed(), "1");
    EXPECT_EQ(results_of(1), 4);
    EXPECT_EQ(results_of(99), 0);
    EXPECT_NE(service.output().find("retry in 1 s: 40P01 deadlock detected\n"), std::string::npos) << service.output();
    EXPECT_EQ(sample(metrics, "calc_service_packet_retries_total{sqlstate=\"40P01\"}"), 1) << metrics;
}

// Packet 2's processing record always runs past the statement timeout: the
// packet is tried ten times and then given up as a refused value is, what
// it wrote before kept with the progress, and packet 3 is processed.
TEST_F(BusyDatabase, StatementTimeoutThatNeverClearsGivesThePacketUpAfterTenTries) {
    for (int id : {1, 2, 3}) plant.telemetry(id, 1 - id / 100.0);
    plant.db.exec("ALTER DATABASE " + plant.db.name() +
                  " SET statement_timeout = '200ms';"
                  "CREATE FUNCTION slow() RETURNS trigger AS $$ BEGIN IF NEW.param_info_id = 2 THEN "
                  "PERFORM pg_sleep(2); END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                  "CREATE TRIGGER slow BEFORE INSERT ON math_history FOR EACH ROW EXECUTE FUNCTION slow()");
    const int port = free_tcp_port();
    ServiceProcess service({"-name", plant.db.name(), "-metrics", "127.0.0.1:" + std::to_string(port)}, {kTimeLapse});
    ASSERT_TRUE(service.printed("pause: 30\n", 300s)) << service.output();
    const std::string metrics = scrape_metrics(port);
    service.signal(SIGTERM);
    ASSERT_EQ(service.wait(300s), 0);

    EXPECT_EQ(processed(), "1,3");
    EXPECT_EQ(results_of(2), 4);
    EXPECT_EQ(plant.count("SELECT last_calculated FROM vsk_calculation"), 3);
    const std::string out = service.output();
    EXPECT_EQ(occurrences(out, ": 57014 canceling statement due to statement timeout\n"), 10u) << out;
    // The pauses as they would be, shortened by the time-lapse.
    EXPECT_NE(out.find("retry in 1 s: 57014"), std::string::npos) << out;
    EXPECT_NE(out.find("retry in 30 s: 57014"), std::string::npos) << out;
    const std::string given_up = "given up after 10 tries: 57014 canceling statement due to statement timeout\n";
    EXPECT_NE(out.find(given_up), std::string::npos) << out;
    const std::string record = error_log(service);
    EXPECT_NE(record.find(" : id= 2  error: sql_error\n"), std::string::npos) << record;
    EXPECT_NE(record.find(given_up), std::string::npos) << record;
    EXPECT_EQ(sample(metrics, "calc_service_packet_retries_total{sqlstate=\"57014\"}"), 9) << metrics;
    EXPECT_EQ(sample(metrics, "calc_service_packets_given_up_total"), 1) << metrics;
}

// A value the column refuses ends the packet as it always has: "error sql",
// what the packet wrote before kept with its progress, no repeat.
TEST_F(BusyDatabase, RefusedValueKeepsWhatCameBeforeIt) {
    for (int id : {1, 2, 3}) plant.telemetry(id, 1 - id / 100.0);
    plant.db.exec("ALTER TABLE math_history ADD CONSTRAINT refuse_2 CHECK (param_info_id <> 2)");
    ServiceProcess service({"-name", plant.db.name(), "-stop", "4"});
    ASSERT_EQ(service.wait(300s), 0) << service.output();

    EXPECT_EQ(processed(), "1,3");
    EXPECT_EQ(results_of(2), 4);
    const std::string out = service.output();
    EXPECT_NE(out.find("error sql\nERROR:  new row for relation \"math_history\" violates check constraint "
                       "\"refuse_2\""),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("retry in"), std::string::npos) << out;
    EXPECT_NE(error_log(service).find(" : id= 2  error: sql_error\n"), std::string::npos) << error_log(service);
}

// A module added while the service runs: its first packet is processed.
TEST_F(BusyDatabase, ModuleAddedWhileTheServiceRunsIsProcessed) {
    plant.telemetry(1, 0.5);
    ServiceProcess service({"-name", plant.db.name()}, {kTimeLapse});
    ASSERT_TRUE(wait_until(300s, [&] { return processed() == "1"; })) << service.output();
    plant.add_second_module();
    plant.packet(2, 0, 0.4, "23;-70;1;36", ServicePlant::kSecondSource);
    ASSERT_TRUE(wait_until(300s, [&] { return processed() == "1,2"; })) << service.output();
    EXPECT_EQ(results_of(2), 4);
    EXPECT_EQ(service.output().find("no channels for module 7002"), std::string::npos) << service.output();
}

// A threshold changed while the service runs is used by the packets that
// come a minute later (a minute of the time-lapse: 0.6 s).
TEST_F(BusyDatabase, ChangedThresholdIsUsedWithinAMinute) {
    plant.db.exec("INSERT INTO list_of_messages (code, visible) VALUES ('T1', true);"
                  "UPDATE visualization SET yellow = 100, orange = 200, corridor_active = true, message_settings = "
                  "'{\"corridorActive\": [{\"codeMessage\": \"T1\", \"recommendations\": []}]}' WHERE id = 804");
    plant.telemetry(1, 0.5);  // temperature 23: below the threshold
    ServiceProcess service({"-name", plant.db.name()}, {kTimeLapse});
    ASSERT_TRUE(wait_until(300s, [&] { return processed() == "1"; })) << service.output();
    EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code = 'T1'"), 0);

    plant.db.exec("UPDATE visualization SET yellow = 10 WHERE id = 804");
    // The model is read again at the start of the first pass a minute (0.6 s)
    // after its last reading. Idle pauses last 0.3 s at least, and each
    // says so when it begins: the third to begin after the change begins
    // in a pass that started 0.6 s after the change or later.
    const std::size_t pauses = occurrences(service.output(), "pause: 30\n");
    ASSERT_TRUE(wait_until(300s, [&] { return occurrences(service.output(), "pause: 30\n") >= pauses + 3; }))
        << service.output();
    plant.telemetry(2, 0.4);
    ASSERT_TRUE(wait_until(300s, [&] { return processed() == "1,2"; })) << service.output();
    EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code = 'T1' AND type_message_id = 2"), 1);
}

}  // namespace
