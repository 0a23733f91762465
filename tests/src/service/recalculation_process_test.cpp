// A recalculation worker killed with its service process, against a plant
// in the throwaway PostgreSQL server.
#include <gtest/gtest.h>

#include <cstring>

#include "support/service_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

// Holds every progress write at or past packet 5 of the request until the
// test gives advisory lock 7399 back.
const char* const kHoldProgressSql = R"SQL(
CREATE FUNCTION hold_progress() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.time_calculation >= (SELECT receipt_date FROM param_info WHERE id=5) THEN
        PERFORM pg_advisory_xact_lock(7399);
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER hold_progress BEFORE UPDATE ON recalculation FOR EACH ROW EXECUTE FUNCTION hold_progress();
)SQL";

}  // namespace

TEST(RecalculationProcess, KilledWorkersRequestIsResumedAfterItsProgressByTheNextStart) {
    ServicePlant plant;
    // Telemetry packets keep the main loop busy for the passes before its
    // recalculation check, which runs every second.
    for (int id : {1, 2, 3}) plant.telemetry(id, 0.1 - id / 100.0);
    for (int id : {4, 5, 6}) plant.measurement(id, 7 - id);
    plant.db.exec("INSERT INTO vsk_calculation (id, ip, lag, settings) VALUES (1, '', 0, '{\"control_task\": 1}')");
    plant.db.exec("INSERT INTO recalculation (id, source, time_start, time_stop) VALUES (9, 7001, " +
                  ServicePlant::hoursAgo(10) + ", LOCALTIMESTAMP)");
    plant.recordStateChanges();
    plant.db.exec(kHoldProgressSql);
    plant.db.exec("SELECT pg_advisory_lock(7399)");
    const auto worker_lock_held = [&] {
        return plant.count(TestDatabase::advisory_lock_count("classid=7301 AND objid=9"));
    };
    const std::string receipt_4 = plant.text("SELECT receipt_date::text FROM param_info WHERE id=4");
    {
        ServiceProcess service({"-name", plant.db.name()});
        // The worker has done packet 5 and waits to record it.
        ASSERT_TRUE(wait_until(300s, [&] {
            return plant.count(TestDatabase::advisory_lock_count("objid=7399 AND NOT granted")) == 1;
        })) << service.output();
        service.signal(SIGKILL);
        ASSERT_EQ(service.wait(300s), 128 + SIGKILL);
        const std::string out = service.output();
        EXPECT_NE(out.find("task: 9, param_info_id: 4\n"), std::string::npos) << out;
        EXPECT_NE(out.find("task: 9, param_info_id: 5\n"), std::string::npos) << out;
    }
    // The worker had sent its progress and COMMIT together, and the server
    // would carry the COMMIT out once the progress got its lock: the dead
    // worker's session is ended first, as a server that noticed the lost
    // client ends it.
    plant.db.exec(TestDatabase::advisory_lock_count("objid=7399 AND NOT granted")
                      .replace(0, std::strlen("SELECT count(*)"), "SELECT pg_terminate_backend(pid)"));
    plant.db.exec("SELECT pg_advisory_unlock(7399)");
    ASSERT_TRUE(wait_until(300s, [&] { return worker_lock_held() == 0; }));
    EXPECT_EQ(plant.text("SELECT state || ' ' || time_calculation FROM recalculation WHERE id=9"), "2 " + receipt_4);

    for (int id : {7, 8, 9}) plant.telemetry(id, 0.01 - id / 1000.0);
    ServiceProcess next({"-name", plant.db.name()});
    ASSERT_TRUE(wait_until(300s, [&] { return plant.count("SELECT state FROM recalculation WHERE id=9") == 3; }))
        << next.output();
    const std::string out = next.output();
    EXPECT_NE(out.find("task 9: its worker is gone, waiting again\n"), std::string::npos) << out;
    // Only the packet in flight runs again. The main loop writes to the same
    // output, so the worker's lines need not be adjacent.
    for (const char* line : {"task: 9, param_info_id: 5\n", "task: 9, param_info_id: 6\n", "task: 9, finish\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(out.find("task: 9, param_info_id: 4\n"), std::string::npos) << out;
    EXPECT_EQ(plant.stateChanges(9), "2 1 2 3");
    EXPECT_EQ(plant.text("SELECT time_calculation::text FROM recalculation WHERE id=9"),
              plant.text("SELECT receipt_date::text FROM param_info WHERE id=6"));
}
