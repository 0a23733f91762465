// The client library's types read by the refusal table, and every call to
// libpq itself.
#include "storage/client_library.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <libpq-fe.h>

#include "storage/refusal_table.h"

namespace storage {

namespace {

[[noreturn]] void raise_as(Raised raised, const std::string& message, const std::string& query, const char* code) {
    switch (raised) {
        case Raised::broken_connection: throw pqxx::broken_connection(message);
        case Raised::too_many_connections: throw pqxx::too_many_connections(message);
        case Raised::sql_error: break;
        case Raised::feature_not_supported: throw pqxx::feature_not_supported(message, query, code);
        case Raised::data_exception: throw pqxx::data_exception(message, query, code);
        case Raised::integrity_constraint_violation: throw pqxx::integrity_constraint_violation(message, query, code);
        case Raised::transaction_rollback: throw pqxx::transaction_rollback(message);
        case Raised::serialization_failure: throw pqxx::serialization_failure(message);
        case Raised::statement_completion_unknown: throw pqxx::statement_completion_unknown(message);
        case Raised::deadlock_detected: throw pqxx::deadlock_detected(message);
        case Raised::insufficient_privilege: throw pqxx::insufficient_privilege(message, query, code);
        case Raised::insufficient_resources: throw pqxx::insufficient_resources(message, query, code);
        case Raised::disk_full: throw pqxx::disk_full(message, query, code);
        case Raised::out_of_memory: throw pqxx::out_of_memory(message, query, code);
    }
    throw pqxx::sql_error(message, query, code);
}

// Whether `e` is of exactly the type a refusal is raised as.
bool raised_as(const pqxx::failure& e, Raised raised) {
    const std::type_info& type = typeid(e);
    switch (raised) {
        case Raised::broken_connection: return type == typeid(pqxx::broken_connection);
        case Raised::too_many_connections: return type == typeid(pqxx::too_many_connections);
        case Raised::sql_error: return type == typeid(pqxx::sql_error);
        case Raised::feature_not_supported: return type == typeid(pqxx::feature_not_supported);
        case Raised::data_exception: return type == typeid(pqxx::data_exception);
        case Raised::integrity_constraint_violation: return type == typeid(pqxx::integrity_constraint_violation);
        case Raised::transaction_rollback: return type == typeid(pqxx::transaction_rollback);
        case Raised::serialization_failure: return type == typeid(pqxx::serialization_failure);
        case Raised::statement_completion_unknown: return type == typeid(pqxx::statement_completion_unknown);
        case Raised::deadlock_detected: return type == typeid(pqxx::deadlock_detected);
        case Raised::insufficient_privilege: return type == typeid(pqxx::insufficient_privilege);
        case Raised::insufficient_resources: return type == typeid(pqxx::insufficient_resources);
        case Raised::disk_full: return type == typeid(pqxx::disk_full);
        case Raised::out_of_memory: return type == typeid(pqxx::out_of_memory);
    }
    return false;
}

}  // namespace

Outcome outcome_of(const pqxx::result& rows) {
    Outcome outcome;
    outcome.affected_rows = rows.affected_rows();
    if (!rows.empty())
        for (const auto& field : rows[0])
            outcome.first_row.push_back(field.is_null() ? Parameter() : Parameter(field.c_str()));
    return outcome;
}

std::string refused_sqlstate(const pqxx::failure& e) {
    if (const auto* refused = dynamic_cast<const pqxx::sql_error*>(&e);
        refused != nullptr && !refused->sqlstate().empty())
        return refused->sqlstate();
    // The one code of the table raised as exactly this type; a plain
    // sql_error tells none.
    const Refusal* found = nullptr;
    for (const Refusal& refusal : refusal_table()) {
        if (std::string(refusal.code).size() != 5 || refusal.raised == Raised::sql_error ||
            !raised_as(e, refusal.raised))
            continue;
        if (found != nullptr) return {};
        found = &refusal;
    }
    return found != nullptr ? found->code : std::string();
}

std::optional<DatabaseMisfit> misfit_of(const pqxx::failure& e, const Statement* statement) {
    if (statement == nullptr) return std::nullopt;
    const std::string sqlstate = refused_sqlstate(e);
    if (treatment_of(sqlstate) != Treatment::misfit) return std::nullopt;
    return DatabaseMisfit(sqlstate, message_line(e.what()), statement->name);
}

// --- libpq ------------------------------------------------------------------

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

[[noreturn]] void raise_lost(PGconn* connection) { throw pqxx::broken_connection(PQerrorMessage(connection)); }

Outcome outcome_of(const PGresult* result) {
    Outcome outcome;
    const char* affected = PQcmdTuples(const_cast<PGresult*>(result));
    if (affected != nullptr && *affected != '\0') outcome.affected_rows = std::strtoull(affected, nullptr, 10);
    if (PQntuples(result) > 0) {
        for (int column = 0; column < PQnfields(result); ++column)
            outcome.first_row.push_back(PQgetisnull(result, 0, column) != 0 ? Parameter()
                                                                            : Parameter(PQgetvalue(result, 0, column)));
    }
    return outcome;
}

void send(PGconn* connection, const Pipelined& sent) {
    int queued = 0;
    if (sent.statement == nullptr) {
        queued = PQsendQueryParams(connection, sent.text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    } else {
        std::vector<const char*> values;
        values.reserve(sent.parameters.size());
        for (const Parameter& parameter : sent.parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
        queued = PQsendQueryPrepared(connection, sent.statement->name, static_cast<int>(values.size()), values.data(),
                                     nullptr, nullptr, 0);
    }
    if (queued == 0) raise_lost(connection);
}

// Raises the refusal that `result` reports for a statement of text `query`.
[[noreturn]] void raise_refusal(const PGresult* result, const std::string& query) {
    const char* field = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const std::string message = PQresultErrorMessage(result);
    // Without a code the error is libpq's own: the session is gone.
    if (field == nullptr || *field == '\0') throw pqxx::broken_connection(message);
    raise_as(refusal_of(field).raised, message, query, field);
}

const std::chrono::seconds kLongestWait{30};

// The connection's connect_timeout as libpq reads it (its text or
// PGCONNECT_TIMEOUT); kLongestWait when it sets none.
std::chrono::milliseconds wait_for_server(PGconn* connection) {
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfo(connection), PQconninfoFree);
    for (const PQconninfoOption* option = options.get(); option != nullptr && option->keyword != nullptr; ++option) {
        if (std::string(option->keyword) != "connect_timeout" || option->val == nullptr) continue;
        const int seconds = std::atoi(option->val);
        // libpq waits 2 s at least.
        if (seconds > 0) return std::chrono::seconds(std::max(seconds, 2));
    }
    return kLongestWait;
}

// Runs libpq's connect steps until it has connected or failed; false when
// the server did not answer within `limit`.
bool complete(PGconn* connection, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd socket{PQsocket(connection), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = poll(&socket, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) state = PQconnectPoll(connection);
    }
    return true;
}

}  // namespace

std::vector<Outcome> run_pipeline(Connection& session, const std::vector<Pipelined>& batch, std::size_t begin,
                                  std::size_t end, const Pipelined*& refused) {
    PGconn* connection = session.handle();
    refused = nullptr;
    if (connection == nullptr || PQstatus(connection) != CONNECTION_OK || PQenterPipelineMode(connection) == 0)
        raise_lost(connection);
    for (std::size_t k = begin; k < end; ++k) send(connection, batch[k]);
    if (PQpipelineSync(connection) == 0) raise_lost(connection);

    // Each statement's results end with a null; the sync's own result ends
    // the batch.
    std::vector<Outcome> outcomes;
    Result first_refusal(nullptr, PQclear);
    std::size_t current = begin;
    for (;;) {
        Result result(PQgetResult(connection), PQclear);
        if (result == nullptr) {
            if (PQstatus(connection) == CONNECTION_BAD || current >= end) raise_lost(connection);
            ++current;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_PIPELINE_SYNC) break;
        if (current >= end) raise_lost(connection);
        switch (status) {
            case PGRES_COMMAND_OK:
            case PGRES_TUPLES_OK: outcomes.push_back(outcome_of(result.get())); break;
            case PGRES_PIPELINE_ABORTED: break;
            default:
                if (PQstatus(connection) == CONNECTION_BAD) raise_lost(connection);
                if (first_refusal == nullptr) {
                    first_refusal = std::move(result);
                    refused = &batch[current];
                }
                break;
        }
    }
    if (PQexitPipelineMode(connection) == 0) raise_lost(connection);
    if (first_refusal != nullptr) raise_refusal(first_refusal.get(), refused->query());
    return outcomes;
}

std::optional<RefusedConnect> refused_connect(const std::string& connection_text) {
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectStart(connection_text.c_str()), PQfinish);
    if (!connection || PQstatus(connection.get()) == CONNECTION_BAD) return std::nullopt;
    // The codes of the errors the server sends, whatever language their texts are in.
    PQsetErrorVerbosity(connection.get(), PQERRORS_VERBOSE);
    if (!complete(connection.get(), wait_for_server(connection.get())) || PQstatus(connection.get()) == CONNECTION_OK)
        return std::nullopt;
    return RefusedConnect{PQerrorMessage(connection.get()), PQconnectionNeedsPassword(connection.get()) != 0};
}

}  // namespace storage
