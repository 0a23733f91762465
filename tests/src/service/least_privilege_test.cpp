// The service over the demo plant as the role that db/roles.sql makes, with
// only the grants the file gives: it stores what the tables' owner stores.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/crash_plant.h"
#include "support/service_process.h"
#include "support/test_database.h"
#include "support/test_role.h"

namespace {

using namespace std::chrono_literals;

std::string file_text(const char* path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the service over every packet of the demo plant in `db` as `user`
// (the harness's own user when empty).
void run_demo(TestDatabase& db, const std::string& user) {
    const int last = db.exec("SELECT max(id) FROM param_info")[0][0].as<int>();
    std::vector<std::string> arguments = {"-name", db.name(), "-s", "1", "-stop", std::to_string(last + 1)};
    if (!user.empty()) {
        arguments.push_back("-user");
        arguments.push_back(user);
    }
    ServiceProcess service(arguments, {"OMP_NUM_THREADS=1"});
    ASSERT_EQ(service.wait(300s), 0) << service.output();
}

TEST(LeastPrivilege, TheServiceRoleStoresWhatTheOwnerStores) {
    TestRole role;
    TestDatabase owned;
    owned.exec(file_text(DEMO_PLANT_FILE));
    // A packet past the last one spares the loop its idle pause before stopping.
    owned.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date) "
               "SELECT max(id) + 1, 9999, 8, 0, LOCALTIMESTAMP FROM param_info");
    TestDatabase granted(owned);
    const std::string psql = "psql -X -q -v ON_ERROR_STOP=1 -v role=" + role.name() + " -d " + granted.name() +
                             " -f " ROLES_FILE " > /dev/null";
    ASSERT_EQ(std::system(psql.c_str()), 0) << psql;

    run_demo(owned, "");
    run_demo(granted, role.name());
    // Which packets compute an equipment status depends on the loop's pass
    // clock, that is on how fast the machine ran: the statuses are checked
    // to be written, then left out of the comparison.
    for (TestDatabase* db : {&owned, &granted}) {
        EXPECT_GT(db->exec("SELECT count(*) FROM status_aggregate")[0][0].as<int>(), 0);
        EXPECT_GT(db->exec("SELECT count(*) FROM aggregate WHERE status_at IS NOT NULL")[0][0].as<int>(), 0);
        db->exec(
            "DELETE FROM status_aggregate; UPDATE aggregate SET status = NULL, status_max = NULL, status_at = NULL");
    }
    EXPECT_EQ(crash_plant::stored_rows(granted), crash_plant::stored_rows(owned));
    // It did store: the fan's trended values, the remaining-life notification.
    EXPECT_GT(granted.exec("SELECT count(*) FROM result_base WHERE trend IS NOT NULL")[0][0].as<int>(), 0);
    EXPECT_GT(granted.exec("SELECT count(*) FROM notification WHERE message_code = '3001'")[0][0].as<int>(), 0);

    // And it may not change what it only reads.
    pqxx::connection as_role("dbname=" + granted.name() + " user=" + role.name());
    for (const char* sql : {"UPDATE visualization SET orange = 0", "DELETE FROM param_info",
                            "UPDATE vsk_calculation SET settings = '{}'", "CREATE TABLE intruder (x integer)"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(pqxx::nontransaction(as_role).exec(sql), pqxx::insufficient_privilege);
    }
}

}  // namespace
