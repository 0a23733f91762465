// The check of a start that the database fits this program: its schema
// version, every statement the service runs prepared, and the privileges
// the service's statements use.
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/failures.h"
#include "storage/schema_version.h"

namespace {

// What the service's statements need of each table: the privileges that
// db/roles.sql grants the service's role. A privilege of a column is
// "UPDATE" with the column's name; a sequence's is "USAGE".
struct Privilege {
    const char* privilege;
    const char* object;
    const char* column;  // "" for the whole table
};

const Privilege kPrivileges[] = {
    {"SELECT", "organization_object", ""},
    {"SELECT", "observed_node", ""},
    {"SELECT", "gateway", ""},
    {"SELECT", "module", ""},
    {"SELECT", "aggregate", ""},
    {"SELECT", "control_point", ""},
    {"SELECT", "channel", ""},
    {"SELECT", "channel_contol_point", ""},
    {"SELECT", "motor", ""},
    {"SELECT", "bearing", ""},
    {"SELECT", "control_point_motor", ""},
    {"SELECT", "control_point_bearing", ""},
    {"SELECT", "module_param", ""},
    {"SELECT", "observed_param", ""},
    {"SELECT", "visualization", ""},
    {"SELECT", "param_info", ""},
    {"SELECT", "fu_raw", ""},
    {"SELECT", "list_of_messages", ""},
    {"SELECT", "recommendation", ""},
    {"SELECT", "vsk_calculation", ""},
    {"SELECT", "source_owner", ""},
    {"SELECT", "schema_version", ""},
    {"SELECT", "recalculation", ""},
    {"SELECT", "result_base", ""},
    {"SELECT", "result", ""},
    {"SELECT", "math_history", ""},
    {"SELECT", "defects", ""},
    {"SELECT", "status_aggregate", ""},
    {"SELECT", "status_element", ""},
    {"SELECT", "notification", ""},
    {"UPDATE", "visualization", "latest_raw_value"},
    {"UPDATE", "visualization", "latest_middle_value"},
    {"UPDATE", "visualization", "latest_trend_value"},
    {"UPDATE", "visualization", "latest_monotone_value"},
    {"UPDATE", "visualization", "value_at"},
    {"UPDATE", "visualization", "rul_data"},
    {"UPDATE", "module", "hardware_status"},
    {"UPDATE", "module", "connection_status"},
    {"UPDATE", "gateway", "connection_status"},
    {"UPDATE", "organization_object", "connection_status"},
    {"UPDATE", "control_point", "status"},
    {"UPDATE", "control_point", "status_max"},
    {"UPDATE", "control_point", "status_at"},
    {"UPDATE", "aggregate", "status"},
    {"UPDATE", "aggregate", "status_max"},
    {"UPDATE", "aggregate", "status_at"},
    {"UPDATE", "aggregate", "mode"},
    {"INSERT", "vsk_calculation", ""},
    {"UPDATE", "vsk_calculation", "ip"},
    {"UPDATE", "vsk_calculation", "lag"},
    {"UPDATE", "vsk_calculation", "sync_time"},
    {"UPDATE", "vsk_calculation", "last_calculated"},
    {"UPDATE", "vsk_calculation", "version"},
    {"INSERT", "source_owner", ""},
    {"UPDATE", "source_owner", "instance_id"},
    {"UPDATE", "source_owner", "passed_to"},
    {"UPDATE", "source_owner", "catch_up_to"},
    {"UPDATE", "recalculation", "state"},
    {"UPDATE", "recalculation", "time_calculation"},
    {"INSERT", "result_base", ""},
    {"UPDATE", "result_base", "value"},
    {"UPDATE", "result_base", "status_calc"},
    {"UPDATE", "result_base", "middle"},
    {"UPDATE", "result_base", "trend"},
    {"UPDATE", "result_base", "monotone"},
    {"INSERT", "result", ""},
    {"UPDATE", "result", "value"},
    {"UPDATE", "result", "status_calc"},
    {"UPDATE", "result", "status_vector"},
    {"INSERT", "math_history", ""},
    {"UPDATE", "math_history", "calculated_at"},
    {"UPDATE", "math_history", "status_calc"},
    {"UPDATE", "math_history", "status_vector"},
    {"UPDATE", "math_history", "has_raw_data"},
    {"INSERT", "defects", ""},
    {"DELETE", "defects", ""},
    {"INSERT", "status_aggregate", ""},
    {"UPDATE", "status_aggregate", "status"},
    {"INSERT", "status_element", ""},
    {"UPDATE", "status_element", "status"},
    {"INSERT", "notification", ""},
    {"UPDATE", "notification", "status"},
    {"USAGE", "result_base_id_seq", ""},
    {"USAGE", "id_result", ""},
    {"USAGE", "status_aggregate_id_seq", ""},
    {"USAGE", "status_element_id_seq", ""},
    {"USAGE", "id_seq_rec", ""},
};

// The privileges of kPrivileges that the session's role lacks, in their
// order, as "INSERT on math_history" or "UPDATE (status) on aggregate", each
// with the role's name.
const char* const kMissingPrivileges =
    "SELECT current_user AS role, wanted.privilege || CASE WHEN wanted.column_name = '' THEN '' "
    "ELSE ' (' || wanted.column_name || ')' END || ' on ' || wanted.object_name AS missing "
    "FROM unnest($1::text[], $2::text[], $3::text[]) WITH ORDINALITY AS wanted(privilege, object_name, column_name) "
    "WHERE NOT CASE WHEN wanted.privilege = 'USAGE' THEN has_sequence_privilege(wanted.object_name, 'USAGE') "
    "WHEN wanted.column_name = '' THEN has_table_privilege(wanted.object_name, wanted.privilege) "
    "ELSE has_column_privilege(wanted.object_name, wanted.column_name, wanted.privilege) END "
    "ORDER BY wanted.ordinality";

// How many missing privileges a line names before it counts the rest.
constexpr pqxx::result::size_type kNamedPrivileges = 8;

// How long preparing a statement waits for a table another session holds.
const char* const kBriefLockWait = "SET lock_timeout = '200ms'";
const char* const kLockShared = "SELECT pg_advisory_lock_shared($1::integer, 0)";
const char* const kUnlockShared = "SELECT pg_advisory_unlock_shared($1::integer, 0)";

}  // namespace

