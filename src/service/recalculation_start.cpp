#include "service/recalculation_start.h"

#include <thread>
#include <vector>

#include "storage/DataBase.h"
#include "PrintLog.h"
#include "service/recalculation_lock.h"
#include "service/recalculation_worker.h"

namespace {

void return_orphaned_requests(DataBase* db, PrintLog* log)
{
    std::vector<std::vector<int>> running;
    db->getValue("SELECT id FROM recalculation WHERE state=2", running);
    for (const auto& row : running)
        if (!row.empty() && return_orphaned_request(db, row[0]))
            log->print("task " + std::to_string(row[0]) + ": its worker is gone, waiting again\n");
}

// A request needs a source and a time range that is not empty.
bool request_valid(DataBase* db, int id)
{
    return db->getValueInt("SELECT count(*) FROM recalculation WHERE id=" + std::to_string(id) +
                           " AND source IS NOT NULL AND source<>0 AND time_start IS NOT NULL"
                           " AND time_stop IS NOT NULL AND time_start<time_stop") == 1;
}

}  // namespace

void start_recalculation(DataBase* db, PrintLog* log, const RecalculationLaunch& launch)
{
    return_orphaned_requests(db, log);
    if (db->getValueInt("SELECT count(*) FROM recalculation WHERE state=2") != 0)
        return;

    int id = 0;
    long source = 0;
    std::string time_start;
    std::string time_stop;
    std::string time_calculation;
    db->readRecalculation(id, source, time_start, time_stop, time_calculation);
    if (id == 0)
        return;
    if (!request_valid(db, id)) {
        db->writeData("UPDATE recalculation SET state=3 WHERE id=" + std::to_string(id));
        log->print("task " + std::to_string(id) + ": no source or no time range, finished without running\n");
        return;
    }

    const std::string time_first = time_calculation.empty() ? time_start : time_calculation;
    std::vector<param_info> packets;
    db->readParamInfo(source, time_first, time_stop, packets);
    log->print("task " + std::to_string(id) + "/" + std::to_string(source) + "/" + time_first + " | " + time_stop +
               " : " + std::to_string(packets.size()) + "\n");
    if (packets.empty()) {
        db->writeRecalculation(id, 3, time_stop);
        return;
    }
    std::thread(task, launch.host, launch.name, launch.password, launch.user, std::move(packets), launch.window,
                id, launch.reconnect_pause, launch.metrics)
        .detach();
}
