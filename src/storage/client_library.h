// The client library (libpqxx) under the storage floor's own names. Only
// the storage's sources include this header: the floors above know the
// storage by its interfaces alone and do not link the library.
#pragma once

#include <string>
#include <utility>

#include <pqxx/pqxx>

namespace storage {

// The rows of one statement.
class Rows : public pqxx::result {
public:
    Rows() = default;
    Rows(pqxx::result rows) : pqxx::result(std::move(rows)) {}  // NOLINT: as the library hands them
};

// The SQLSTATE of a refused statement. The client library raises a refusal
// for lack of privilege (42501) by its own type, without its code.
inline std::string refused_sqlstate(const pqxx::sql_error& e) {
    if (e.sqlstate().empty() && dynamic_cast<const pqxx::insufficient_privilege*>(&e) != nullptr) return "42501";
    return e.sqlstate();
}

// The first line of a server's message without its severity word, which the
// server may have translated ("ERROR:  ...", "ОШИБКА:  ...").
inline std::string message_line(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    const auto severity = line.find(":  ");
    return severity != std::string::npos && severity <= 24 ? line.substr(severity + 3) : line;
}

// The client library's direct connect, keeping libpq's handle of the
// session, so that storage can pipeline statements on the same session
// (pipeline.h), which the client library cannot.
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

    // libpq's handle of the session; null once it is closed. Used between
    // the client library's own statements, never during one.
    pqxx::internal::pq::PGconn* handle() const { return connect_.kept; }

private:
    std::string options_;  // made before the connect that reads it
    HandleKeepingConnect connect_;
};

}  // namespace storage
