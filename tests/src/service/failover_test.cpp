// A failover under the running service: a primary with a streaming standby,
// the service given both the libpq way (several hosts, target session
// "read-write"), the primary stopped at once in the middle of the main
// loop's run or of a recalculation worker's request, and the standby
// promoted. With synchronous replication nothing is lost; with asynchronous
// replication the standby lacks the primary's last commits, and the service
// processes those packets again. Either way the promoted standby ends up
// holding what an undisturbed run stores, and the service writes again
// soon after the promotion.
#include <signal.h>

#include <chrono>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "crash_plant.h"
#include "service_process.h"
#include "support/replication_pair.h"

namespace {

using namespace std::chrono_literals;
using Commits = ReplicationPair::Commits;

const char* const kOneThread = "OMP_NUM_THREADS=1";

// Every progress write of the service takes 0.3 s, so that the test can
// act between two packets.
const char* const kSlowProgress = R"SQL(
CREATE FUNCTION slow_progress() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN PERFORM pg_sleep(0.3); RETURN NEW; END $$;
CREATE TRIGGER slow_progress BEFORE UPDATE ON vsk_calculation FOR EACH ROW EXECUTE FUNCTION slow_progress();
)SQL";

// Every progress write of a recalculation worker takes 0.3 s likewise.
const char* const kSlowRequestProgress = R"SQL(
CREATE FUNCTION slow_progress() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN PERFORM pg_sleep(0.3); RETURN NEW; END $$;
CREATE TRIGGER slow_progress BEFORE UPDATE OF time_calculation ON recalculation FOR EACH ROW
    EXECUTE FUNCTION slow_progress();
)SQL";

// The loop's idle pauses last a hundredth of their length.
const char* const kTimeLapse = "CALC_SERVICE_PAUSE_SCALE=0.01";

int progress(pqxx::connection& db) {
    const auto rows = pqxx::nontransaction(db).exec("SELECT last_calculated FROM vsk_calculation WHERE id = 1");
    return rows.empty() || rows[0][0].is_null() ? 0 : rows[0][0].as<int>();
}

// The request's progress is the receipt time of the packet `id`.
bool request_progress_at(pqxx::connection& db, int id) {
    return pqxx::nontransaction(db)
               .exec("SELECT count(*) FROM recalculation WHERE id = " + std::to_string(crash_plant::kRequest) +
                     " AND time_calculation = (SELECT receipt_date FROM param_info WHERE id = " + std::to_string(id) +
                     ")")[0][0]
               .as<int>() == 1;
}

int request_state(pqxx::connection& db) {
    return pqxx::nontransaction(db)
        .exec("SELECT state FROM recalculation WHERE id = " + std::to_string(crash_plant::kRequest))[0][0]
        .as<int>();
}

// Ends the service once it has shown its version (its signal handler is in place).
void stop(ServiceProcess& service) {
    service.printed("version: ", 30s);
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(30s), 0) << service.output();
}

std::vector<std::string> arguments(const std::string& database) {
    return {"-name", database, "-stop", std::to_string(crash_plant::kStopId)};
}

class Failover : public testing::TestWithParam<Commits> {
protected:
    Failover() { crash_plant::load(plant); }

    // What a run on one server without failover stores.
    std::string undisturbed() {
        TestDatabase copy(plant);
        ServiceProcess service(arguments(copy.name()), {kOneThread});
        EXPECT_EQ(service.wait(120s), 0) << service.output();
        return crash_plant::stored_rows(copy);
    }

    TestDatabase plant;
};

TEST_P(Failover, PromotedStandbyHoldsWhatAnUndisturbedRunStores) {
    const std::string expected = undisturbed();
    const std::string name = plant.name() + "_replicated";
    ReplicationPair pair(GetParam(), name);
    pair.copy_from(plant.connection_text());
    pair.load(kSlowProgress);

    ServiceProcess service(arguments(name), {kOneThread, "PGHOST=" + pair.hosts(), "PGPORT=" + pair.ports(),
                                             "PGTARGETSESSIONATTRS=read-write"});
    {
        pqxx::connection primary = pair.writer();
        ASSERT_TRUE(wait_until(60s, [&] { return progress(primary) >= 12; })) << service.output();
        if (GetParam() == Commits::asynchronous) {
            // Packets 13 and 14 commit on the primary alone.
            pair.hold_wal_sender();
            ASSERT_TRUE(wait_until(30s, [&] { return progress(primary) >= 14; })) << service.output();
        }
    }
    pair.fail_over();
    const auto promoted = std::chrono::steady_clock::now();
    pqxx::connection standby = pair.writer();
    const int at_promotion = progress(standby);
    if (GetParam() == Commits::asynchronous) {
        EXPECT_EQ(at_promotion, 12);  // the commits of 13 and 14 were lost
    }
    EXPECT_TRUE(wait_until(10s, [&] { return progress(standby) != at_promotion; })) << service.output();
    EXPECT_LE(std::chrono::steady_clock::now() - promoted, 5s);

    ASSERT_EQ(service.wait(120s), 0) << service.output();
    EXPECT_EQ(crash_plant::stored_rows(standby), expected);
}

TEST_P(Failover, RecalculationRequestEndsAsWithoutFailover) {
    plant.exec(crash_plant::kRequestSql);
    // A third packet of the request's source, after 11 and 15.
    crash_plant::packet(plant, 30, 2001, 2, 1, 1, 1.2);
    crash_plant::pressure_series(plant, 30, {{std::time(nullptr) - 4000, 4194304}});
    std::string expected;
    {
        TestDatabase copy(plant);
        ServiceProcess service({"-name", copy.name()}, {kOneThread, kTimeLapse});
        ASSERT_TRUE(wait_until(60s, [&] { return request_state(copy.connection()) == 3; })) << service.output();
        stop(service);
        expected = crash_plant::request_rows(copy);
    }
    const std::string name = plant.name() + "_replicated";
    ReplicationPair pair(GetParam(), name);
    pair.copy_from(plant.connection_text());
    pair.load(kSlowRequestProgress);

    ServiceProcess service({"-name", name}, {kOneThread, kTimeLapse, "PGHOST=" + pair.hosts(), "PGPORT=" + pair.ports(),
                                             "PGTARGETSESSIONATTRS=read-write"});
    {
        // The worker takes packets 11, 15 and 30; the primary fails while
        // it works on 30.
        pqxx::connection primary = pair.writer();
        ASSERT_TRUE(wait_until(60s, [&] { return request_progress_at(primary, 11); })) << service.output();
        if (GetParam() == Commits::asynchronous) pair.hold_wal_sender();
        ASSERT_TRUE(wait_until(30s, [&] { return request_progress_at(primary, 15); })) << service.output();
    }
    pair.fail_over();
    pqxx::connection standby = pair.writer();
    if (GetParam() == Commits::asynchronous) {
        EXPECT_TRUE(request_progress_at(standby, 11));  // the commit of 15 was lost
    }
    EXPECT_TRUE(wait_until(60s, [&] { return request_state(standby) == 3; })) << service.output();
    stop(service);
    EXPECT_EQ(crash_plant::request_rows(standby), expected);
}

INSTANTIATE_TEST_SUITE_P(Replication, Failover, testing::Values(Commits::synchronous, Commits::asynchronous),
                         [](const testing::TestParamInfo<Commits>& info) {
                             return info.param == Commits::synchronous ? "Synchronous" : "Asynchronous";
                         });

}  // namespace
