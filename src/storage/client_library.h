// The client library (libpqxx) under the storage floor's own names. Only
// the storage's sources include this header: the floors above know the
// storage by its interfaces alone and do not link the library.
#pragma once

#include <utility>

#include <pqxx/pqxx>

namespace storage {

// The rows of one statement.
class Rows : public pqxx::result {
public:
    Rows() = default;
    Rows(pqxx::result rows) : pqxx::result(std::move(rows)) {}  // NOLINT: as the library hands them
};

// One session with the server.
class Connection : public pqxx::connection {
public:
    using pqxx::connection::connection;
};

}  // namespace storage
