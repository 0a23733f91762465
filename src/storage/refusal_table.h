// What comes of a statement the server refused, by its SQLSTATE, in one
// table: the exception of the client library it is raised as (as libpqxx
// raises it for that code), and how the loops treat it. The pipelined round
// trips raise a refusal by this table (client_library.h), the statements
// sent alone read their code back from what the client library raised, and
// the loops (failures.h), the start's check of a writable session and the
// storage's misfit (database_misfit.h) all read the treatment here.
#pragma once

#include <string>
#include <vector>

namespace storage {

// How the loops treat a refusal.
enum class Treatment {
    // The session is as good as lost: only a new session can store the
    // work (a connection failure, or a session that takes no writes because
    // its server became a standby or was fenced).
    lost,
    // The same statement may well succeed a moment later.
    transient,
    // A data error of the packet.
    data,
    // The database no longer fits the program: no retry can mend it.
    misfit,
};

// The client library's exception types a refusal can be raised as.
enum class Raised {
    broken_connection,
    too_many_connections,
    sql_error,
    feature_not_supported,
    data_exception,
    integrity_constraint_violation,
    transaction_rollback,
    serialization_failure,
    statement_completion_unknown,
    deadlock_detected,
    insufficient_privilege,
    insufficient_resources,
    disk_full,
    out_of_memory,
};

struct Refusal {
    const char* code;  // a SQLSTATE, or the two characters of its class
    Raised raised;
    Treatment treatment;
};

// The SQLSTATE a lost connection is told by (a connection failure), which
// the server cannot report.
inline constexpr const char* kLostConnection = "08006";

// The rows, a code's own before its class's.
const std::vector<Refusal>& refusal_table();

// The row of `sqlstate`: its own, else its class's, else that of a
// refusal the table does not name (a data error, raised as sql_error).
const Refusal& refusal_of(const std::string& sqlstate);

inline Treatment treatment_of(const std::string& sqlstate) { return refusal_of(sqlstate).treatment; }

// Every SQLSTATE a packet's unit is run again for: a lost connection and
// each code of the table treated as lost or transient.
std::vector<std::string> retried_sqlstates();

}  // namespace storage
