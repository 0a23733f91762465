// Telemetry control of a telemetry packet: the module's own reset counter,
// radio level, battery and state word are judged and notified, stored as one
// result and compared with the thresholds of their visualizations.
#pragma once

#include <vector>

#include "types/DataParsing.h"
#include "types/module_type.h"

class NotificationStore;
class PacketStore;
class PrintLog;
class ResultStore;
class StatusStore;

// Judges the reset counter, radio level, battery and state word (a battery
// at 0 as the module type's row says); false when the telemetry is in
// error (the packet is then not stored).
bool control_tu(DataParsing& packet, const ModuleTypes& types, PacketStore& packets, ResultStore& results, NotificationStore& notices,
                StatusStore& statuses, PrintLog& log, std::vector<visualization> visualizations);
// Stores the telemetry values that the visualizations show as one result,
// with the packet's record and the latest values.
void write_tu_msg(DataParsing& packet, ResultStore& results, NotificationStore& notices, PrintLog& log,
                  std::vector<visualization> visualizations);
// Notifications of the telemetry values that cross their thresholds.
void tu_threshold_control(DataParsing& packet, ResultStore& results, NotificationStore& notices, PrintLog& log,
                          std::vector<visualization> visualizations);
