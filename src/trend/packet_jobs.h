// The stored-value jobs of a packet's results: moving medians and trends
// over the stored history of its named values, the medians, trends and
// monotonicities they hand back to a result, and the check of a
// visualization's stored remaining-life forecast.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "types/DataParsing.h"

class NotificationStore;
class PrintLog;
class ResultStore;

// Moving medians of the result `index`'s values that the visualizations
// flag; `window` is clamped to its limits, 0 computes nothing.
void computeMiddle(DataParsing& packet, ResultStore& results, PrintLog& log, std::vector<visualization> visualizations,
                   int window, int index);
// Trends, monotonicities and remaining-life forecasts of the result
// `index`'s values that the visualizations flag, while the machine turns.
void computeTrend(DataParsing& packet, ResultStore& results, NotificationStore& notices, PrintLog& log,
                  std::string trend_start, int horizon_days, std::vector<visualization> visualizations, int index);
// `kind` "middle", "trend" or "monotone": that member of each bound value
// of the result `index` from `values` (out of range: NaN).
void updateLatest(DataParsing& packet, std::string kind, int index, std::map<std::string, double> values);
// The stored forecast of a visualization read back: notifications when a
// forecast value passes its orange threshold.
void analyzeRul(const DataParsing& packet, NotificationStore& notices, PrintLog& log, visualization v);
