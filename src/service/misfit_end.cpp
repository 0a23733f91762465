#include "service/misfit_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "func/time_text.h"
#include "log/PrintLog.h"
#include "log/log_file.h"
#include "storage/start_refusal.h"

void end_on_misfit(const std::string& what, PrintLog& log, const std::string& error_log) {
    const std::string line = "stopped, the database no longer fits: " + what + "\n";
    log.print(true, true, line);
    if (!error_log.empty()) LogFile(LogKind::error, error_log).append(time_now(1, "") + "  error: " + line);
    std::cout.flush();
    std::fflush(nullptr);
    // Other threads may still run: no static object is destroyed under them.
    std::quick_exit(storage::kConfigurationExitStatus);
}
