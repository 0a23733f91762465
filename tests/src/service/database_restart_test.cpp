// The database stopped under the running service and started again: the
// service tries to reconnect at once and then after 1, 2, 4, ... seconds,
// each attempt logged, is connected again once the database is back, and
// goes on with its packets, each stored once. The test runs a cluster of
// its own to stop.
#include <signal.h>

#include <gtest/gtest.h>

#include "support/occurrences.h"
#include "support/own_cluster.h"
#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/temp_files.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

int count(OwnCluster& cluster, const std::string& sql) {
    pqxx::connection own(cluster.connection_text("plant"));
    return pqxx::nontransaction(own).exec(sql)[0][0].as<int>();
}

TEST(DatabaseRestart, ServiceReconnectsOnceTheDatabaseIsBackAndStoresEveryPacketOnce) {
    OwnCluster cluster;
    {
        pqxx::connection admin(cluster.connection_text("postgres"));
        pqxx::nontransaction(admin).exec("CREATE DATABASE plant");
        pqxx::connection plant(cluster.connection_text("plant"));
        pqxx::nontransaction setup(plant);
        setup.exec(read_file(SCHEMA_FILE));
        setup.exec(ServicePlant::kPlantSql);
        // More telemetry packets than the service stores in the seconds of the test.
        setup.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, kind) "
                   "SELECT i, 7001, 9, 0, date_trunc('second', LOCALTIMESTAMP) - (200000 - i) * INTERVAL '1 second', "
                   "'23;-70;1;36', 0 FROM generate_series(1, 100000) AS i");
    }
    ServiceProcess service({"-host", cluster.socket_directory(), "-name", "plant"},
                           {"PGPORT=" + std::to_string(cluster.port())});
    ASSERT_TRUE(wait_until(300s, [&] { return count(cluster, "SELECT count(*) FROM math_history") >= 100; }))
        << service.output();

    // Away until the service has tried three times: at once, after 1 s and
    // after 2 s, and pauses 4 s before the next try.
    const auto connections = occurrences(service.output(), "connect to database: ");
    cluster.stop();
    ASSERT_TRUE(service.printed("reconnect pause 4c\n", 300s)) << service.output();
    cluster.start();
    ASSERT_TRUE(wait_until(300s, [&] { return occurrences(service.output(), "connect to database: ") > connections; }))
        << service.output();

    const int stored = count(cluster, "SELECT count(*) FROM math_history");
    ASSERT_TRUE(wait_until(300s, [&] { return count(cluster, "SELECT count(*) FROM math_history") > stored + 100; }))
        << service.output();
    service.signal(SIGTERM);
    ASSERT_EQ(service.wait(300s), 0);

    // Every packet up to the progress stored once, with its four values.
    const int progress = count(cluster, "SELECT last_calculated FROM vsk_calculation");
    EXPECT_EQ(count(cluster, "SELECT count(*) FROM math_history"), progress);
    EXPECT_EQ(count(cluster, "SELECT count(DISTINCT param_info_id) FROM math_history"), progress);
    EXPECT_EQ(count(cluster, "SELECT max(param_info_id) FROM math_history"), progress);
    EXPECT_EQ(count(cluster, "SELECT count(*) FROM result_base"), 4 * progress);
    // The attempts while the database was away, each logged with its pause.
    const std::string out = service.output();
    EXPECT_LT(out.find("reconnect pause 1c\n"), out.find("reconnect pause 2c\n")) << out;
    EXPECT_LT(out.find("reconnect pause 2c\n"), out.find("reconnect pause 4c\n")) << out;
}

}  // namespace
