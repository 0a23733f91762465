// The stored-value jobs of a packet's results: moving medians and trends
// over the stored history of its named values, the medians, trends and
// monotonicities they hand back for a result (the pipeline puts them into
// the result's bound values), and the check of a visualization's stored
// remaining-life forecast. They read the packet and its results only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "types/DataParsing.h"
#include "types/packet_results.h"

class NotificationStore;
class PrintLog;
class ResultStore;

// What the jobs hand back for a result: by value name, its moving median,
// its trend and its monotonicity.
struct JobValues {
    std::map<std::string, double> middle;
    std::map<std::string, double> trend;
    std::map<std::string, double> monotone;
};

// Moving medians of the result `index`'s values that the visualizations
// flag; `window` is clamped to its limits, 0 computes nothing.
JobValues computeMiddle(const DataParsing& packet, const PacketResults& found, ResultStore& results, PrintLog& log,
                        std::vector<visualization> visualizations, int window, int index);
// Trends, monotonicities and remaining-life forecasts of the result
// `index`'s values that the visualizations flag, while the machine turns.
JobValues computeTrend(const DataParsing& packet, const PacketResults& found, ResultStore& results,
                       NotificationStore& notices, PrintLog& log, std::string trend_start, int horizon_days,
                       std::vector<visualization> visualizations, int index);
// The stored forecast of a visualization read back: notifications when a
// forecast value passes its orange threshold.
void analyzeRul(const DataParsing& packet, NotificationStore& notices, PrintLog& log, visualization v);
