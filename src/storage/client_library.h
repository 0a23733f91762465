// The client library (libpqxx) under the storage floor's own names, and the
// few calls to libpq itself (client_library.cpp) for what libpqxx does not
// pass on: the pipelined round trips of a unit of work and the SQLSTATEs of
// a refused connect. Only the storage's sources include this header: the
// floors above know the storage by its interfaces alone and do not link the
// library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pqxx/pqxx>

#include "storage/database_misfit.h"
#include "storage/statement_parameters.h"
#include "storage/statement_runner.h"

namespace storage {

// The rows of one statement.
class Rows : public pqxx::result {
public:
    Rows() = default;
    Rows(pqxx::result rows) : pqxx::result(std::move(rows)) {}  // NOLINT: as the library hands them
};

// What a statement left, as a pipelined one tells it: the rows it changed
// (or returned), and its first row's columns.
struct Outcome {
    uint64_t affected_rows = 0;
    std::vector<Parameter> first_row;  // nullopt: NULL
};

// The outcome of a statement sent alone.
Outcome outcome_of(const pqxx::result& rows);

// One statement of a pipelined batch: a prepared statement of the service
// by its name, or a text without parameters (BEGIN, COMMIT).
struct Pipelined {
    const Statement* statement = nullptr;  // null: `text`
    std::string text;
    Parameters parameters;
    // Told the statement's outcome once its round trip has succeeded.
    OnOutcome on_result;

    // The statement's text.
    const std::string& query() const { return statement == nullptr ? text : statement->text; }
};

class Connection;

// Sends the statements [begin, end) of `batch` on `connection` without
// waiting for the server, ends them with one sync and reads their results
// in order; their outcomes on success. A refused statement aborts those
// after it up to the sync; the first refusal is then raised as the refusal
// table says (refusal_table.h), and `refused` names the statement that met
// it; a lost session raises pqxx::broken_connection.
std::vector<Outcome> run_pipeline(Connection& connection, const std::vector<Pipelined>& batch, std::size_t begin,
                                  std::size_t end, const Pipelined*& refused);

// The SQLSTATE of a refusal the client library raised: its code, or, for
// the types the library raises without their code (a lack of privilege,
// the refusals of class 40), the code the refusal table raises as that
// type; empty when it tells none.
std::string refused_sqlstate(const pqxx::failure& e);

// The first line of a server's message without its severity word, which the
// server may have translated ("ERROR:  ...", "ОШИБКА:  ...").
inline std::string message_line(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    const auto severity = line.find(":  ");
    return severity != std::string::npos && severity <= 24 ? line.substr(severity + 3) : line;
}

// A refusal of a statement of the service (not null) that the refusal
// table treats as a misfit, as DatabaseMisfit naming the statement; nothing
// for any other.
std::optional<DatabaseMisfit> misfit_of(const pqxx::failure& e, const Statement* statement);

// A connect refused, as libpq reads it in its verbose form: its message,
// which puts the code of every error the server sent in front of its text
// ("FATAL:  28P01: ..."), and whether the server asked for a password that
// was not given.
struct RefusedConnect {
    std::string message;
    bool password_missing = false;
};

// Connects once with `connection_text` and tells how the connect was
// refused; nothing when it could not even start, when it succeeds, or when
// the server did not answer within the connection's connect_timeout (30 s
// without one).
std::optional<RefusedConnect> refused_connect(const std::string& connection_text);

// The client library's direct connect, keeping libpq's handle of the
// session, so that storage can pipeline statements on the same session,
// which the client library cannot.
class HandleKeepingConnect : public pqxx::connect_direct {
public:
    using pqxx::connect_direct::connect_direct;
    handle do_startconnect(handle orig) override { return kept = pqxx::connect_direct::do_startconnect(orig); }
    handle do_completeconnect(handle orig) override { return kept = pqxx::connect_direct::do_completeconnect(orig); }
    handle do_dropconnect(handle orig) noexcept override { return kept = pqxx::connect_direct::do_dropconnect(orig); }
    handle do_disconnect(handle orig) noexcept override { return kept = pqxx::connect_direct::do_disconnect(orig); }

    handle kept = nullptr;
};

// One session with the server.
class Connection : public pqxx::connection_base {
public:
    explicit Connection(const std::string& options)
        : pqxx::connection_base(connect_), options_(options), connect_(options_) {
        init();
    }
    ~Connection() noexcept { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

private:
    // libpq's handle of the session, for the pipelined round trips only,
    // between the client library's own statements; null once it is closed.
    friend std::vector<Outcome> run_pipeline(Connection&, const std::vector<Pipelined>&, std::size_t, std::size_t,
                                             const Pipelined*&);
    pqxx::internal::pq::PGconn* handle() const { return connect_.kept; }

    std::string options_;  // made before the connect that reads it
    HandleKeepingConnect connect_;
};

}  // namespace storage
