// The service as the main function assembles it after start-up: storage
// connection, instance registration with the version text, supervisor,
// registry of module types, reprocessing bound and first packet id; then the polling
// loop until the stop id. Before anything is written the database is checked
// to fit this program (WorkPostgreSQL::check_fit). Failures of the assembly
// propagate to the caller; a start that an operator must mend first (a
// refused login, a missing database, a schema of another version, missing
// tables, columns or privileges) as storage::StartRefused, and a database
// that stops fitting during the run as storage::DatabaseMisfit.
#pragma once

#include <cstdint>
#include <string>

#include "metrics/service_metrics.h"
#include "service/command_line.h"
#include "service/main_loop.h"
#include "storage/database_login.h"

class PrintLog;

struct ServiceStart {
    CommandLine options;
    std::string run_ip;             // host address for the instance row
    std::string version_text;       // stored in the instance row
    std::string error_log;          // error log file
    storage::LoginFile login_file;  // database login defaults
    LoopTiming timing;
    const ServiceMetrics* metrics = &ServiceMetrics::disabled();
};

void run_service(const ServiceStart& start, PrintLog* log);
