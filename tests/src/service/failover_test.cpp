// A failover under the running service: a primary with a streaming standby,
// the service given both the libpq way (several hosts, target session
// "read-write"), the primary stopped at once in the middle of the main
// loop's run or of a recalculation worker's request, and the standby
// promoted. With synchronous replication nothing is lost; with asynchronous
// replication the standby lacks the primary's last commits, and the service
// processes those packets again. Either way the promoted standby ends up
// holding what an undisturbed run stores, and the service writes again
// once the standby accepts writes.
//
// The test decides which packets commit where, whatever the machine's
// speed: on the primary, the service's progress write of a packet waits
// for an advisory lock that the test holds for it (a gate), so the service
// stops in the middle of that packet until the test lets it pass; and the
// standby is held behind once it has replayed everything committed up to
// then.
#include <signal.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/crash_plant.h"
#include "support/replication_pair.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;
using Commits = ReplicationPair::Commits;

// The advisory-lock class of the gates (in the triggers below too), apart
// from the service's own.
constexpr int kGateClass = 7401;

// The service's progress write of packet id N waits for the gate N.
const char* const kGatedProgress = R"SQL(
CREATE FUNCTION gated_progress() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN PERFORM pg_advisory_xact_lock_shared(7401, NEW.last_calculated); RETURN NEW; END $$;
CREATE TRIGGER gated_progress BEFORE UPDATE ON vsk_calculation FOR EACH ROW EXECUTE FUNCTION gated_progress();
)SQL";

// A recalculation worker's progress write at the receipt time of packet N
// of its source waits for the gate N (its last write, at the stop time,
// for none).
const char* const kGatedRequestProgress = R"SQL(
CREATE FUNCTION gated_progress() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
    PERFORM pg_advisory_xact_lock_shared(7401, coalesce((SELECT min(id) FROM param_info
        WHERE source = NEW.source AND receipt_date = NEW.time_calculation), 0));
    RETURN NEW;
END $$;
CREATE TRIGGER gated_progress BEFORE UPDATE OF time_calculation ON recalculation FOR EACH ROW
    EXECUTE FUNCTION gated_progress();
)SQL";

// Gates held shut on the primary by a session of the test's own; the
// promoted standby knows none of them.
class Gates {
public:
    Gates(ReplicationPair& pair, const std::vector<int>& ids) : session_(pair.writer()) {
        for (int id : ids) pqxx::nontransaction(session_).exec(lock("pg_advisory_lock", id));
    }
    void open(int id) { pqxx::nontransaction(session_).exec(lock("pg_advisory_unlock", id)); }

private:
    static std::string lock(const char* function, int id) {
        return std::string("SELECT ") + function + "(" + std::to_string(kGateClass) + ", " + std::to_string(id) + ")";
    }
    pqxx::connection session_;
};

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
    service.printed("version: ", 300s);
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(300s), 0) << service.output();
}

class Failover : public testing::TestWithParam<Commits> {
protected:
    Failover() { crash_plant::load(plant); }

    TestDatabase plant;
};

TEST_P(Failover, PromotedStandbyHoldsWhatAnUndisturbedRunStores) {
    const std::string expected = crash_plant::undisturbed_rows(plant);
    const std::string name = plant.name() + "_replicated";
    ReplicationPair pair(GetParam(), name);
    pair.copy_from(plant.connection_text());
    pair.load(kGatedProgress);

    // The service passes packet 12 and waits in the middle of packet 13.
    Gates gates(pair, {13, 14, 15, 16, 17, 18, 19, 20});
    ServiceProcess service(crash_plant::arguments(name), {crash_plant::kOneThread, "PGHOST=" + pair.hosts(),
                                                          "PGPORT=" + pair.ports(), "PGTARGETSESSIONATTRS=read-write"});
    pqxx::connection primary = pair.writer();
    ASSERT_TRUE(wait_until(300s, [&] { return progress(primary) == 12; })) << service.output();
    if (GetParam() == Commits::asynchronous) {
        // The standby holds what was committed up to packet 12; packets 13
        // and 14 then commit on the primary alone.
        pair.hold_wal_sender();
        gates.open(13);
        gates.open(14);
        ASSERT_TRUE(wait_until(300s, [&] { return progress(primary) == 14; })) << service.output();
    }
    pair.stop_primary();
    // Packet 12 is the last one the standby holds: the last one committed
    // at all with synchronous replication; with asynchronous replication
    // the commits of 13 and 14 were lost. (Read before the promotion: the
    // service writes again as soon as it may.)
    const int at_promotion = [&] {
        pqxx::connection standby = pair.standby_reader();
        return progress(standby);
    }();
    EXPECT_EQ(at_promotion, 12);
    pair.promote();
    pqxx::connection standby = pair.writer();
    EXPECT_TRUE(wait_until(300s, [&] { return progress(standby) != at_promotion; })) << service.output();

    ASSERT_EQ(service.wait(300s), 0) << service.output();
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
        ServiceProcess service({"-name", copy.name()}, {crash_plant::kOneThread, kTimeLapse});
        ASSERT_TRUE(wait_until(300s, [&] { return request_state(copy.connection()) == 3; })) << service.output();
        stop(service);
        expected = crash_plant::request_rows(copy);
    }
    const std::string name = plant.name() + "_replicated";
    ReplicationPair pair(GetParam(), name);
    pair.copy_from(plant.connection_text());
    pair.load(kGatedRequestProgress);

    // The worker takes packets 11, 15 and 30; it passes 11 and waits in the
    // middle of 15.
    Gates gates(pair, {15, 30});
    ServiceProcess service({"-name", name}, {crash_plant::kOneThread, kTimeLapse, "PGHOST=" + pair.hosts(),
                                             "PGPORT=" + pair.ports(), "PGTARGETSESSIONATTRS=read-write"});
    pqxx::connection primary = pair.writer();
    ASSERT_TRUE(wait_until(300s, [&] { return request_progress_at(primary, 11); })) << service.output();
    // The standby holds the progress at 11 when the replication is asynchronous.
    if (GetParam() == Commits::asynchronous) pair.hold_wal_sender();
    // The primary fails while the worker works on 30.
    gates.open(15);
    ASSERT_TRUE(wait_until(300s, [&] { return request_progress_at(primary, 15); })) << service.output();
    pair.stop_primary();
    {
        // The commit of 15 was lost with asynchronous replication.
        pqxx::connection standby = pair.standby_reader();
        EXPECT_TRUE(request_progress_at(standby, GetParam() == Commits::asynchronous ? 11 : 15));
    }
    pair.promote();
    pqxx::connection standby = pair.writer();
    EXPECT_TRUE(wait_until(300s, [&] { return request_state(standby) == 3; })) << service.output();
    stop(service);
    EXPECT_EQ(crash_plant::request_rows(standby), expected);
}

INSTANTIATE_TEST_SUITE_P(Replication, Failover, testing::Values(Commits::synchronous, Commits::asynchronous),
                         [](const testing::TestParamInfo<Commits>& info) {
                             return info.param == Commits::synchronous ? "Synchronous" : "Asynchronous";
                         });

}  // namespace
