#include <unistd.h>

#include <chrono>
#include <latch>
#include <thread>

#include "service/recalculation_start.h"
#include "service/recalculation_worker.h"
#include "support/loop_fixture.h"
#include "support/metrics_scrape.h"
#include "support/occurrences.h"
#include "support/scoped_environment.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

class RecalculationTest : public LoopFixture {
protected:
    RecalculationTest() : work_dir_(make_temp_directory("calc_recalculation")) {
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(work_dir_);  // the worker writes its log here
    }
    ~RecalculationTest() override {
        waitForWorkers();
        std::filesystem::current_path(previous_dir_);
        std::filesystem::remove_all(work_dir_);
    }

    // A request over the last `hours` hours.
    void request(int id, const std::string& source, double hours, int state = 1, int control = 1) {
        plant.db.exec("INSERT INTO recalculation (id, source, time_start, time_stop, state, control) VALUES (" +
                      std::to_string(id) + ", " + source + ", " + ServicePlant::hoursAgo(hours) + ", LOCALTIMESTAMP, " +
                      std::to_string(state) + ", " + std::to_string(control) + ")");
    }
    std::string row(int id) {
        return plant.text("SELECT state || ' ' || coalesce(time_calculation::text, '-') FROM recalculation WHERE id=" +
                          std::to_string(id));
    }
    std::string receipt(int packet_id) {
        return plant.text("SELECT receipt_date::text FROM param_info WHERE id=" + std::to_string(packet_id));
    }
    std::vector<param_info> packets(std::initializer_list<int> ids) {
        std::vector<param_info> list;
        for (int id : ids) {
            list.emplace_back();
            storage.readParamInfo(id, list.back());
        }
        return list;
    }
    // Waits until the request is finished and its workers have left.
    std::string finished(int id) {
        wait_until(300s, [&] { return row(id).rfind("3 ", 0) == 0; });
        waitForWorkers();
        return row(id);
    }
    void waitForWorkers() {
        wait_until(300s, [&] {
            return plant.count("SELECT count(*) FROM pg_stat_activity WHERE datname=current_database() "
                               "AND pid<>pg_backend_pid() AND backend_type='client backend'") <= 1;
        });
    }
    std::string workerLogs() {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(work_dir_)) text += read_file(entry.path());
        return text;
    }
    void check() { start_recalculation(&storage, &log, options().recalculation); }

private:
    std::filesystem::path work_dir_;
    std::filesystem::path previous_dir_;
};

}  // namespace

TEST_F(RecalculationTest, InvalidRequestsFinishWithoutRunning) {
    plant.measurement(1, 2);
    plant.db.exec("INSERT INTO recalculation (id, source, time_start, time_stop, created_at) VALUES "
                  "(1, 7001, NULL, LOCALTIMESTAMP, '2026-01-01'),"
                  "(2, 7001, LOCALTIMESTAMP, NULL, '2026-01-02'),"
                  "(3, 7001, LOCALTIMESTAMP, LOCALTIMESTAMP - INTERVAL '5 hours', '2026-01-03'),"
                  "(4, 0, LOCALTIMESTAMP - INTERVAL '5 hours', LOCALTIMESTAMP, '2026-01-04'),"
                  "(5, NULL, LOCALTIMESTAMP - INTERVAL '5 hours', LOCALTIMESTAMP, '2026-01-05')");
    for (int check_number = 0; check_number < 5; ++check_number) check();
    for (int id = 1; id <= 5; ++id) EXPECT_EQ(row(id), "3 -") << "request " << id;
    EXPECT_EQ(workerLogs(), "");
}

TEST_F(RecalculationTest, EmptyRangeFinishesAtItsStopTime) {
    plant.measurement(1, 20);
    request(1, "7001", 10);
    check();
    EXPECT_EQ(row(1), "3 " + plant.text("SELECT time_stop::text FROM recalculation WHERE id=1"));
    EXPECT_NE(mainLog().find("task 1/7001/"), std::string::npos);
    EXPECT_NE(mainLog().find(" : 0\n"), std::string::npos);
}

