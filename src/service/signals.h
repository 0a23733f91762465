// Ending the process on a signal. The handler appends one record to the
// error log ("| signal: " number " : " text) and then ends the process: with
// status 0 for SIGINT, SIGTERM and SIGHUP, and by the signal's default
// action for SIGSEGV and SIGABRT, so that a crash still reads as a crash.
// The handler does only async-signal-safe work: the records are formatted
// beforehand and written with write(2).
#pragma once

#include <string>

// Installs the handler for SIGINT, SIGHUP, SIGABRT, SIGKILL (which the
// system refuses), SIGSEGV and SIGTERM.
void install_signal_handlers();
// The file the handler appends to; until it is set, the handler ends the
// process without a record.
void set_signal_error_log(const std::string& file_name);
// The record that the handler appends for `signal`.
std::string signal_record(int signal);
