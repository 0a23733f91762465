// The service's signals. SIGINT and SIGTERM end the process with status 0,
// SIGSEGV and SIGABRT by their default action, so that a crash still reads
// as a crash; before that the handler appends one record to the error log
// ("| signal: " number " : " text). SIGHUP asks for a reload: the main loop
// takes it at its next settings check, which it reaches within a second
// (its idle pause ends early for it), and re-reads what it re-reads every
// minute. The handler does only async-signal-safe work: the records are
// formatted beforehand and written with write(2), and a reload request is
// one write to an eventfd.
#pragma once

#include <chrono>
#include <string>

// Installs the handler for SIGINT, SIGHUP, SIGABRT, SIGKILL (which the
// system refuses), SIGSEGV and SIGTERM.
void install_signal_handlers();
// The file the handler appends to; until it is set, the handler ends the
// process without a record.
void set_signal_error_log(const std::string& file_name);
// The record of `signal` in the error log (for SIGHUP, the one the main
// loop appends when it takes the reload).
std::string signal_record(int signal);

// What SIGHUP does: asks for a reload.
void request_reload();
// Whether a reload was asked for since the last call; clears the request.
bool take_reload_request();
// Sleeps for `pause`, or less when a reload is asked for meanwhile (or
// already was: the request stays for take_reload_request). Returns the time
// slept.
std::chrono::milliseconds pause_unless_reload(std::chrono::milliseconds pause);
