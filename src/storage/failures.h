// How a piece of work against the database ended, told apart in this one
// place for the main loop and the recalculation worker: a lost connection
// (the work is to be repeated after a reconnect), a statement the server
// refused, any other error, or an exception that is not even a standard
// one. A session that takes no writes (25006) counts as lost: its server
// became a standby or was fenced, and only a new session, on the host that
// takes writes now, can store the work. A refusal is transient when the same statement may well succeed a
// moment later; any other refusal is a data error.
#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <string>

namespace storage {
// The SQLSTATE of a write refused by a read-only session.
inline constexpr const char* kReadOnlySession = "25006";
// The SQLSTATE a lost connection is told by (a connection failure), which
// the server cannot report.
inline constexpr const char* kLostConnection = "08006";
// The refusals that may pass by themselves: a serialization failure
// (40001), a deadlock (40P01), a lock not available (55P03), a cancel such
// as a statement timeout (57014), a full disk (53100), a lack of memory
// (53200) or a shutdown by the administrator (57P01).
inline constexpr const char* kTransientSqlstates[] = {"40001", "40P01", "55P03", "57014", "53100", "53200", "57P01"};
}  // namespace storage

struct Failure {
    enum class Kind { none, lost_connection, statement, other, unknown };
    Kind kind = Kind::none;
    std::string what;  // the exception's message; empty for an unknown one
    // The SQLSTATE of a refused statement; "08006" (connection failure) for
    // a lost connection, which the server cannot report, "25006" for a
    // session that takes no writes.
    std::string sqlstate;
    std::exception_ptr exception;  // to hand it on unchanged

    explicit operator bool() const { return kind != Kind::none; }
    [[noreturn]] void rethrow() const { std::rethrow_exception(exception); }

    // A lost connection, or a statement refused for a reason of
    // storage::kTransientSqlstates.
    bool transient() const {
        const auto& codes = storage::kTransientSqlstates;
        return kind == Kind::lost_connection ||
               (kind == Kind::statement &&
                std::any_of(std::begin(codes), std::end(codes), [this](const char* code) { return sqlstate == code; }));
    }
    // The first line of the message, without the server's severity word
    // ("ERROR:  ").
    std::string summary() const {
        std::string line = what.substr(0, what.find('\n'));
        const auto severity = line.find(":  ");
        if (severity != std::string::npos && severity < 10 &&
            std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(severity),
                        [](unsigned char c) { return c >= 'A' && c <= 'Z'; }))
            line.erase(0, severity + 3);
        return line;
    }
};

// Runs `work` and returns how it failed; Kind::none when it did not.
Failure attempt(const std::function<void()>& work);
