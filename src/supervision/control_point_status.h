// Control-point statuses of a measurement packet: the last result of each
// control point (of the packet's results, read only) is evaluated against its visualizations, the status is
// stored, and orange and red values raise the notifications that their
// message settings name.
#pragma once

#include <vector>

#include "types/DataParsing.h"

class NotificationStore;
class PrintLog;
class StatusStore;

void computeStatus(const DataParsing& packet, const std::vector<calc_result>& results, StatusStore& statuses,
                   NotificationStore& notices, PrintLog& log, std::vector<visualization> visualizations);
