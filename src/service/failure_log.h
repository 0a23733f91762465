// How the logs tell a failure, by its kind, for the main loop and the
// recalculation worker. The main loop writes a line to its log and a record
// to the error log (which is appended whether file logging is on or not);
// the worker writes a line to its own log.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "storage/failures.h"

class LogFile;
class PrintLog;

// Where a failure was met, for the words that tell it.
struct FailureScene {
    // The packet's id, or the main loop's current id outside a packet.
    int32_t id = 0;
    // Within a packet's unit: a refused statement is told as such.
    bool packet = false;
    // The packet was given up.
    bool skipped = false;
    // The main loop's timed action that failed ("supervision"); the line
    // then names it instead of the pause that follows.
    std::string action = {};
    // The main loop's pause after the failure.
    std::chrono::milliseconds pause{0};
    // The text of a packet given up after its tries (PacketTries), or empty.
    std::string given_up = {};
};

// Where a loop tells its failures: the main loop's log with its error log
// (in the main loop's words), or a worker's log alone (in the worker's).
struct FailureLog {
    PrintLog* log = nullptr;
    LogFile* error_log = nullptr;  // none: the worker's
    void tell(const Failure& failure, const FailureScene& scene) const;
};

// The main loop's: a line to `log` and a record to `error_log`. A packet
// given up after its tries is told as the refused statement it ends like.
void log_failure(PrintLog& log, LogFile& error_log, const Failure& failure, const FailureScene& scene);
// The worker's: a line to `log`. A lost connection is told as any other
// exception (the worker says "broken_connection" where it reconnects).
void log_failure(PrintLog& log, const Failure& failure, const FailureScene& scene);
