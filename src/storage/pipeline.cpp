#include "storage/pipeline.h"

#include <cstdlib>
#include <memory>

#include <libpq-fe.h>

#include "storage/client_library.h"

namespace storage {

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

}  // namespace

void raise_refusal(const PGresult* result, const std::string& query) {
    const char* field = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const std::string sqlstate = field == nullptr ? "" : field;
    const std::string message = PQresultErrorMessage(result);
    const char* code = sqlstate.c_str();
    // As the client library tells them apart by the code's class.
    if (sqlstate.empty() || sqlstate.rfind("08", 0) == 0) throw pqxx::broken_connection(message);
    if (sqlstate == "40001") throw pqxx::serialization_failure(message);
    if (sqlstate == "40P01") throw pqxx::deadlock_detected(message);
    if (sqlstate == "40003") throw pqxx::statement_completion_unknown(message);
    if (sqlstate == "40000") throw pqxx::transaction_rollback(message);
    if (sqlstate == "0A000") throw pqxx::feature_not_supported(message, query, code);
    if (sqlstate.rfind("22", 0) == 0) throw pqxx::data_exception(message, query, code);
    if (sqlstate.rfind("23", 0) == 0) throw pqxx::integrity_constraint_violation(message, query, code);
    if (sqlstate == "42501") throw pqxx::insufficient_privilege(message, query, code);
    if (sqlstate.rfind("53", 0) == 0) throw pqxx::insufficient_resources(message, query, code);
    throw pqxx::sql_error(message, query, code);
}

void run_pipeline(PGconn* connection, const std::vector<Pipelined>& batch, std::size_t begin, std::size_t end,
                  const Pipelined*& refused) {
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
    for (std::size_t k = begin; k < end; ++k)
        if (batch[k].on_result) batch[k].on_result(outcomes[k - begin]);
}

}  // namespace storage
