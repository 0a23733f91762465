// Binding of a result's named values to the visualizations that show them,
// and the storage and log texts of each result.
#pragma once

#include <string>
#include <vector>

#include "types/DataParsing.h"

class NotificationStore;
class PrintLog;
class ResultStore;

// The values of the result `index` that a visualization of its channel and
// control point shows become its bound values (beyond +-1e6: NaN).
void updateLatest(DataParsing& packet, int index, std::vector<visualization> visualizations);
std::string print_result(const calc_result& result);
// The result's values (a duplicate logged and notified), the packet's
// processing record and its defects.
void write(const DataParsing& packet, const calc_result& result, ResultStore& results, NotificationStore& notices,
           PrintLog& log);
// The message-bus line of a result.
void write_kafka(const calc_result& result, std::string topic, int client_id);
