// A database that stops fitting the service while it runs (a table gone, a
// privilege revoked): the packet that meets it is rolled back whole, one
// line names the SQLSTATE, the server's message and the statement, and the
// service ends with status 78; once the database is mended, a restart
// processes that packet. A start on a database whose statements or grants
// do not fit ends likewise, before anything is written.
#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/occurrences.h"
#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/test_role.h"
#include "support/wait_until.h"

namespace {

// The statement or line with every {role} replaced by the role's name.
std::string with_role(const std::string& role, std::string sql) {
    for (auto at = sql.find("{role}"); at != std::string::npos; at = sql.find("{role}")) sql.replace(at, 6, role);
    return sql;
}

using namespace std::chrono_literals;

// The pauses of the loop shortened, so that its idle passes come quickly.
const char* const kQuickPauses = "CALC_SERVICE_PAUSE_SCALE=0.01";

void grant_roles(TestDatabase& db, const std::string& role) {
    const std::string psql =
        "psql -X -q -v ON_ERROR_STOP=1 -v role=" + role + " -d " + db.name() + " -f " ROLES_FILE " > /dev/null";
    ASSERT_EQ(std::system(psql.c_str()), 0) << psql;
}

TEST(DatabaseMisfit, DuringARunThePacketIsRolledBackWholeAndTheServiceEndsWith78) {
    const struct {
        const char* what;
        const char* spoil;
        const char* mend;
        const char* line;  // the start of the line, up to the server's message
    } cases[] = {
        {"a table gone", "ALTER TABLE math_history RENAME TO math_history_away",
         "ALTER TABLE math_history_away RENAME TO math_history",
         "stopped, the database no longer fits: 42P01 relation \"math_history\" does not exist"},
        {"a privilege revoked", "REVOKE INSERT ON math_history FROM {role}", "GRANT INSERT ON math_history TO {role}",
         "stopped, the database no longer fits: 42501 permission denied for table math_history"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRole role("calc_misfit");
        ServicePlant plant;
        grant_roles(plant.db, role.name());
        // Receipt times apart: a result is stored once per visualization and time.
        plant.telemetry(1, 0.99);
        ServiceProcess service({"-name", plant.db.name(), "-user", role.name(), "-stop", "3"}, {kQuickPauses});
        ASSERT_TRUE(wait_until(300s, [&] { return plant.text("SELECT last_calculated FROM vsk_calculation") == "1"; }))
            << service.output();
        ASSERT_TRUE(service.printed("pause: ", 300s)) << service.output();

        plant.db.exec(with_role(role.name(), c.spoil));
        plant.telemetry(2, 0.98);
        ASSERT_EQ(service.wait(300s), 78) << service.output();
        EXPECT_EQ(occurrences(service.output(), "stopped, the database no longer fits: "), 1) << service.output();
        EXPECT_NE(service.output().find(c.line), std::string::npos) << service.output();
        EXPECT_NE(service.output().find("(statement writeResultMathHistory)\n"), std::string::npos) << service.output();
        EXPECT_NE(service.filesMatching(error_log_pattern(plant.db.name())).find(c.line), std::string::npos);
        // Nothing of packet 2: neither what came before the refused statement nor the progress.
        EXPECT_EQ(plant.count("SELECT count(*) FROM result_base WHERE param_info_id = 2"), 0);
        EXPECT_EQ(plant.text("SELECT last_calculated FROM vsk_calculation"), "1");
        EXPECT_EQ(service.output().find("error sql"), std::string::npos) << service.output();

        plant.db.exec(with_role(role.name(), c.mend));
        ServiceProcess restarted({"-name", plant.db.name(), "-user", role.name(), "-stop", "3"}, {kQuickPauses});
        plant.telemetry(3, 0.97);
        ASSERT_EQ(restarted.wait(300s), 0) << restarted.output();
        EXPECT_GT(plant.count("SELECT count(*) FROM result_base WHERE param_info_id = 2"), 0);
        EXPECT_EQ(plant.count("SELECT count(*) FROM math_history WHERE param_info_id = 2"), 1);
    }
}

// A recalculation worker checks the database as a start does, on its own
// connection: one that no longer grants what the worker needs ends the
// service, and the request stays waiting.
TEST(DatabaseMisfit, AWorkerThatFindsTheDatabaseNoLongerFittingEndsTheService) {
    TestRole role("calc_misfit");
    ServicePlant plant;
    grant_roles(plant.db, role.name());
    plant.measurement(1, 2);
    plant.measurement(2, 1);
    // The recalculation check every second.
    plant.db.exec("INSERT INTO vsk_calculation (id, ip, lag, settings) VALUES (1, '', 0, '{\"control_task\": 1}')");
    ServiceProcess service({"-name", plant.db.name(), "-user", role.name()}, {kQuickPauses});
    ASSERT_TRUE(wait_until(300s, [&] { return plant.text("SELECT last_calculated FROM vsk_calculation") == "2"; }))
        << service.output();

    plant.db.exec("REVOKE UPDATE ON recalculation FROM " + role.name());
    plant.db.exec("INSERT INTO recalculation (id, source, time_start, time_stop) VALUES (9, 7001, " +
                  ServicePlant::hoursAgo(10) + ", LOCALTIMESTAMP)");
    ASSERT_EQ(service.wait(300s), 78) << service.output();
    EXPECT_NE(service.output().find("stopped, the database no longer fits: privileges missing for role " + role.name() +
                                    " (42501): UPDATE (state) on recalculation, UPDATE (time_calculation) on "
                                    "recalculation; grant what db/roles.sql grants\n"),
              std::string::npos)
        << service.output();
    EXPECT_EQ(plant.text("SELECT state FROM recalculation WHERE id = 9"), "1");
}

// Preparing every statement at the start finds a column that is gone;
// the grants are checked apart, since preparing checks none.
TEST(DatabaseMisfit, AStartFindsAMissingColumnOrPrivilegeBeforeWritingAnything) {
    const struct {
        const char* what;
        const char* spoil;
        const char* line;
    } cases[] = {
        {"a column gone", "ALTER TABLE math_history DROP COLUMN has_raw_data",
         "cannot start, fix the configuration: statement writeResultMathHistory"},
        {"a privilege revoked", "REVOKE INSERT ON math_history FROM {role}; REVOKE UPDATE ON aggregate FROM {role}",
         "cannot start, fix the configuration: privileges missing for role {role} (42501): UPDATE (status) on "
         "aggregate, UPDATE (status_max) on aggregate, UPDATE (status_at) on aggregate, UPDATE (mode) on aggregate, "
         "INSERT on math_history; grant what db/roles.sql grants\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRole role("calc_misfit");
        ServicePlant plant;
        grant_roles(plant.db, role.name());
        plant.db.exec(with_role(role.name(), c.spoil));
        plant.telemetry(1);
        ServiceProcess service({"-name", plant.db.name(), "-user", role.name(), "-stop", "2"});
        ASSERT_EQ(service.wait(300s), 78) << service.output();
        EXPECT_NE(service.output().find(with_role(role.name(), c.line)), std::string::npos) << service.output();
        EXPECT_EQ(plant.count("SELECT count(*) FROM vsk_calculation"), 0);
    }
}

}  // namespace
