// What the main loop does with one packet id: reads the packet (before its
// unit of work), then in the unit marks its module connected again when the
// supervisor holds it as lost (also for a packet of another instance's
// source), and runs the packet through the pipeline as its pass asks (live
// or reprocessing). Database errors propagate to the loop.
#pragma once

#include <cstdint>

#include "metrics/service_metrics.h"
#include "pipeline/run_mode.h"
#include "types/module_type.h"
#include "types/types.h"

class Calculation;
class DataBase;
class ModuleWork;
class PrintLog;

struct PacketServices {
    DataBase* db = nullptr;
    PrintLog* log = nullptr;
    Calculation* instance = nullptr;
    ModuleWork* supervisor = nullptr;
    const ModuleTypes* types = nullptr;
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

// `end` takes the packet's module type and its outcome when it is done
// with; after an exception it holds what was known by then.
void process_packet(const PacketServices& services, const PacketPass& pass, StatusSlots& slots,
                    const param_info& packet, PacketEnd& end);
