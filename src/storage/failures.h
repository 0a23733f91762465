// How a piece of work against the database ended, told apart in this one
// place for the main loop and the recalculation worker: a lost connection
// (the work is to be repeated after a reconnect), a statement the server
// refused, any other error, or an exception that is not even a standard
// one. The refusal table (refusal_table.h) tells a refusal's treatment: a
// session that takes no writes (25006) counts as lost, as its server became
// a standby or was fenced and only a new session, on the host that takes
// writes now, can store the work; a refusal is transient when the same
// statement may well succeed a moment later; any other refusal is a data
// error.
#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <string>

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

    // A lost connection, or a statement refused for a reason that the
    // refusal table treats as transient (a serialization failure, a
    // deadlock, a lock not available, a statement timeout, ...).
    bool transient() const;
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
