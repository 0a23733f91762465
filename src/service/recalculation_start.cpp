/*
 * Runs one check of the request queue per call. Orphaned requests go back to waiting before the
 * running check, otherwise a request whose worker died would stay in state 2 and stop every later
 * check at the early return.
 */
#include "service/recalculation_start.h"

#include <thread>
#include <vector>

#include "log/PrintLog.h"
#include "service/recalculation_lock.h"
#include "service/recalculation_worker.h"
#include "storage/DataBase.h"

namespace {

void return_orphaned_requests(DataBase* db, PrintLog* log) {
    for (const int id : db->read_running_requests())
        if (return_orphaned_request(db, id))
            log->print("task " + std::to_string(id) + ": its worker is gone, waiting again\n");
}

}  // namespace

void start_recalculation(DataBase* db, PrintLog* log, const RecalculationLaunch& launch) {
    return_orphaned_requests(db, log);
    if (db->any_request_running()) return;

    // An id still 0 after the read is taken to mean that no request waits.
    int id = 0;
    long source = 0;
    std::string time_start;
    std::string time_stop;
    std::string time_calculation;
    db->readRecalculation(id, source, time_start, time_stop, time_calculation);
    if (id == 0) return;
    if (!db->request_runnable(id)) {
        db->finish_request_unrun(id);
        log->print("task " + std::to_string(id) + ": no source or no time range, finished without running\n");
        return;
    }

    // A request that ran before resumes from its stored progress, e.g. a stored "12:00" reads
    // packets from 12:00 rather than from the start time.
    const std::string time_first = time_calculation.empty() ? time_start : time_calculation;
    std::vector<param_info> packets;
    db->readParamInfo(source, time_first, time_stop, packets);
    log->print("task " + std::to_string(id) + "/" + std::to_string(source) + "/" + time_first + " | " + time_stop +
               " : " + std::to_string(packets.size()) + "\n");
    // With no packets to read, the request is finished at once with the stop time as its progress,
    // and no worker starts.
    if (packets.empty()) {
        db->writeRecalculation(id, 3, time_stop);
        return;
    }
    // The packets move into the thread, and detaching it lets the check return while the worker
    // runs.
    std::thread(task, launch.host, launch.name, launch.password, launch.user, std::move(packets), launch.window, id,
                launch.retry, launch.metrics, launch.application_name, launch.error_log)
        .detach();
}
