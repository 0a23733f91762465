// A first connect that an operator must mend, told by the codes of libpq's
// verbose error text or by libpq's own status, against a server of the
// test's own that asks for passwords.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/PrintLog.h"
#include "storage/WorkPostgreSQL.h"
#include "storage/start_refusal.h"
#include "support/own_cluster.h"
#include "support/scoped_environment.h"
#include "support/temp_files.h"

namespace {

// libpq's verbose text of a connect to two hosts: the first not up, the
// second refusing the password in Russian.
const char* const kTwoHosts =
    "connection to server on socket \"/tmp/a/.s.PGSQL.5432\" failed: No such file or directory\n"
    "\tIs the server running locally and accepting connections on that socket?\n"
    "connection to server on socket \"/tmp/b/.s.PGSQL.5433\" failed: \xd0\x92\xd0\x90\xd0\x96\xd0\x9d\xd0\x9e:  "
    "28P01: \xd0\xbf\xd0\xbe\xd0\xbb\xd1\x8c\xd0\xb7\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x82\xd0\xb5\xd0\xbb\xd1\x8c \"x\"\n"
    "LOCATION:  auth_failed, auth.c:326\n";

TEST(StartRefusal, CodesOfAVerboseTextAreTheServersNotTheLocations) {
    EXPECT_EQ(storage::verbose_sqlstates(kTwoHosts), std::vector<std::string>{"28P01"});
    EXPECT_EQ(storage::verbose_error_text(kTwoHosts, "28P01"),
              "\xd0\xbf\xd0\xbe\xd0\xbb\xd1\x8c\xd0\xb7\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x82\xd0\xb5\xd0\xbb\xd1\x8c \"x\"");
    EXPECT_TRUE(storage::verbose_sqlstates("could not translate host name \"db\" to address").empty());
}

TEST(StartRefusal, NoPasswordWhereTheServerAsksForOneEndsTheFirstConnect) {
    OwnCluster cluster;
    {
        pqxx::connection admin(cluster.connection_text("postgres"));
        pqxx::nontransaction(admin).exec("CREATE ROLE calc_nopass LOGIN PASSWORD 'secret'");
    }
    cluster.require_passwords();
    const std::filesystem::path dir = make_temp_directory("calc_refusal");
    ScopedEnvironment port("PGPORT", std::to_string(cluster.port()));
    ScopedEnvironment no_password("PGPASSWORD", std::nullopt);
    ScopedEnvironment no_file("PGPASSFILE", (dir / "none").string());
    PrintLog log(false, true, (dir / "main.log").string());
    try {
        WorkPostgreSQL storage(cluster.socket_directory(), "postgres", "calc_nopass", "", &log, {}, {}, {},
                               storage::Refusals::raised_at_first_connect);
        ADD_FAILURE() << "connected without a password";
    } catch (const storage::StartRefused& refusal) {
        EXPECT_EQ(refusal.sqlstate(), "");
        EXPECT_EQ(std::string(refusal.what()).rfind("no password given: ", 0), 0u) << refusal.what();
    }
    EXPECT_EQ(read_file(dir / "main.log").find("reconnect pause"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
