// A session that the server ends (a fast shutdown, a failover,
// pg_terminate_backend) ends at once, also under synchronous replication
// whose standby is gone. A session that still held a temporary table would
// drop it on its way out in a transaction of its own, whose commit waits
// for the standby for ever: the server could not stop, and the service
// would wait on a session that never answers.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "log/PrintLog.h"
#include "storage/unit_of_work.h"
#include "support/own_cluster.h"
#include "support/scoped_environment.h"
#include "support/temp_files.h"
#include "support/test_storage.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

std::string answer(pqxx::connection& db, const std::string& sql) {
    const pqxx::result rows = pqxx::nontransaction(db).exec(sql);
    return rows.empty() || rows[0][0].is_null() ? std::string() : rows[0][0].c_str();
}

TEST(TerminatedSession, EndsAtOnceWhileSynchronousCommitsWaitForAStandbyThatIsGone) {
    OwnCluster cluster;
    ScopedEnvironment port("PGPORT", std::to_string(cluster.port()));
    const std::filesystem::path dir = make_temp_directory("calc_terminated");
    PrintLog log(false, true, (dir / "storage.log").string());
    TestStorage storage(cluster.socket_directory(), "postgres", "", "", &log);
    {
        UnitOfWork work(&storage);
        storage.writeResultTmp({{7, "2026-03-05 07:04:09", 1.5}});
        work.commit();
    }
    EXPECT_EQ(storage.getValueInt("SELECT count(*) FROM pg_class WHERE relnamespace = pg_my_temp_schema()"), 0);
    const int backend = storage.getValueInt("SELECT pg_backend_pid()");

    pqxx::connection admin(cluster.connection_text("postgres"));
    // From now on every commit that writes waits for a standby that never
    // comes.
    pqxx::nontransaction(admin).exec("ALTER SYSTEM SET synchronous_standby_names = 'absent'");
    pqxx::nontransaction(admin).exec("SELECT pg_reload_conf()");
    // A session takes the new setting at its next statement.
    ASSERT_TRUE(wait_until(60s, [&] { return storage.getValueString("SHOW synchronous_standby_names") == "absent"; }));

    ASSERT_EQ(answer(admin, "SELECT pg_terminate_backend(" + std::to_string(backend) + ")"), "t");
    EXPECT_TRUE(wait_until(60s, [&] {
        return answer(admin, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(backend)) == "0";
    })) << answer(admin, "SELECT wait_event FROM pg_stat_activity WHERE pid = " + std::to_string(backend));
    std::filesystem::remove_all(dir);
}

}  // namespace
