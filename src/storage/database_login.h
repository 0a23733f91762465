// Where the service's database login comes from, and the libpq connection
// text made of it.
//
// Precedence, highest first: the command line (-host, -name, -user, -pass);
// libpq's own environment (PGHOST, PGDATABASE, PGUSER, PGPASSWORD, and for
// the password a matching line of the password file PGPASSFILE or
// ~/.pgpass); the login file (keys "user" and "password"), read only where
// no other user can have written it (login_file_trust.h). Host and
// database name left empty are found by libpq itself (its defaults). With
// several hosts (and ports), "a,b" as libpq takes them, the password file
// is consulted for each host and port pair as libpq does: when it names any
// of them, the password is left to libpq, which finds each host's own; the
// login file's password serves only when it names none.
//
// A login file that may not be read is not: the start goes on as if there
// were none, with the line that says why, unless the command line and the
// environment give no login at all (no user, no password), when the start
// is refused with that line.
#pragma once

#include <optional>
#include <string>

namespace storage {

struct DatabaseOptions {
    std::optional<std::string> host;
    std::optional<std::string> dbname;
    std::optional<std::string> user;
    std::optional<std::string> password;
};

// Where the login defaults lie: the source tree's file for a program run
// from its build folder, committed with the source (it holds the test
// cluster's login, no plant's secret, and may be readable by all), or an
// installed one.
struct LoginFile {
    std::string path;
    bool installed = true;
};

struct DatabaseLogin {
    std::string host;
    std::string dbname;
    std::string user;
    // Empty when libpq takes the password from its password file.
    std::string password;
    // Where each came from, in one line for an operator whose first connect
    // failed: the option, the environment variable, the login file (with
    // its path) or libpq's default, and where the ways are told.
    std::string origin;
    // Why the login file was not read, when the start goes on without it.
    std::string refused_file;
};

// The command-line value when given, else libpq's environment variable
// `variable` when set and not empty, else empty.
std::string option_or_environment(const std::optional<std::string>& option, const char* variable);

// Resolves the login from the command-line options, the environment and the
// login file. A login file that does not exist gives no defaults; one that
// cannot be parsed raises StartRefused (start_refusal.h) naming file and
// line, as does one that may not be read when nothing else gives a login.
DatabaseLogin resolve_database_login(const DatabaseOptions& command_line, const LoginFile& login_file);

// "host='..' dbname='..' user='..' password='..' application_name='..'":
// every value quoted by libpq's rules (backslash before a quote or a
// backslash), so no value can add keywords; empty values are left out.
std::string connection_text(const std::string& host, const std::string& dbname, const std::string& user,
                            const std::string& password, const std::string& application_name = {});

}  // namespace storage
