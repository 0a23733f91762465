// A start that cannot succeed until an operator changes something: a login
// file that cannot be read as one, the server refused the login (a wrong password 28P01, a login it does not
// allow 28000, no password given), the database is missing (3D000), or the
// database lacks the service's tables (42P01) or grants its user too little
// (42501). Anything else that keeps the service from starting (a server
// that is not up yet, one that is starting up or recovering 57P03, too many
// connections, a lost connection) may pass by itself and is retried.
//
// libpqxx 6 reports a failed connect as broken_connection with libpq's
// message alone, and the server may send that message translated (its
// lc_messages). The refusal is told by its SQLSTATE instead: after a failed
// first connect, one more attempt runs through libpq with its verbose error
// fields, which put the code of every error the server sent in front of the
// text ("FATAL:  28P01: ..."), and with libpq's own status of whether the
// server asked for a password that was not given.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace storage {

// The exit status of a start that an operator must mend (EX_CONFIG of
// sysexits.h); the unit does not restart the service on it.
constexpr int kConfigurationExitStatus = 78;

class StartRefused : public std::runtime_error {
public:
    // `what` is one line: what is wrong, its SQLSTATE, and the server's text.
    StartRefused(std::string sqlstate, const std::string& what)
        : std::runtime_error(what), sqlstate_(std::move(sqlstate)) {}
    // Empty when libpq itself refused to go on (no password given).
    const std::string& sqlstate() const { return sqlstate_; }

private:
    std::string sqlstate_;
};

// Whether a refusal to mend ends the first connect of a storage object
// (the service's start) or is retried like any other failed connect (a
// recalculation worker's, and every reconnect).
enum class Refusals { retried, raised_at_first_connect };

// What an operator must mend for a SQLSTATE, e.g. "wrong password" for
// 28P01; empty for a code that may pass by itself.
std::string operator_fault(const std::string& sqlstate);

// The SQLSTATEs that a libpq error text in its verbose form carries, in
// their order (each error the server sent: "<severity>:  <code>: <text>").
std::vector<std::string> verbose_sqlstates(const std::string& text);

// The server's own text of the error with `sqlstate` in a verbose libpq
// error text: the rest of its line after the code.
std::string verbose_error_text(const std::string& text, const std::string& sqlstate);

// The start refused for a statement that the server refused with
// `sqlstate` and the message `what` during the start, or nothing for a code
// that may pass by itself.
std::optional<StartRefused> statement_refusal_to_mend(const std::string& sqlstate, const std::string& what);

// Connects once more with `connection_text` after a failed connect and
// tells why it fails: the refusal an operator must mend, or nothing when
// the failure may pass by itself (or the connect now succeeds). Waits for
// the server at most the connection's connect_timeout, or 30 s without
// one; a server that does not answer in that time is one to retry.
std::optional<StartRefused> refusal_to_mend(const std::string& connection_text);

}  // namespace storage
