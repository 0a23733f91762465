// What the storage reports to the metrics: a lost connection opened again,
// every statement the database refuses, and each notification it writes.
#include <cmath>

#include "metrics/service_metrics.h"
#include "storage_fixture.h"
#include "support/metrics_scrape.h"

namespace {

class StorageMetricsTest : public StorageTest {};

// An informational notice of type 4 of source 7001.
Notice module_notice() {
    Notice n;
    n.source = 7001;
    n.time = "2026-03-05 07:00:00";
    n.status = 1;
    n.level = 4;
    return n;
}

}  // namespace

TEST_F(StorageMetricsTest, ReportsReconnectsRefusedStatementsAndWrittenNotifications) {
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    TestStorage storage("", db_->name(), "", "", log_.get(),
                        storage::Pauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    storage.set_metrics(metrics);
    rows("INSERT INTO list_of_messages (code, visible) VALUES ('13', true), ('14', false)");

    EXPECT_THROW(storage.writeData("INSERT INTO no_such_table VALUES (1)"), pqxx::sql_error);
    EXPECT_THROW(storage.getValueInt("SELECT no_such_column FROM defects"), pqxx::sql_error);
    storage.writeData("INSERT INTO defects (id) VALUES (1)");

    // A lost connection is no refused statement; opening it again is a reconnect.
    rows("SELECT pg_terminate_backend(" + std::to_string(storage.getValueInt("SELECT pg_backend_pid()")) + ")");
    EXPECT_THROW(storage.getValueInt("SELECT 1"), pqxx::broken_connection);
    storage.openConnect();

    // Written once a day: the repeat and a code not shown are not written.
    for (const char* code : {"13", "13", "14"}) storage.raise(code, module_notice());
    ASSERT_EQ(value("SELECT count(*) FROM notification"), "1");

    const std::string text = scrape_metrics(metrics);
    EXPECT_EQ(sample(text, "calc_service_statement_errors_total"), 2) << text;
    EXPECT_EQ(sample(text, "calc_service_database_reconnects_total"), 1) << text;
    EXPECT_EQ(sample(text, "calc_service_notifications_total{code=\"13\"}"), 1) << text;
    EXPECT_TRUE(std::isnan(sample(text, "calc_service_notifications_total{code=\"14\"}"))) << text;
}

// Inside a unit of work a notification counts once the unit has committed:
// one rolled back, or lost with the connection, counts nothing. A statement
// the server refuses inside a unit with savepoints counts where it is
// undone, and the unit goes on to commit what came before it; one refused
// in a unit without savepoints, which its loop runs again, counts nothing.
TEST_F(StorageMetricsTest, NotificationsOfAUnitCountOnceItHasCommitted) {
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    TestStorage storage("", db_->name(), "", "", log_.get(),
                        storage::Pauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    storage.set_metrics(metrics);
    rows("INSERT INTO list_of_messages (code, visible) VALUES ('13', true), ('26', true)");
    const auto raise = [&](const char* code) { storage.raise(code, module_notice()); };

    storage.begin_work();
    raise("13");
    storage.rollback_work();

    storage.begin_work();
    raise("13");
    // Returns once the session has ended.
    rows("SELECT pg_terminate_backend(" + std::to_string(storage.getValueInt("SELECT pg_backend_pid()")) + ", 10000)");
    EXPECT_THROW(storage.commit_work(), pqxx::broken_connection);
    storage.openConnect();
    EXPECT_EQ(scrape_metrics(metrics).find("calc_service_notifications_total{"), std::string::npos);

    storage.begin_work();
    EXPECT_THROW(storage.writeData("INSERT INTO no_such_table VALUES (1)"), pqxx::sql_error);
    storage.rollback_work();

    storage.set_savepoints(true);
    storage.begin_work();
    raise("13");
    EXPECT_THROW(storage.writeData("INSERT INTO no_such_table VALUES (1)"), pqxx::sql_error);
    raise("26");
    EXPECT_EQ(scrape_metrics(metrics).find("calc_service_notifications_total{"), std::string::npos);
    storage.commit_work();

    ASSERT_EQ(value("SELECT string_agg(message_code, ',' ORDER BY message_code) FROM notification"), "13,26");
    const std::string text = scrape_metrics(metrics);
    EXPECT_EQ(sample(text, "calc_service_notifications_total{code=\"13\"}"), 1) << text;
    EXPECT_EQ(sample(text, "calc_service_notifications_total{code=\"26\"}"), 1) << text;
    EXPECT_EQ(sample(text, "calc_service_statement_errors_total"), 1) << text;
    EXPECT_EQ(sample(text, "calc_service_database_reconnects_total"), 1) << text;
}
