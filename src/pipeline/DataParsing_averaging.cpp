// Moving medians of stored values, and the medians, trends and
// monotonicities that the stored-value jobs hand back to a result. Trends
// are NOT YET BUILT: computeTrend leaves the results as they are.
#include <cmath>
#include <limits>

#include "pipeline/DataParsing.h"
#include "service/command_line.h"
#include "trend/Middle2.h"

namespace {

constexpr double kLargestLatest = 1000000.0;

}  // namespace

void DataParsing::computeMiddle(std::vector<visualization> visualizations, int window, int index) {
    window = clamp_averaging_window(window);
    if (window == 0 || index < 0 || static_cast<std::size_t>(index) >= results.size()) return;
    const auto& named = results[static_cast<std::size_t>(index)].values;
    std::vector<std::string> names;
    std::map<std::string, int> ids;
    for (const auto& v : visualizations) {
        if (v.middle != 1) continue;
        const auto value = named.find(v.name_param);
        if (value == named.end() || std::isnan(value->second)) continue;
        names.push_back(v.name_param);
        ids[v.name_param] = v.id;
    }
    if (names.empty()) return;

    const int status_calc = packet.kind == 1 ? 2 : 0;
    Middle2 job(db, packet_id, names, logger, window, ids, status_calc);
    job.calculateMiddle2();
    updateLatest("middle", index, job.write());
}

void DataParsing::computeTrend(std::string, int, std::vector<visualization>, int) {}

void DataParsing::updateLatest(std::string kind, int index, std::map<std::string, double> values) {
    if (index < 0 || static_cast<std::size_t>(index) >= results.size()) return;
    float result_param::*field = nullptr;
    if (kind == "middle")
        field = &result_param::middle;
    else if (kind == "trend")
        field = &result_param::trend;
    else if (kind == "monotone")
        field = &result_param::monotone;
    else
        return;
    for (auto& param : results[static_cast<std::size_t>(index)].params) {
        const auto value = values.find(param.name_param);
        if (value == values.end()) continue;
        const bool in_range = value->second <= kLargestLatest && value->second >= -kLargestLatest;
        param.*field = in_range || std::isnan(value->second) ? static_cast<float>(value->second)
                                                              : std::numeric_limits<float>::quiet_NaN();
    }
}
