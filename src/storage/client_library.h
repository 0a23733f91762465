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

// One session with the server.
class Connection : public pqxx::connection {
public:
    using pqxx::connection::connection;
};

}  // namespace storage
