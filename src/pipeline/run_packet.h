// The stages of one packet, in order, for the main loop and the
// recalculation worker alike (run_mode.h says where their runs differ):
//
//  1. its settings text parsed, its module read, its source selected;
//  2. its equipment, visualizations and module parameters read, its
//     telemetry text parsed, the packet described;
//  3. admission: a processed pair of packet and module type, a module with
//     channels, a plausible receipt time;
//  4. a telemetry packet: telemetry control, its result stored, threshold
//     notifications;
//  5. a measurement packet: raw rows decoded; one adapter run per control
//     point with its defect notifications; each result bound, stored and
//     followed by its moving medians, trends and latest values; the
//     control-point and equipment statuses; the data-error notification.
//
// Database errors propagate to the caller, which runs the packet in its
// unit of work.
#pragma once

#include "metrics/packet_outcome.h"
#include "pipeline/run_mode.h"
#include "types/module_type.h"
#include "types/types.h"

class DataBase;
class PrintLog;

// The main loop's run: its status slots decide which equipment statuses
// are written.
PacketOutcome run_packet(param_info packet, const PacketRunMode& mode, DataBase& db, const ModuleTypes& types,
                         PrintLog& log, StatusSlots& slots);
// The worker's run: no equipment status.
PacketOutcome run_packet(param_info packet, const PacketRunMode& mode, DataBase& db, const ModuleTypes& types,
                         PrintLog& log);

// Whether a receipt time lies more than a day ahead of, or more than
// 946,000,000 s behind, the local time (both texts "%Y-%m-%d %H:%M:%S").
bool receipt_time_implausible(const std::string& local_now, const std::string& receipt_date);
