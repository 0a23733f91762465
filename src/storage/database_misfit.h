// A statement of the service refused after a good start for a reason that
// the refusal table treats as a misfit (refusal_table.h: class 42, a table
// or column that is gone, a privilege revoked, ...): the
// database no longer fits the program, and no retry can mend that. It is
// not a data error of one packet: the unit of work that met it is rolled
// back whole, nothing of it kept, and the service ends (attempt lets it
// pass, failures.h), so that an operator mends the database first.
#pragma once

#include <stdexcept>
#include <string>

namespace storage {

class DatabaseMisfit : public std::runtime_error {
public:
    // `what` is one line.
    explicit DatabaseMisfit(const std::string& what) : std::runtime_error(what) {}
    // A statement refused with `sqlstate` and the server's `message`
    // (without its severity word).
    DatabaseMisfit(const std::string& sqlstate, const std::string& message, const std::string& statement)
        : std::runtime_error(sqlstate + " " + message + " (statement " + statement + ")") {}
};

}  // namespace storage
