// The schema's version and its upgrade: `calc-service -upgrade-database`
// brings a database of version 0 (the fixture tests/support/schema_version_0.sql
// with the grants of its time) to what db/schema.sql and db/roles.sql make,
// catalogue for catalogue, so that a change of the schema without its step
// fails here, also as a program copied away from the source tree; it
// brings an empty database up to the schema; the service refuses to start
// on a database of another version, an empty one or one of a partial
// layout, and stores on an upgraded database what it stores on a new one.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/version_text.h"
#include "support/crash_plant.h"
#include "support/occurrences.h"
#include "support/service_process.h"
#include "support/test_database.h"
#include "support/test_role.h"

namespace {

using namespace std::chrono_literals;

const char* const kSchemaLock = "SELECT pg_advisory_lock(7302, 0)";

std::string file_text(const char* path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a psql file on `db`, with the role variable of db/roles.sql.
void run_roles_file(TestDatabase& db, const char* file, const std::string& role) {
    const std::string psql =
        "psql -X -q -v ON_ERROR_STOP=1 -v role=" + role + " -d " + db.name() + " -f " + file + " > /dev/null";
    ASSERT_EQ(std::system(psql.c_str()), 0) << psql;
}

// The lines of one catalogue query, sorted.
std::string catalogue_lines(TestDatabase& db, const std::string& sql) {
    const pqxx::result rows =
        db.exec("SELECT coalesce(string_agg(line, E'\\n' ORDER BY line), '') FROM (" + sql + ") AS catalogue (line)");
    return rows[0][0].c_str();
}

// What the catalogues say of the schema and of the grants to `role`: one
// text per kind of object.
std::map<std::string, std::string> catalogues(TestDatabase& db, const std::string& role) {
    const std::string role_oid = "(SELECT oid FROM pg_roles WHERE rolname = " + db.connection().quote(role) + ")";
    const std::map<std::string, std::string> queries = {
        {"relations", "SELECT concat_ws(' ', relname, relkind, relpersistence) FROM pg_class "
                      "WHERE relnamespace = 'public'::regnamespace"},
        {"columns",
         "SELECT concat_ws(' ', table_name, column_name, data_type, is_nullable, column_default, "
         "character_maximum_length, numeric_precision) FROM information_schema.columns WHERE table_schema = 'public'"},
        {"indexes", "SELECT indexdef FROM pg_indexes WHERE schemaname = 'public'"},
        {"constraints",
         "SELECT concat_ws(' ', conrelid::regclass, conname, pg_get_constraintdef(oid)) FROM pg_constraint "
         "WHERE connamespace = 'public'::regnamespace"},
        {"sequences", "SELECT concat_ws(' ', sequencename, data_type, start_value, increment_by) FROM pg_sequences "
                      "WHERE schemaname = 'public'"},
        {"sequence owners",
         "SELECT concat_ws(' ', d.objid::regclass, d.refobjid::regclass, d.refobjsubid) FROM pg_depend d "
         "JOIN pg_class c ON c.oid = d.objid WHERE c.relkind = 'S' AND d.deptype = 'a' "
         "AND c.relnamespace = 'public'::regnamespace"},
        {"functions", "SELECT pg_get_functiondef(oid) FROM pg_proc WHERE pronamespace = 'public'::regnamespace"},
        {"triggers", "SELECT concat_ws(' ', tgrelid::regclass, tgname) FROM pg_trigger WHERE NOT tgisinternal"},
        {"table grants", "SELECT concat_ws(' ', c.relname, a.privilege_type) FROM pg_class c, aclexplode(c.relacl) a "
                         "WHERE c.relnamespace = 'public'::regnamespace AND a.grantee = " +
                             role_oid},
        {"column grants", "SELECT concat_ws(' ', c.relname, t.attname, a.privilege_type) FROM pg_attribute t "
                          "JOIN pg_class c ON c.oid = t.attrelid, aclexplode(t.attacl) a "
                          "WHERE c.relnamespace = 'public'::regnamespace AND a.grantee = " +
                              role_oid},
    };
    std::map<std::string, std::string> texts;
    for (const auto& [kind, sql] : queries) texts[kind] = catalogue_lines(db, sql);
    texts["version"] = db.exec("SELECT to_regclass('schema_version') IS NULL")[0][0].as<bool>()
                           ? "none"
                           : catalogue_lines(db, "SELECT version::text FROM schema_version");
    return texts;
}

// A database of version 0 with the grants of its time to `role`.
void grant_version_zero(TestDatabase& db, const std::string& role) { run_roles_file(db, ROLES_VERSION_0_FILE, role); }

struct Ended {
    int status;
    std::string output;
};

Ended upgrade(const std::string& database, std::vector<std::string> more = {},
              const std::filesystem::path& program = built_service()) {
    std::vector<std::string> arguments = {"-upgrade-database", "-name", database};
    arguments.insert(arguments.end(), more.begin(), more.end());
    ServiceProcess upgrade(arguments, {}, {}, program);
    const std::optional<int> status = upgrade.wait(300s);
    return Ended{status.value_or(-1), upgrade.output()};
}

// The relations of the database's schema public, as names.
std::string relations(TestDatabase& db) {
    return catalogue_lines(db, "SELECT relname::text FROM pg_class WHERE relnamespace = 'public'::regnamespace");
}

TEST(SchemaUpgrade, VersionZeroUpgradedHoldsWhatTheSchemaAndItsRolesMake) {
    TestRole role("calc_upgrade");
    TestDatabase upgraded(SCHEMA_VERSION_0_FILE);
    grant_version_zero(upgraded, role.name());
    TestDatabase made;
    run_roles_file(made, ROLES_FILE, role.name());

    const Ended run = upgrade(upgraded.name());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("applied step 1 (0001_source_owner.sql): version 0 -> 1"), std::string::npos)
        << run.output;

    const std::map<std::string, std::string> expected = catalogues(made, role.name());
    const std::map<std::string, std::string> found = catalogues(upgraded, role.name());
    for (const auto& [kind, text] : expected) {
        SCOPED_TRACE(kind);
        // The schema has no trigger; the comparison keeps it so.
        if (kind != "triggers") {
            EXPECT_FALSE(text.empty());
        }
        EXPECT_EQ(found.at(kind), text);
    }
    EXPECT_EQ(upgraded.exec("SELECT applied_by FROM schema_version")[0][0].as<std::string>(), kServiceVersion);
}

// The steps are compiled into the program: a copy of it in a folder of its
// own, with no db/ or share/ anywhere near, upgrades as well.
TEST(SchemaUpgrade, AProgramCopiedAwayFromTheSourceTreeUpgrades) {
    namespace fs = std::filesystem;
    const fs::path bin = guarded_temp_directory("program_copy") / "bin";
    fs::create_directories(bin);
    fs::copy_file(built_service(), bin / "calc-service");
    const fs::path source = fs::path(SCHEMA_FILE).parent_path().parent_path();
    ASSERT_NE(fs::relative(bin, source).string().rfind("..", 0), std::string::npos) << bin;
    for (const fs::path& beside : {bin.parent_path() / "db", bin.parent_path() / "share"})
        ASSERT_FALSE(fs::exists(beside)) << beside;

    TestDatabase db(SCHEMA_VERSION_0_FILE);
    const Ended run = upgrade(db.name(), {}, bin / "calc-service");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("database schema version 0, this program needs 1\n"
                              "applied step 1 (0001_source_owner.sql): version 0 -> 1\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(db.exec("SELECT concat_ws(' ', version, applied_by) FROM schema_version")[0][0].as<std::string>(),
              std::string("1 ") + kServiceVersion);
}

// An empty database (none of the service's tables) is brought up by the
// same command to what db/schema.sql makes, in one transaction with the
// version row naming the program; a dry run says so and does nothing.
TEST(SchemaUpgrade, AnEmptyDatabaseIsBroughtUpByTheSameCommand) {
    TestDatabase empty("");
    const std::string empty_line = "the database holds none of the service's tables, this program needs schema "
                                   "version 1\n";
    const Ended dry = upgrade(empty.name(), {"-dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.output;
    EXPECT_NE(dry.output.find(empty_line + "would apply the schema of version 1 (schema.sql)\n"), std::string::npos)
        << dry.output;
    EXPECT_EQ(relations(empty), "");

    const Ended run = upgrade(empty.name());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(empty_line + "applied the schema of version 1 (schema.sql)\n"
                                           "next: the service's role and its grants: run roles.sql"),
              std::string::npos)
        << run.output;
    TestDatabase made;
    EXPECT_EQ(catalogues(empty, ""), catalogues(made, ""));
    EXPECT_EQ(empty.exec("SELECT concat_ws(' ', version, applied_by) FROM schema_version")[0][0].as<std::string>(),
              std::string("1 ") + kServiceVersion);

    const Ended again = upgrade(empty.name());
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("database schema version 1 is this program's: nothing to do"), std::string::npos)
        << again.output;
}

// A login that may not create tables in the schema (PostgreSQL 15 lets
// only the database's owner create in schema public) is refused with one
// line that says so, and the database stays empty; granted CREATE it may.
TEST(SchemaUpgrade, AnEmptyDatabaseNeedsALoginThatMayCreateTables) {
    TestRole role("calc_creator");
    TestDatabase empty("");
    empty.exec("CREATE ROLE " + role.name() + " LOGIN");
    const Ended refused = upgrade(empty.name(), {"-user", role.name()});
    EXPECT_EQ(refused.status, 78) << refused.output;
    EXPECT_NE(refused.output.find("cannot upgrade: the role " + role.name() +
                                  " may not create tables in schema public: run calc-service -upgrade-database as "
                                  "the database's owner (-user), or grant the role CREATE on the schema\n"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(relations(empty), "");

    empty.exec("GRANT CREATE ON SCHEMA public TO " + role.name());
    const Ended run = upgrade(empty.name(), {"-user", role.name()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(empty.exec("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = 'vsk_calculation'::regclass")[0][0]
                  .as<std::string>(),
              role.name());
}

// A database holding some of the service's tables but not all, without
// the version table, is of no layout the program knows: named, not touched.
TEST(SchemaUpgrade, RefusesAPartialLayoutNamingWhatIsMissing) {
    TestDatabase partial;
    partial.exec("DROP TABLE schema_version, source_owner, math_history, defects");
    const std::string before = relations(partial);
    const Ended refused = upgrade(partial.name());
    EXPECT_EQ(refused.status, 78) << refused.output;
    EXPECT_NE(refused.output.find("cannot upgrade: the database holds no schema this program knows (no table "
                                  "schema_version; missing defects, math_history): mend it, or bring up an empty "
                                  "database with calc-service -upgrade-database\n"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(relations(partial), before);
}

// A dry run tells the step and changes nothing; the upgrade applies it
// once; another changes nothing. A database on which an operator made
// SOURCE_OWNER by hand, as the notes of earlier versions said, keeps it.
TEST(SchemaUpgrade, AppliesEachStepOnceAndADryRunNothing) {
    TestDatabase db(SCHEMA_VERSION_0_FILE);
    db.exec("CREATE TABLE source_owner (source bigint PRIMARY KEY, instance_id integer, passed_to integer NOT NULL, "
            "catch_up_to integer NOT NULL); INSERT INTO source_owner VALUES (7001, 1, 5, 5)");

    const Ended dry = upgrade(db.name(), {"-dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.output;
    EXPECT_NE(dry.output.find("database schema version 0, this program needs 1\n"
                              "would apply step 1 (0001_source_owner.sql): version 0 -> 1\n"),
              std::string::npos)
        << dry.output;
    EXPECT_TRUE(db.exec("SELECT to_regclass('schema_version')")[0][0].is_null());

    const Ended first = upgrade(db.name());
    ASSERT_EQ(first.status, 0) << first.output;
    const std::map<std::string, std::string> after_first = catalogues(db, "");
    const std::string row =
        db.exec("SELECT concat_ws(' ', version, applied_at, applied_by) FROM schema_version")[0][0].as<std::string>();
    EXPECT_EQ(db.exec("SELECT count(*) FROM source_owner WHERE passed_to = 5")[0][0].as<int>(), 1);

    const Ended second = upgrade(db.name());
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("database schema version 1 is this program's: nothing to do"), std::string::npos)
        << second.output;
    EXPECT_EQ(catalogues(db, ""), after_first);
    EXPECT_EQ(
        db.exec("SELECT concat_ws(' ', version, applied_at, applied_by) FROM schema_version")[0][0].as<std::string>(),
        row);
}

// A step that fails leaves the database as it was: here a view stands
// where step 1 makes SOURCE_OWNER, and its index cannot be made on it.
TEST(SchemaUpgrade, AStepThatFailsLeavesTheDatabaseAsItWas) {
    TestDatabase db(SCHEMA_VERSION_0_FILE);
    db.exec("CREATE VIEW source_owner AS SELECT 1::bigint AS source, NULL::integer AS instance_id");
    const std::map<std::string, std::string> before = catalogues(db, "");
    const Ended failed = upgrade(db.name());
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_NE(failed.output.find("failed step 1 (0001_source_owner.sql): version 0 -> 1 (42809): "), std::string::npos)
        << failed.output;
    EXPECT_NE(failed.output.find("; the database stays at version 0\n"), std::string::npos) << failed.output;
    EXPECT_TRUE(db.exec("SELECT to_regclass('schema_version')")[0][0].is_null());
    for (const char* kind : {"relations", "columns", "indexes", "constraints"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(catalogues(db, "").at(kind), before.at(kind));
    }
}

// While the schema's lock is held (as by an upgrade or a starting
// instance), two upgrades wait; then one applies the step and the other
// finds nothing to do.
TEST(SchemaUpgrade, TwoUpgradesAtOnceTakeTurns) {
    TestDatabase db(SCHEMA_VERSION_0_FILE);
    pqxx::connection holder(db.connection_text());
    pqxx::nontransaction(holder).exec(kSchemaLock);
    ServiceProcess one({"-upgrade-database", "-name", db.name()});
    ServiceProcess two({"-upgrade-database", "-name", db.name()});
    for (ServiceProcess* upgrade : {&one, &two}) ASSERT_TRUE(upgrade->printed("waiting: ", 300s)) << upgrade->output();
    EXPECT_FALSE(one.wait(0ms).has_value());
    pqxx::nontransaction(holder).exec("SELECT pg_advisory_unlock(7302, 0)");

    ASSERT_EQ(one.wait(300s), 0) << one.output();
    ASSERT_EQ(two.wait(300s), 0) << two.output();
    EXPECT_EQ(occurrences(one.output() + two.output(), "applied step 1 "), 1) << one.output() << two.output();
    EXPECT_EQ(occurrences(one.output() + two.output(), "nothing to do"), 1) << one.output() << two.output();
    EXPECT_EQ(db.exec("SELECT version FROM schema_version")[0][0].as<int>(), 1);
}

TEST(SchemaUpgrade, RefusesANewerDatabaseAndTheServicesRole) {
    TestRole role("calc_upgrade");
    TestDatabase newer;
    newer.exec("UPDATE schema_version SET version = 2");
    const Ended refused_newer = upgrade(newer.name());
    EXPECT_EQ(refused_newer.status, 78) << refused_newer.output;
    EXPECT_NE(refused_newer.output.find(
                  "cannot upgrade: database schema version 2 is newer than this program's 1: run a program of that "
                  "version\n"),
              std::string::npos)
        << refused_newer.output;

    TestDatabase older(SCHEMA_VERSION_0_FILE);
    grant_version_zero(older, role.name());
    const Ended refused_role = upgrade(older.name(), {"-user", role.name()});
    EXPECT_EQ(refused_role.status, 78) << refused_role.output;
    EXPECT_NE(refused_role.output.find("cannot upgrade: the role " + role.name() +
                                       " does not own the service's tables (their owner is "),
              std::string::npos)
        << refused_role.output;
    EXPECT_NE(refused_role.output.find("run calc-service -upgrade-database as the owner of the tables (-user), not "
                                       "as the service's role\n"),
              std::string::npos)
        << refused_role.output;
    EXPECT_TRUE(older.exec("SELECT to_regclass('schema_version')")[0][0].is_null());
}

// The start on a database of another version, an empty one or one of a
// partial layout ends at once, before anything is written (no table made,
// no instance registered, no connect tried again), with one line that says
// what to do, and status 78.
TEST(SchemaUpgrade, AStartOnAnotherVersionEndsWith78BeforeWritingAnything) {
    TestDatabase older(SCHEMA_VERSION_0_FILE);
    TestDatabase newer;
    newer.exec("UPDATE schema_version SET version = 2");
    TestDatabase empty("");
    TestDatabase partial;
    partial.exec("DROP TABLE schema_version, source_owner, math_history, defects");
    const struct {
        TestDatabase* db;
        const char* line;
    } cases[] = {
        {&older,
         "cannot start, fix the configuration: database schema version 0, this program needs 1: run calc-service "
         "-upgrade-database\n"},
        {&newer, "cannot start, fix the configuration: database schema version 2 is newer than this program's 1: run a "
                 "program of that version\n"},
        {&empty, "cannot start, fix the configuration: the database holds none of the service's tables: run "
                 "calc-service -upgrade-database to bring it up to schema version 1\n"},
        {&partial,
         "cannot start, fix the configuration: the database holds no schema this program knows (no table "
         "schema_version; missing defects, math_history): mend it, or bring up an empty database with calc-service "
         "-upgrade-database\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string before = relations(*c.db);
        ServiceProcess service({"-name", c.db->name(), "-stop", "2"});
        ASSERT_EQ(service.wait(300s), 78) << service.output();
        EXPECT_EQ(occurrences(service.output(), "cannot start"), 1) << service.output();
        EXPECT_NE(service.output().find(c.line), std::string::npos) << service.output();
        EXPECT_EQ(service.output().find("reconnect pause"), std::string::npos) << service.output();
        EXPECT_EQ(relations(*c.db), before);
        if (c.db->exec("SELECT to_regclass('vsk_calculation') IS NOT NULL")[0][0].as<bool>()) {
            EXPECT_EQ(c.db->exec("SELECT count(*) FROM vsk_calculation")[0][0].as<int>(), 0);
        }
    }
}

// The demo plant on a database upgraded from version 0 stores what it
// stores on one made by db/schema.sql, given the same rows (the plant's
// receipt times follow the clock, so the rows are copied).
TEST(SchemaUpgrade, TheDemoPlantStoresTheSameOnAnUpgradedDatabase) {
    TestDatabase upgraded(SCHEMA_VERSION_0_FILE);
    upgraded.exec(file_text(DEMO_PLANT_FILE));
    // A packet past the last one spares the loop its idle pause before stopping.
    upgraded.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date) "
                  "SELECT max(id) + 1, 9999, 8, 0, LOCALTIMESTAMP FROM param_info");
    TestDatabase made;
    made.exec("SELECT create_result_partition(substr(relname, 8)::integer) FROM unnest(" +
              made.connection().quote(upgraded
                                          .exec("SELECT array_agg(relname::text) FROM pg_class "
                                                "WHERE relname ~ '^result_[0-9]+$' AND relkind = 'r'")[0][0]
                                          .as<std::string>()) +
              "::text[]) AS relname");
    const std::string copy = "pg_dump --data-only -d " + upgraded.name() + " | psql -X -q -v ON_ERROR_STOP=1 -d " +
                             made.name() + " > /dev/null";
    ASSERT_EQ(std::system(copy.c_str()), 0) << copy;

    const Ended run = upgrade(upgraded.name());
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string stop = std::to_string(made.exec("SELECT max(id) FROM param_info")[0][0].as<int>());
    ServiceProcess on_upgraded({"-name", upgraded.name(), "-s", "1", "-stop", stop}, {crash_plant::kOneThread});
    ServiceProcess on_made({"-name", made.name(), "-s", "1", "-stop", stop}, {crash_plant::kOneThread});
    ASSERT_EQ(on_upgraded.wait(300s), 0) << on_upgraded.output();
    ASSERT_EQ(on_made.wait(300s), 0) << on_made.output();
    // Which packets compute an equipment status depends on the loop's pass
    // clock: the statuses are left out of the comparison.
    for (TestDatabase* db : {&upgraded, &made})
        db->exec("DELETE FROM status_aggregate; UPDATE aggregate SET status = NULL, status_max = NULL, status_at = "
                 "NULL");
    EXPECT_EQ(crash_plant::stored_rows(upgraded), crash_plant::stored_rows(made));
    EXPECT_GT(upgraded.exec("SELECT count(*) FROM result_base WHERE trend IS NOT NULL")[0][0].as<int>(), 0);
}

}  // namespace
