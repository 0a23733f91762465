#include "storage/schema_upgrade.h"

#include <optional>

#include "storage/client_library.h"
#include "storage/schema_version.h"
#include "storage/start_refusal.h"

namespace storage {

namespace {

const char* const kTryLock = "SELECT pg_try_advisory_lock($1::integer, 0)";
const char* const kLock = "SELECT pg_advisory_lock($1::integer, 0)";
// Whether the session's role may change the service's tables: their owner,
// a member of the owner's role, or a superuser.
const char* const kOwnsTables =
    "SELECT pg_has_role(current_user, relowner, 'USAGE'), current_user, pg_get_userbyid(relowner) FROM pg_class "
    "WHERE oid = 'vsk_calculation'::regclass";
const char* const kRecordVersion =
    "INSERT INTO schema_version (version, applied_at, applied_by) VALUES ($1::integer, LOCALTIMESTAMP, $2::text) "
    "ON CONFLICT (single) DO UPDATE SET version = EXCLUDED.version, applied_at = EXCLUDED.applied_at, "
    "applied_by = EXCLUDED.applied_by";

const char* const kOwnerAdvice = ": run calc-service -upgrade-database as the owner of the tables (-user), "
                                 "not as the service's role";

void take_lock(Connection& connection, std::ostream& out) {
    pqxx::nontransaction lock(connection);
    if (lock.exec_params(kTryLock, kSchemaLock)[0][0].as<bool>()) return;
    out << "waiting: another upgrade or a starting instance holds the schema's lock\n" << std::flush;
    lock.exec_params(kLock, kSchemaLock);
}

// Why the session's role may not run the steps; empty when it may.
std::string owner_refusal(Connection& connection) {
    const pqxx::result owns = pqxx::nontransaction(connection).exec(kOwnsTables);
    if (owns[0][0].as<bool>()) return {};
    return "the role " + owns[0][1].as<std::string>() + " does not own the service's tables (their owner is " +
           owns[0][2].as<std::string>() + ")" + kOwnerAdvice;
}

int upgrade_connected(Connection& connection, const UpgradeAsk& ask, std::ostream& out) {
    take_lock(connection, out);
    const SchemaState state = read_schema_state(connection);
    if (state.version && *state.version == kSchemaVersion) {
        out << "database schema version " << kSchemaVersion << " is this program's: nothing to do\n";
        return 0;
    }
    if (!state.version || *state.version > kSchemaVersion) {
        out << "cannot upgrade: " << schema_mismatch(state, ask.schema_file) << "\n";
        return kConfigurationExitStatus;
    }
    out << "database schema version " << *state.version << ", this program needs " << kSchemaVersion << "\n";
    if (const std::string refusal = owner_refusal(connection); !refusal.empty()) {
        out << "cannot upgrade: " << refusal << "\n";
        return kConfigurationExitStatus;
    }
    for (const UpgradeStep& step : ask.steps) {
        if (step.version <= *state.version) continue;
        const std::string what = "step " + std::to_string(step.version) + " (" + step.name + "): version " +
                                 std::to_string(step.version - 1) + " -> " + std::to_string(step.version);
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
            const std::string sqlstate = refused_sqlstate(e);
            out << "failed " << what << " (" << sqlstate << "): " << message_line(e.what())
                << (sqlstate == "42501" ? kOwnerAdvice : "") << "; the database stays at version " << step.version - 1
                << "\n";
            return sqlstate == "42501" ? kConfigurationExitStatus : 1;
        }
        out << "applied " << what << "\n" << std::flush;
    }
    return 0;
}

}  // namespace

int upgrade_database(const UpgradeAsk& ask, std::ostream& out) {
    std::optional<Connection> connection;
    try {
        connection.emplace(ask.connection_text);
    } catch (const pqxx::broken_connection& e) {
        if (const std::optional<StartRefused> refusal = refusal_to_mend(ask.connection_text)) {
            out << "cannot upgrade, fix the configuration: " << refusal->what() << "\n";
            return kConfigurationExitStatus;
        }
        out << "cannot upgrade: " << message_line(e.what()) << "\n";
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