TEST_F(RecalculationTest, WorkerRunsTheRequestToItsEnd) {
    plant.measurement(1, 20);  // before the range
    plant.measurement(2, 3);
    plant.measurement(3, 2);
    plant.telemetry(4, 1);  // telemetry is not recalculated
    request(9, "7001", 10);
    check();
    EXPECT_NE(mainLog().find(" : 2\n"), std::string::npos) << mainLog();
    EXPECT_EQ(finished(9), "3 " + receipt(3));
    const std::string logs = workerLogs();
    EXPECT_NE(logs.find("task: 9, param_info_id: 2\nraw data of packet 2: no rows in fu_raw\n"
                        "task: 9, param_info_id: 3\n"),
              std::string::npos)
        << logs;
    EXPECT_EQ(logs.find("param_info_id: 1\n"), std::string::npos);
}

TEST_F(RecalculationTest, PauseThenResumeAfterTheLastProcessedPacket) {
    for (int id : {1, 2, 3}) plant.measurement(id, 4 - id);
    request(5, "7001", 10, 1, 2);
    testing::internal::CaptureStdout();
    task("", plant.db.name(), "", "", packets({1, 2, 3}), 10, 5, kPauses);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "task: 5, param_info_id: 1\n");
    EXPECT_EQ(row(5), "1 " + receipt(1));

    plant.db.exec("UPDATE recalculation SET control=1 WHERE id=5");
    check();
    EXPECT_EQ(finished(5), "3 " + receipt(3));
    // Two workers, two log files: the second starts after packet 1.
    const std::string logs = workerLogs();
    EXPECT_NE(logs.find("task: 5, param_info_id: 2\nraw data of packet 2: no rows in fu_raw\n"
                        "task: 5, param_info_id: 3\n"),
              std::string::npos)
        << logs;
    const auto first = logs.find("param_info_id: 1\n");
    ASSERT_NE(first, std::string::npos) << logs;
    EXPECT_EQ(logs.find("param_info_id: 1\n", first + 1), std::string::npos) << logs;
}

TEST_F(RecalculationTest, StopEndsTheRequestAtTheCurrentPacket) {
    for (int id : {1, 2}) plant.measurement(id, 3 - id);
    request(6, "7001", 10, 1, 3);
    testing::internal::CaptureStdout();
    task("", plant.db.name(), "", "", packets({1, 2}), 10, 6, kPauses);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "task: 6, param_info_id: 1\n");
    EXPECT_EQ(row(6), "3 " + receipt(1));
}

TEST_F(RecalculationTest, FinishedListReportsAndFinishes) {
    plant.measurement(1, 1);
    request(7, "7001", 10, 1, 1);
    testing::internal::CaptureStdout();
    task("", plant.db.name(), "", "", packets({1}), 10, 7, kPauses);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "task: 7, param_info_id: 1\ntask: 7, finish\n");
    EXPECT_EQ(row(7), "3 " + receipt(1));
}

