// The start of the service against a server that answers in Russian: a
// start that cannot succeed until an operator mends something ends at once
// with status 78 and one line that names the fault and its SQLSTATE; a
// server that is not up yet, or is up but not accepting connections
// (57P03), is tried again until it can be used.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/message_locale.h"
#include "support/occurrences.h"
#include "support/own_cluster.h"
#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/temp_files.h"

namespace {

using namespace std::chrono_literals;

const char* const kRefusal = "cannot start, fix the configuration: ";
// The server logs the SQLSTATE of every message it writes.
const std::string kServerSettings = std::string(kRussianMessages) + " -c log_line_prefix='%e '";

void load(pqxx::connection& plant, const std::string& sql) {
    pqxx::work load(plant);
    load.exec(sql);
    load.commit();
}

// A plant of two telemetry packets in the database `name` of `cluster`.
void load_plant(OwnCluster& cluster, const std::string& name, const std::string& owner) {
    {
        pqxx::connection admin(cluster.connection_text("postgres"));
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + name + " OWNER " + owner);
    }
    pqxx::connection plant(cluster.connection_text(name) + " user=" + owner);
    load(plant, read_file(SCHEMA_FILE));
    load(plant, ServicePlant::kPlantSql);
    for (int id : {1, 2})
        load(plant, "INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, kind) VALUES (" +
                        std::to_string(id) + ", 7001, 9, 0, LOCALTIMESTAMP, '23;-70;1;36', 0)");
}

// The lines of `text` that hold `part`.
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

bool has_cyrillic(const std::string& text) {
    // The lead bytes of the Cyrillic block in UTF-8.
    return text.find('\xd0') != std::string::npos || text.find('\xd1') != std::string::npos;
}

class StartUp : public testing::Test {
protected:
    static void SetUpTestSuite() {
        cluster_ = std::make_unique<OwnCluster>(kServerSettings, russian_locale_environment());
        pqxx::connection admin(cluster_->connection_text("postgres"));
        pqxx::nontransaction roles(admin);
        roles.exec("CREATE ROLE calc_owner LOGIN PASSWORD 'right'");
        roles.exec("CREATE ROLE calc_bare LOGIN PASSWORD 'right'");
        roles.exec("CREATE ROLE calc_nologin NOLOGIN PASSWORD 'right'");
        roles.exec("CREATE DATABASE empty OWNER calc_owner");
        load_plant(*cluster_, "plant", "calc_owner");
        cluster_->require_passwords();
    }
    static void TearDownTestSuite() { cluster_.reset(); }

    static std::unique_ptr<OwnCluster> cluster_;
};

std::unique_ptr<OwnCluster> StartUp::cluster_;

TEST_F(StartUp, ARefusalToMendEndsTheStartWithStatus78AndOneLine) {
    const struct {
        const char* what;
        const char* user;
        const char* password;
        const char* database;
        const char* named;  // what the line names: the SQLSTATE, with the server's own words
    } cases[] = {
        {"wrong password", "calc_owner", "not-the-one", "plant", "(28P01): "},
        {"a role that may not log in", "calc_nologin", "right", "plant", "(28000): "},
        {"no such database", "calc_owner", "right", "nowhere", "(3D000): "},
        {"no grants", "calc_bare", "right", "plant", "(42501): "},
        // No tables of the service: the command that brings the database up.
        {"no tables", "calc_owner", "right", "empty",
         "the database holds none of the service's tables: run calc-service -upgrade-database to bring it up to "
         "schema version 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceProcess service(
            {"-host", cluster_->socket_directory(), "-name", c.database, "-user", c.user, "-pass", c.password},
            {"PGPORT=" + std::to_string(cluster_->port())});
        ASSERT_EQ(service.wait(300s), 78) << service.output();
        const std::vector<std::string> refusals = lines_with(service.output(), kRefusal);
        ASSERT_EQ(refusals.size(), 1u) << service.output();
        EXPECT_NE(refusals[0].find(c.named), std::string::npos) << refusals[0];
        // The server's own words, in its language.
        if (c.named[0] == '(') {
            EXPECT_TRUE(has_cyrillic(refusals[0])) << refusals[0];
        }
        EXPECT_EQ(service.output().find("reconnect pause"), std::string::npos) << service.output();
        EXPECT_EQ(service.output().find(c.password), std::string::npos) << service.output();
    }
}

TEST_F(StartUp, AServerNotUpYetOrNotAcceptingConnectionsIsTriedAgainUntilItIs) {
    OwnCluster cluster(kServerSettings, russian_locale_environment());
    load_plant(cluster, "plant", std::getenv("PGUSER") != nullptr ? std::getenv("PGUSER") : "postgres");
    cluster.stop();
    ServiceProcess service({"-host", cluster.socket_directory(), "-name", "plant", "-stop", "3"},
                           {"PGPORT=" + std::to_string(cluster.port()), "CALC_SERVICE_PAUSE_SCALE=0.01"});
    ASSERT_TRUE(service.printed("reconnect pause", 300s)) << service.output();

    // Up, but a standby without hot standby: every login is answered 57P03.
    cluster.start_as_standby();
    ASSERT_TRUE(wait_until(300s, [&] { return occurrences(cluster.server_log(), "57P03 ") >= 2; }))
        << cluster.server_log();
    EXPECT_FALSE(service.wait(0ms).has_value()) << service.output();

    cluster.promote();
    ASSERT_EQ(service.wait(300s), 0) << service.output();
    EXPECT_NE(service.output().find("connect to database: "), std::string::npos);
    EXPECT_EQ(service.output().find(kRefusal), std::string::npos);
    pqxx::connection plant(cluster.connection_text("plant"));
    EXPECT_EQ(pqxx::nontransaction(plant).exec("SELECT last_calculated FROM vsk_calculation")[0][0].as<int>(), 2);
}

}  // namespace
