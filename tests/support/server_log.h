// The test server's log (scripts/with_test_db.sh keeps it in
// $PGHOST/server.log), read back for what one session logged there: with
// log_statement = all, every statement it sent.
#pragma once

#include <string>
#include <vector>

// The whole log; empty when there is none.
std::string server_log();

// The lines the session with process id `pid` logged, without their prefix
// ("LOG:  execute name: text", "DETAIL:  parameters: ...", "LOG:  statement:
// BEGIN", ...).
std::vector<std::string> session_lines(const std::string& log, const std::string& pid);

// Whether a line records a statement the session sent: one round trip.
bool is_statement(const std::string& line);

// Whether a line records a unit's BEGIN or COMMIT: a text sent alone, or
// pipelined with the unit's writes.
bool is_begin(const std::string& line);
bool is_commit(const std::string& line);
