// What the main loop does with one packet id: reads the packet, recovers
// its module when the supervisor holds it as lost, selects it by source,
// rejects an implausible receipt time, and runs telemetry packets through
// the telemetry control and measurement packets through decoding, the
// module run, result writing, moving medians, trends, latest values and the
// statuses. Database errors propagate to the loop.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "metrics/service_metrics.h"

class Calculation;
class DataBase;
class DataCache;
class ModuleWork;
class PrintLog;

struct PacketServices {
    DataBase* db = nullptr;
    PrintLog* log = nullptr;
    DataCache* cache = nullptr;
    Calculation* instance = nullptr;
    ModuleWork* supervisor = nullptr;
    const ServiceMetrics* metrics = &ServiceMetrics::disabled();
};

struct PacketPass {
    int32_t id = 0;
    bool reprocessing = false;
    int64_t source_filter = 0;  // 0: the instance settings select
    int32_t window = 100;       // averaging window; 0 turns moving medians off
    bool averaging_due = true;  // the averaging period's counter is at 0
    int32_t pass_clock = 0;
};

// Last pass-clock value at which each aggregate took its equipment-status slot.
using StatusSlots = std::map<int32_t, int32_t>;

// `end` takes the packet's module type once it is read and its outcome when
// it is done with; after an exception it holds what was known by then.
void process_packet(const PacketServices& services, const PacketPass& pass, StatusSlots& slots, PacketEnd& end);

// Whether a receipt time lies more than a day ahead of, or more than
// 946,000,000 s behind, the local time (both texts "%Y-%m-%d %H:%M:%S").
bool receipt_time_implausible(const std::string& local_now, const std::string& receipt_date);