void WorkPostgreSQL::check_fit() {
    for (;;) {
        try {
            check_fit_once();
            return;
        } catch (const pqxx::broken_connection& e) {
            // Checked again on a new session.
            log->print("error: broken_connection\n" + std::string(e.what()) + "\n");
            openConnect();
        }
    }
}

void WorkPostgreSQL::check_fit_once() {
    // An upgrade that runs holds the lock alone: the start waits for its end.
    pqxx::nontransaction(*connection).exec_params(kLockShared, storage::kSchemaLock);
    try {
        check_fit_while_locked();
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (...) {
        try {
            pqxx::nontransaction(*connection).exec_params(kUnlockShared, storage::kSchemaLock);
        } catch (const pqxx::failure&) {
            // The lock ends with the session.
        }
        throw;
    }
    pqxx::nontransaction(*connection).exec_params(kUnlockShared, storage::kSchemaLock);
}

void WorkPostgreSQL::check_fit_while_locked() {
    const storage::SchemaState state = storage::read_schema_state(*connection);
    if (const std::string mismatch = storage::schema_mismatch(state); !mismatch.empty())
        throw storage::StartRefused("", mismatch);

    // A missing table or column, or a type that changed, shows now rather
    // than at the statement's first use. Each statement is given up again at
    // once: the session goes on preparing its statements at their first use,
    // as without the check. A statement that cannot be prepared for a
    // passing reason (a table another session holds locked) is left to its
    // first use, where the loops wait it out; the lock is waited for only a
    // moment here.
    pqxx::nontransaction(*connection).exec(kBriefLockWait);
    std::string first_misfit;
    int misfits = 0;
    std::string passing;
    int unchecked = 0;
    for (const storage::Statement* statement : storage::all_statements()) {
        const Failure failure = attempt([&] {
            connection->prepare(statement->name, statement->text);
            connection->prepare_now(statement->name);
            connection->unprepare(statement->name);
        });
        if (!failure) continue;
        if (failure.kind == Failure::Kind::lost_connection || failure.kind == Failure::Kind::unknown) failure.rethrow();
        if (failure.transient()) {
            if (unchecked++ == 0) passing = failure.sqlstate + " " + failure.summary();
        } else if (misfits++ == 0) {
            first_misfit = "statement " + std::string(statement->name) + " does not fit the database (" +
                           failure.sqlstate + "): " + failure.summary();
        }
    }
    pqxx::nontransaction(*connection).exec("RESET lock_timeout");
    if (misfits > 1) first_misfit += "; " + std::to_string(misfits - 1) + " more statements do not fit";
    if (misfits > 0) throw storage::StartRefused("", first_misfit);
    if (unchecked > 0)
        log->print(std::to_string(unchecked) + " statements not checked at start (" + passing +
                   "): prepared at their first use\n");

    // Preparing checks no privilege.
    std::vector<std::string> privileges;
    std::vector<std::string> objects;
    std::vector<std::string> columns;
    for (const Privilege& p : kPrivileges) {
        privileges.emplace_back(p.privilege);
        objects.emplace_back(p.object);
        columns.emplace_back(p.column);
    }
    const pqxx::result missing = pqxx::nontransaction(*connection)
                                     .exec_params(kMissingPrivileges, storage::text_array(privileges),
                                                  storage::text_array(objects), storage::text_array(columns));
    if (missing.empty()) return;
    std::string lacking;
    for (pqxx::result::size_type k = 0; k < missing.size() && k < kNamedPrivileges; ++k)
        lacking += (k == 0 ? "" : ", ") + missing[k]["missing"].as<std::string>();
    if (missing.size() > kNamedPrivileges)
        lacking += " and " + std::to_string(missing.size() - kNamedPrivileges) + " more";
    throw storage::StartRefused("42501", "privileges missing for role " + missing[0]["role"].as<std::string>() +
                                             " (42501): " + lacking + "; grant what db/roles.sql grants");
}
