// Binding of a result's named values to the visualizations that show them,
// with the values the stored-value jobs hand back, and the storage and log
// texts of each result.
#pragma once

#include <string>
#include <vector>

#include "trend/packet_jobs.h"
#include "types/DataParsing.h"
#include "types/packet_results.h"

class NotificationStore;
class PrintLog;
class ResultStore;

// The values of the result that a visualization of its channel and control
// point shows become its bound values (beyond +-1e6: NaN).
void updateLatest(calc_result& result, const std::vector<visualization>& visualizations);
// The moving medians, trends and monotonicities of the jobs become those of
// the bound values they name (beyond +-1e6: NaN).
void updateLatest(calc_result& result, const JobValues& values);
std::string print_result(const calc_result& result);
// The result's values (a duplicate logged and notified), the packet's
// processing record and its defects.
void write(const DataParsing& packet, const PacketResults& found, const calc_result& result, ResultStore& results,
           NotificationStore& notices, PrintLog& log);
// The message-bus line of a result.
void write_kafka(const calc_result& result, std::string topic, int client_id);
