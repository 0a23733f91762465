// How a piece of work failed, told apart once for both loops: lost
// connections and passing refusals are transient, other refusals are data
// errors, and the message shows without the server's severity word.
#include "storage/failures.h"

#include <stdexcept>

#include <pqxx/pqxx>

#include <gtest/gtest.h>

namespace {

TEST(Failures, TransientSqlstatesAndLostConnectionsAreToldFromDataErrors) {
    const struct {
        const char* sqlstate;
        bool transient;
    } cases[] = {{"40001", true},  {"40P01", true},  {"55P03", true},  {"57014", true},
                 {"53100", true},  {"53200", true},  {"57P01", true},  {"23505", false},
                 {"22P02", false}, {"23514", false}, {"42P01", false}, {"25P02", false}};
    for (const auto& c : cases) {
        const Failure failure = attempt([&] { throw pqxx::sql_error("ERROR:  refused\n", "", c.sqlstate); });
        EXPECT_EQ(failure.kind, Failure::Kind::statement) << c.sqlstate;
        EXPECT_EQ(failure.sqlstate, c.sqlstate);
        EXPECT_EQ(failure.transient(), c.transient) << c.sqlstate;
    }
    // The client library raises the refusals of class 40 by their own types.
    const Failure serialization = attempt([] { throw pqxx::serialization_failure("ERROR:  could not serialize\n"); });
    const Failure deadlock = attempt([] { throw pqxx::deadlock_detected("ERROR:  deadlock detected\n"); });
    EXPECT_EQ(serialization.sqlstate, "40001");
    EXPECT_EQ(deadlock.sqlstate, "40P01");
    EXPECT_TRUE(serialization.transient() && deadlock.transient());
    EXPECT_EQ(deadlock.kind, Failure::Kind::statement);
    const Failure lost = attempt([] { throw pqxx::broken_connection("server closed the connection unexpectedly\n"); });
    EXPECT_TRUE(lost.transient());
    EXPECT_EQ(lost.sqlstate, "08006");
    // A session that takes no writes is as good as lost: only a new one can
    // store the work.
    const Failure read_only = attempt(
        [] { throw pqxx::sql_error("ERROR:  cannot execute INSERT in a read-only transaction\n", "", "25006"); });
    EXPECT_EQ(read_only.kind, Failure::Kind::lost_connection);
    EXPECT_EQ(read_only.sqlstate, "25006");
    EXPECT_TRUE(read_only.transient());
    const Failure other = attempt([] { throw std::runtime_error("no number"); });
    EXPECT_FALSE(other.transient());
    EXPECT_EQ(other.sqlstate, "");
}

TEST(Failures, SummaryIsTheFirstLineWithoutTheSeverity) {
    const struct {
        const char* what;
        const char* summary;
    } cases[] = {
        {"ERROR:  canceling statement due to statement timeout\n", "canceling statement due to statement timeout"},
        {"FATAL:  terminating connection due to administrator command\nmore\n",
         "terminating connection due to administrator command"},
        {"server closed the connection unexpectedly\n\tThis probably means\n",
         "server closed the connection unexpectedly"},
        {"telemetry field 2 (RSSI): no number", "telemetry field 2 (RSSI): no number"},
    };
    for (const auto& c : cases) {
        const Failure failure = attempt([&] { throw std::runtime_error(c.what); });
        EXPECT_EQ(failure.summary(), c.summary) << c.what;
    }
}

}  // namespace
