// Statements sent one after another without waiting for the server, their
// results read in order once one sync point has ended the batch: the round
// trip of a unit of work's writes. A refused statement aborts the statements
// after it up to the sync; the batch then raises the refusal as the client
// library raises a refused statement (client_library.h), or
// pqxx::broken_connection when the session was lost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/statement_parameters.h"

// libpq's session and result (libpq-fe.h names them PGconn and PGresult).
extern "C" {
struct pg_conn;
struct pg_result;
}

namespace storage {

// What a statement of a batch left: the rows it changed (or returned), and
// its first row's columns.
struct Outcome {
    uint64_t affected_rows = 0;
    std::vector<Parameter> first_row;  // nullopt: NULL
};

// One statement of a batch: a prepared statement of the service by its
// name, or a text without parameters (BEGIN, COMMIT).
struct Pipelined {
    const Statement* statement = nullptr;  // null: `text`
    std::string text;
    Parameters parameters;
    // Told the statement's outcome once the whole batch has succeeded.
    std::function<void(const Outcome&)> on_result;

    // The statement's text.
    const std::string& query() const { return statement == nullptr ? text : statement->text; }
};

// Sends the statements [begin, end) of `batch` on `connection`, ends them
// with one sync and reads their results. On success each statement's
// on_result is told its outcome; otherwise the first refusal is raised, and
// `refused` names the statement that met it.
void run_pipeline(pg_conn* connection, const std::vector<Pipelined>& batch, std::size_t begin, std::size_t end,
                  const Pipelined*& refused);

// Raises the refusal that `result` reports as the client library raises it
// for a statement of text `query`.
[[noreturn]] void raise_refusal(const pg_result* result, const std::string& query);

}  // namespace storage
