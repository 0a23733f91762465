// The main loop's check for a queued recalculation request. Requests in
// state 2 whose worker is gone go back to state 1; while a request is
// running nothing starts. Otherwise the oldest waiting request is checked
// (a request without a valid time range or source is finished at once and
// never started), its packets are read, and a detached worker thread starts
// on a copy of them. The worker itself takes the request (state 1 to 2), so
// two instances that check at the same moment may both start a worker, of
// which only one runs.
#pragma once

#include <chrono>
#include <string>

#include "metrics/service_metrics.h"
#include "storage/pauses.h"

class DataBase;
class PrintLog;

// What a recalculation worker needs to open its own connection.
struct RecalculationLaunch {
    std::string host;
    std::string name;
    std::string user;
    std::string password;
    storage::Pauses retry;  // before a packet is processed again, and between reconnects
    int window = 10;        // averaging window of the worker's moving medians
    const ServiceMetrics* metrics = &ServiceMetrics::disabled();  // where the worker reports
    std::string application_name{};                               // of the worker's session
    std::string error_log{};  // where the worker tells a database that no longer fits
};

void start_recalculation(DataBase* db, PrintLog* log, const RecalculationLaunch& launch);