TEST_F(RecalculationTest, WorkerReportsItsPacketsAndTheRequest) {
    plant.measurement(1, 2);
    plant.measurement(2, 1);
    // The request's control: go on, pause or stop after the first packet.
    const struct {
        int control;
        int packets;
        int finished;
    } cases[] = {{1, 2, 1}, {2, 1, 0}, {3, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        plant.db.exec("DELETE FROM recalculation");
        request(10, "7001", 10, 1, c.control);
        const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
        testing::internal::CaptureStdout();
        task("", plant.db.name(), "", "", packets({1, 2}), 10, 10, kPauses, &metrics);
        testing::internal::GetCapturedStdout();

        const std::string text = scrape_metrics(metrics);
        // Packets without raw rows: their data are refused.
        EXPECT_EQ(sample(text, packets_series("9", "rejected", "recalculation")), c.packets) << text;
        EXPECT_EQ(sample(text, duration_count_series("9", "recalculation")), c.packets);
        EXPECT_EQ(sample(text, "calc_service_recalculations_started_total"), 1);
        EXPECT_EQ(sample(text, "calc_service_recalculations_finished_total"), c.finished);
        EXPECT_EQ(sample(text, "calc_service_last_finished_packet_id"), 0) << "the main loop's progress";
    }
}

// A worker whose log cannot be written (its working directory is gone)
// runs its request all the same; standard error says so once and the
// metrics count every lost text.
TEST_F(RecalculationTest, AWorkerLogThatCannotBeWrittenCostsNoPacket) {
    plant.measurement(1, 2);
    plant.measurement(2, 1);
    request(10, "7001", 10);
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    std::filesystem::remove_all(std::filesystem::current_path());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    task("", plant.db.name(), "", "", packets({1, 2}), 10, 10, kPauses, &metrics);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(row(10), "3 " + receipt(2));
    const std::string text = scrape_metrics(metrics);
    EXPECT_EQ(sample(text, packets_series("9", "rejected", "recalculation")), 2) << text;
    // At least the two packets' progress lines, which standard output shows too.
    EXPECT_EQ(occurrences(out, "param_info_id: "), 2u) << out;
    EXPECT_GE(sample(text, log_failures_series("recalculation")), 2) << text;
    EXPECT_EQ(sample(text, log_failures_series("main")), 0) << text;
    EXPECT_EQ(occurrences(errors, "\n"), 1u) << errors;
    EXPECT_EQ(errors.rfind("log: cannot write the recalculation log ", 0), 0u) << errors;
    EXPECT_NE(errors.find(": No such file or directory; "), std::string::npos) << errors;
}

// A connection lost at any statement of the worker (its storage's fault
// hook, switched on for the worker, ends the session right after the k-th)
// rolls the packet in progress back with the request's progress; after the
// reconnect the worker takes the request up again and each packet is
// counted once, when its unit of work commits. Past the run's last
// statement nothing is lost. One metrics object serves every run, judged by
// what its counters grew by.
TEST_F(RecalculationTest, APacketRolledBackAndProcessedAgainCountsOnce) {
    plant.measurement(1, 2);
    plant.measurement(2, 1);
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    for (int k = 1;; ++k) {
        SCOPED_TRACE("session ended after statement " + std::to_string(k));
        plant.db.exec("DELETE FROM recalculation");
        request(10, "7001", 10);
        const size_t losses = occurrences(workerLogs(), "error: broken_connection\n");
        const std::string before = scrape_metrics(metrics);
        {
            const ScopedEnvironment fault("CALC_SERVICE_FAULT", "worker:disconnect:" + std::to_string(k));
            testing::internal::CaptureStdout();
            task("", plant.db.name(), "", "", packets({1, 2}), 10, 10, kPauses, &metrics);
            testing::internal::GetCapturedStdout();
        }
        const bool lost = occurrences(workerLogs(), "error: broken_connection\n") > losses;
        ASSERT_EQ(row(10), "3 " + receipt(2));

        const std::string after = scrape_metrics(metrics);
        struct Expected {
            std::string series;
            double growth;
        };
        // Packets without raw rows: their data are refused.
        const Expected expected[] = {
            {packets_series("9", "rejected", "recalculation"), 2},
            {duration_count_series("9", "recalculation"), 2},
            {"calc_service_recalculations_started_total", 1},
            {"calc_service_recalculations_finished_total", 1},
            {"calc_service_database_reconnects_total", lost ? 1.0 : 0.0},
            {"calc_service_statement_errors_total", 0},
        };
        for (const Expected& e : expected)
            EXPECT_EQ(growth(before, after, e.series), e.growth) << e.series << "\n" << after;
        if (!lost) {
            EXPECT_GT(k, 10);
            break;
        }
    }
}

TEST_F(RecalculationTest, LateWorkerLeavesARequestNoLongerWaitingForItsPackets) {
    plant.measurement(1, 2);
    plant.measurement(2, 1);
    // A worker that connects only after its request was taken up again finds
    // it running, finished, gone, or waiting with its progress at or past
    // the worker's first packet.
    const struct {
        int state;  // 0: no row
        const char* progress;
    } cases[] = {{2, "NULL"},
                 {3, "NULL"},
                 {0, "NULL"},
                 {1, "(SELECT receipt_date FROM param_info WHERE id=1)"},
                 {1, "(SELECT receipt_date FROM param_info WHERE id=2)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + c.progress);
        plant.db.exec("DELETE FROM recalculation");
        if (c.state != 0) {
            request(4, "7001", 10, c.state, 1);
            plant.db.exec(std::string("UPDATE recalculation SET time_calculation=") + c.progress);
        }
        const std::string before = row(4);
        testing::internal::CaptureStdout();
        task("", plant.db.name(), "", "", packets({1, 2}), 10, 4, kPauses);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(row(4), before);
        EXPECT_EQ(plant.count("SELECT count(*) FROM math_history"), 0);
    }
}

TEST_F(RecalculationTest, OneWorkerPerRequest) {
    plant.measurement(1, 1);
    request(8, "7001", 10, 2, 1);
    // A live worker holds the request's lock: nothing starts, not even a
    // second worker given the same request.
    pqxx::connection other(plant.db.connection_text());
    pqxx::nontransaction(other).exec("SELECT pg_advisory_lock(7301, 8)");
    check();
    task("", plant.db.name(), "", "", packets({1}), 10, 8, kPauses);
    EXPECT_EQ(row(8), "2 -");

    // Once that worker is gone the request waits again and is taken up.
    other.disconnect();
    const auto lock_released = [&] {
        return plant.count(TestDatabase::advisory_lock_count("classid=7301 AND objid=8")) == 0;
    };
    wait_until(300s, lock_released, 10ms);  // the server ends the session on its own time
    check();
    EXPECT_EQ(finished(8), "3 " + receipt(1));
}

TEST_F(RecalculationTest, TwoInstancesCheckingAtOnceRunTheRequestOnce) {
    for (int id : {1, 2, 3}) plant.measurement(id, 4 - id);
    request(9, "7001", 10);
    plant.recordStateChanges();
    const std::filesystem::path other_dir = make_temp_directory("calc_other_instance");
    {
        // A second instance on the same database, with its own connection and log.
        PrintLog other_log(false, true, (other_dir / "main.log").string());
        TestStorage other("", plant.db.name(), "", "", &other_log, kPauses);
        const RecalculationLaunch launch = options().recalculation;
        // Both instances check the queue at the same moment, and then again
        // and again while the request waits and runs.
        std::latch both_ready(2);
        const auto instance = [&](TestStorage* db, PrintLog* instance_log) {
            both_ready.arrive_and_wait();
            const auto until = std::chrono::steady_clock::now() + 300s;
            while (db->getValueInt("SELECT state FROM recalculation WHERE id=9") != 3 &&
                   std::chrono::steady_clock::now() < until) {
                start_recalculation(db, instance_log, launch);
                std::this_thread::sleep_for(2ms);
            }
        };
        std::thread first(instance, &storage, &log);
        std::thread second(instance, &other, &other_log);
        first.join();
        second.join();
    }
    EXPECT_EQ(finished(9), "3 " + receipt(3));
    EXPECT_EQ(plant.stateChanges(9), "2 3");
    const std::string logs = workerLogs();
    for (int id : {1, 2, 3})
        EXPECT_EQ(occurrences(logs, "task: 9, param_info_id: " + std::to_string(id) + "\n"), 1u) << logs;
    const std::string main_logs = mainLog() + read_file(other_dir / "main.log");
    EXPECT_EQ(main_logs.find("worker is gone"), std::string::npos) << main_logs;
    std::filesystem::remove_all(other_dir);
}

// A worker repeats a packet refused for a passing reason after a pause,
// each repeat logged; a packet refused by a data error is run again with
// savepoints and then skipped, what it wrote before the refused statement
// kept without its progress, as before.
TEST_F(RecalculationTest, TransientRefusalsRepeatAPacketAndDataErrorsSkipIt) {
    for (int id : {1, 2}) plant.measurement(id, 3 - id);
    const struct {
        const char* what;
        const char* refusal;  // of the progress of packet 1, in the trigger
        int tries;            // of packet 1
        const char* logged;
    } cases[] = {
        {"passing",
         "nextval('refusals') <= 2 THEN RAISE EXCEPTION 'could not serialize access' USING ERRCODE = "
         "'40001'",
         3, "retry in 0.02 s: 40001 could not serialize access\n"},
        {"data error", "true THEN RAISE EXCEPTION 'progress refused' USING ERRCODE = '23514'", 2,
         "error sql: ERROR:  progress refused\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plant.db.exec("DELETE FROM recalculation; DROP SEQUENCE IF EXISTS refusals CASCADE; CREATE SEQUENCE refusals;"
                      "CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                      "IF NEW.time_calculation = (SELECT receipt_date FROM param_info WHERE id = 1) THEN IF " +
                      std::string(c.refusal) +
                      "; END IF; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                      "CREATE OR REPLACE TRIGGER refuse BEFORE UPDATE ON recalculation FOR EACH ROW "
                      "EXECUTE FUNCTION refuse()");
        request(11, "7001", 10);
        testing::internal::CaptureStdout();
        task("", plant.db.name(), "", "", packets({1, 2}), 10, 11, kPauses);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(occurrences(out, "task: 11, param_info_id: 1\n"), static_cast<size_t>(c.tries)) << out;
        EXPECT_EQ(row(11), "3 " + receipt(2));
        const std::string logs = workerLogs();
        EXPECT_NE(logs.find(c.logged), std::string::npos) << logs;
    }
    const std::string logs = workerLogs();
    EXPECT_EQ(occurrences(logs, "retry in 0.02 s: "), 2u) << logs;
}
