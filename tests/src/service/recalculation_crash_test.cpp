// The service process ended right after the k-th statement of its
// recalculation worker, for every k of the worker's run, and started again:
// the request completes with each packet's results stored once and its
// progress as an uninterrupted run leaves them. The k are dealt to shards
// that run side by side.
#include <signal.h>

#include <bit>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/crash_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

constexpr int kShards = 4;

const char* const kOneThread = "OMP_NUM_THREADS=1";

int request_state(TestDatabase& db) {
    return db.exec("SELECT state FROM recalculation WHERE id = " + std::to_string(crash_plant::kRequest))[0][0]
        .as<int>();
}

class WorkerCrash : public testing::TestWithParam<int> {
protected:
    WorkerCrash() {
        crash_plant::load(plant);
        plant.exec(crash_plant::kRequestSql);
    }

    // Two packets for the main loop from `id` on, received now: its first
    // pass takes time with the first, so that the second pass checks the
    // queue before the second packet (after the newest packet the loop
    // pauses). The temperature sensor's fault marker.
    static void main_loop_packets(TestDatabase& db, int id) {
        for (int next : {id, id + 1}) {
            crash_plant::packet(db, next, 3005, 5, 5, 1, 0.0);
            insert_raw_row(db, next, 4, 7, "", little_endian(std::bit_cast<uint32_t>(-32767.0f), 4));
        }
    }

    // Runs the service until the request is finished or the process has
    // ended, and then ends it: its exit status, 0 when the request finished
    // first.
    static int runUntilFinished(TestDatabase& db, ServiceProcess& service) {
        wait_until(300s, [&] { return service.wait(0ms) || request_state(db) == 3; });
        if (const auto status = service.wait(0ms)) return *status;
        // Its signal handler is in place once it has shown its version.
        service.printed("version: ", 300s);
        service.signal(SIGTERM);
        return service.wait(300s).value_or(-1);
    }

    // Until the sessions of a killed process have ended, its worker holds
    // the request.
    static void waitForTheDeadSessions(TestDatabase& db) {
        ASSERT_TRUE(wait_until(300s, [&] {
            return db.exec(TestDatabase::advisory_lock_count("classid=7301 AND objid=" +
                                                             std::to_string(crash_plant::kRequest)))[0][0]
                       .as<int>() == 0;
        }));
    }

    TestDatabase plant;
};

TEST_P(WorkerCrash, RequestCompletesAsAnUninterruptedRunLeavesIt) {
    std::string expected;
    {
        TestDatabase copy(plant);
        main_loop_packets(copy, 20);
        ServiceProcess service({"-name", copy.name()}, {kOneThread});
        ASSERT_EQ(runUntilFinished(copy, service), 0) << service.output();
        expected = crash_plant::request_rows(copy);
    }
    ASSERT_EQ(expected.substr(expected.rfind('\n') + 1), "3|t") << expected;

    int crashes = 0;
    for (int k = GetParam() + 1;; k += kShards) {
        SCOPED_TRACE("killed after statement " + std::to_string(k) + " of the worker");
        TestDatabase copy(plant);
        main_loop_packets(copy, 20);
        {
            ServiceProcess service({"-name", copy.name()},
                                   {kOneThread, "CALC_SERVICE_FAULT=worker:kill:" + std::to_string(k)});
            const int status = runUntilFinished(copy, service);
            if (status == 0) {
                // The worker's run has fewer statements: nothing to end.
                EXPECT_EQ(crash_plant::request_rows(copy), expected);
                break;
            }
            ASSERT_EQ(status, 128 + SIGKILL) << service.output();
        }
        ++crashes;
        waitForTheDeadSessions(copy);
        main_loop_packets(copy, 22);
        ServiceProcess again({"-name", copy.name()}, {kOneThread});
        ASSERT_EQ(runUntilFinished(copy, again), 0) << again.output();
        ASSERT_EQ(crash_plant::request_rows(copy), expected);
    }
    EXPECT_GT(crashes, 5);
}

INSTANTIATE_TEST_SUITE_P(Shards, WorkerCrash, testing::Range(0, kShards));

}  // namespace
