/*
 * Upgrades a database to this program's schema version, or brings an empty one up to it, as an
 * operator's command that returns an exit status. upgrade_database opens the connection and turns
 * connect failures into a status. upgrade_connected then takes the schema's advisory lock alone,
 * reads the schema state and picks one path: the whole schema for an empty database, nothing for a
 * current one, a refusal for a newer or unknown one, or the missing upgrade steps in order. Each
 * change runs in its own transaction together with the version row it reaches. Before anything
 * changes, the role's rights are checked, and a refusal with SQLSTATE 42501 gets advice on which
 * login to use.
 */
#include "storage/schema_upgrade.h"

#include <optional>

#include "storage/client_library.h"
#include "storage/schema_sql.h"
#include "storage/schema_version.h"
#include "storage/start_refusal.h"

namespace storage {

namespace {

// Tried first so that a free lock is taken without waiting, and a held one can be reported before
// blocking on kLock.
const char* const kTryLock = "SELECT pg_try_advisory_lock($1::integer, 0)";
const char* const kLock = "SELECT pg_advisory_lock($1::integer, 0)";
// Whether the session's role may change the service's tables: their owner,
// a member of the owner's role, or a superuser.
const char* const kOwnsTables =
    "SELECT pg_has_role(current_user, relowner, 'USAGE'), current_user, pg_get_userbyid(relowner) FROM pg_class "
    "WHERE oid = 'vsk_calculation'::regclass";
// Whether the session's role may create tables where an unqualified name
// makes them: the first schema of its search path (PostgreSQL 15 grants
// CREATE on schema public to the database's owner alone).
const char* const kMayCreateTables =
    "SELECT coalesce(has_schema_privilege(current_schema(), 'CREATE'), false), current_user, "
    "coalesce(current_schema(), '')";
// Upserts through the conflict on the single column, so the table keeps one row holding the last
// version reached, when it was reached and the program version that reached it.
const char* const kRecordVersion =
    "INSERT INTO schema_version (version, applied_at, applied_by) VALUES ($1::integer, LOCALTIMESTAMP, $2::text) "
    "ON CONFLICT (single) DO UPDATE SET version = EXCLUDED.version, applied_at = EXCLUDED.applied_at, "
    "applied_by = EXCLUDED.applied_by";

// Appended to a failure line only when the SQLSTATE is 42501 (insufficient privilege).
const char* const kOwnerAdvice = ": run calc-service -upgrade-database as the owner of the tables (-user), "
                                 "not as the service's role";

const char* const kCreatorAdvice = ": run calc-service -upgrade-database as the database's owner (-user), or grant the "
                                   "role CREATE on the schema";

// pg_advisory_lock is held by the session, not by the statement, so it outlasts this
// nontransaction and covers the step transactions that follow.
void take_lock(Connection& connection, std::ostream& out) {
    pqxx::nontransaction lock(connection);
    if (lock.exec_params(kTryLock, kSchemaLock)[0][0].as<bool>()) return;
    out << "waiting: another upgrade or a starting instance holds the schema's lock\n" << std::flush;
    lock.exec_params(kLock, kSchemaLock);
}

// Why the session's role may not run the steps; empty when it may.
std::string owner_refusal(Connection& connection) {
    // vsk_calculation stands for all the service's tables. The one row holds the verdict, the
    // session's role and the owner's name.
    const pqxx::result owns = pqxx::nontransaction(connection).exec(kOwnsTables);
    if (owns[0][0].as<bool>()) return {};
    return "the role " + owns[0][1].as<std::string>() + " does not own the service's tables (their owner is " +
           owns[0][2].as<std::string>() + ")" + kOwnerAdvice;
}

// Why the session's role may not make the service's tables; empty when it may.
std::string creator_refusal(Connection& connection) {
    const pqxx::result may = pqxx::nontransaction(connection).exec(kMayCreateTables);
    if (may[0][0].as<bool>()) return {};
    // An empty name means current_schema() was null: no schema of the search path exists, and the
    // coalesce made the verdict false.
    const std::string schema = may[0][2].as<std::string>();
    return "the role " + may[0][1].as<std::string>() + " may not create tables in " +
           (schema.empty() ? std::string("any schema of its search path") : "schema " + schema) + kCreatorAdvice;
}

// One line of a step or the schema that failed, and the exit status.
int failed(const std::string& what, const pqxx::sql_error& e, const std::string& advice, const std::string& stays,
           std::ostream& out) {
    // Only 42501 gets the advice and the configuration exit status, since it asks an operator for
    // another login or a grant; every other SQL error gives 1.
    const std::string sqlstate = refused_sqlstate(e);
    out << "failed " << what << " (" << sqlstate << "): " << message_line(e.what())
        << (sqlstate == "42501" ? advice : "") << "; " << stays << "\n";
    return sqlstate == "42501" ? kConfigurationExitStatus : 1;
}

// Brings an empty database up to this program's version: the schema and
// its version row in one transaction.
int bring_up(Connection& connection, const UpgradeAsk& ask, std::ostream& out) {
    out << "the database holds none of the service's tables, this program needs schema version " << kSchemaVersion
        << "\n";
    // Checked before the dry-run branch, so a dry run also reports a role that could not do the
    // work.
    if (const std::string refusal = creator_refusal(connection); !refusal.empty()) {
        out << "cannot upgrade: " << refusal << "\n";
        return kConfigurationExitStatus;
    }
    const std::string what = "the schema of version " + std::to_string(kSchemaVersion) + " (schema.sql)";
    if (ask.dry_run) {
        out << "would apply " << what << "\n";
        return 0;
    }
    // The schema and its version row commit together. If either fails, the uncommitted work is
    // rolled back and nothing of the schema stays.
    try {
        pqxx::work work(connection);
        work.exec(schema_sql());
        work.exec_params(kRecordVersion, kSchemaVersion, ask.program_version);
        work.commit();
    } catch (const pqxx::sql_error& e) {
        return failed(what, e, kCreatorAdvice, "the database stays empty", out);
    }
    out << "applied " << what << "\n"
        << "next: the service's role and its grants: run roles.sql (/usr/share/calc-service/roles.sql, or "
           "db/roles.sql of the source) as a login that may create roles\n";
    return 0;
}

int upgrade_connected(Connection& connection, const UpgradeAsk& ask, std::ostream& out) {
    take_lock(connection, out);
    const SchemaState state = read_schema_state(connection);
    // Both an empty database and one of unknown layout have no version; only state.empty tells
    // them apart.
    if (state.empty) return bring_up(connection, ask, out);
    if (state.version && *state.version == kSchemaVersion) {
        out << "database schema version " << kSchemaVersion << " is this program's: nothing to do\n";
        return 0;
    }
    // No version with tables present means an unknown layout; schema_mismatch words both this case
    // and a newer database.
    if (!state.version || *state.version > kSchemaVersion) {
        out << "cannot upgrade: " << schema_mismatch(state) << "\n";
        return kConfigurationExitStatus;
    }
    out << "database schema version " << *state.version << ", this program needs " << kSchemaVersion << "\n";
    if (const std::string refusal = owner_refusal(connection); !refusal.empty()) {
        out << "cannot upgrade: " << refusal << "\n";
        return kConfigurationExitStatus;
    }
    // Steps at or below the database's version are skipped. Example: at version 0 with
    // kSchemaVersion 1, only step 1 runs, labelled "version 0 -> 1", and a failure reports the
    // database staying at 0. A failed step returns at once, so no later step runs on top of it,
    // while earlier steps stay committed.
    for (const UpgradeStep& step : upgrade_steps()) {
        if (step.version <= *state.version) continue;
        const std::string what = "step " + std::to_string(step.version) + " (" + std::string(step.name) +
                                 "): version " + std::to_string(step.version - 1) + " -> " +
                                 std::to_string(step.version);
        // A dry run lists every pending step and runs none.
        if (ask.dry_run) {
            out << "would apply " << what << "\n";
            continue;
        }
        try {
            pqxx::work work(connection);
            work.exec(step.text);
            work.exec_params(kRecordVersion, step.version, ask.program_version);
            work.commit();
        } catch (const pqxx::sql_error& e) {
            return failed(what, e, kOwnerAdvice, "the database stays at version " + std::to_string(step.version - 1),
                          out);
        }
        // Flushed so that each applied step shows before a possibly long next step starts.
        out << "applied " << what << "\n" << std::flush;
    }
    return 0;
}

}  // namespace

int upgrade_database(const UpgradeAsk& ask, std::ostream& out) {
    std::optional<Connection> connection;
    try {
        // Connecting apart lets a failure be classed: a refusal from refusal_to_mend is a
        // configuration fault, and any other failure also prints where the connection text came
        // from.
        connection.emplace(ask.connection_text);
    } catch (const pqxx::broken_connection& e) {
        if (const std::optional<StartRefused> refusal = refusal_to_mend(ask.connection_text)) {
            out << "cannot upgrade, fix the configuration: " << refusal->what() << "\n";
            return kConfigurationExitStatus;
        }
        out << "cannot upgrade: " << message_line(e.what()) << "\n" << ask.connection_origin << "\n";
        return 1;
    }
    try {
        return upgrade_connected(*connection, ask, out);
    } catch (const pqxx::failure& e) {
        out << "cannot upgrade: " << message_line(e.what()) << "\n";
        return 1;
    }
}

}  // namespace storage
