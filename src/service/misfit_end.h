// The end of the service when the database stops fitting it during a run
// (storage/database_misfit.h), from the main loop or a recalculation worker
// alike: one line on standard output and in `log`, one record in the error
// log, and the process ends with status 78, on which the unit does not
// restart it. The unit of work that met the refusal has been rolled back;
// any other open transaction of the process ends with its session.
#pragma once

#include <string>

class PrintLog;

[[noreturn]] void end_on_misfit(const std::string& what, PrintLog& log, const std::string& error_log);
