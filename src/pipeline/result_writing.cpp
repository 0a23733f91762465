#include "pipeline/result_writing.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <map>

#include "func/number_text.h"
#include "storage/result_store.h"

namespace {

constexpr double kLargestLatest = 1000000.0;

// `field` of each bound value that `values` names.
void take_job_values(calc_result& result, float result_param::*field, const std::map<std::string, double>& values) {
    for (auto& param : result.params) {
        const auto value = values.find(param.name_param);
        if (value == values.end()) continue;
        const bool in_range = value->second <= kLargestLatest && value->second >= -kLargestLatest;
        param.*field = in_range || std::isnan(value->second) ? static_cast<float>(value->second)
                                                             : std::numeric_limits<float>::quiet_NaN();
    }
}

}  // namespace

void updateLatest(calc_result& result, const std::vector<visualization>& visualizations) {
    std::map<std::string, int> ids;
    for (const auto& v : visualizations)
        if (v.channel_id == result.channel && v.control_point_id == result.control_point) ids[v.name_param] = v.id;

    for (const auto& [name, value] : result.values) {
        const auto id = ids.find(name);
        if (id == ids.end()) continue;
        result_param param;
        param.name_param = name;
        if (value <= 1000000.0f && value >= -1000000.0f) param.value = value;
        param.visualization_id = id->second;
        result.params.push_back(param);
    }
}

void updateLatest(calc_result& result, const JobValues& values) {
    take_job_values(result, &result_param::middle, values.middle);
    take_job_values(result, &result_param::trend, values.trend);
    take_job_values(result, &result_param::monotone, values.monotone);
}

std::string print_result(const calc_result& result) {
    std::string text = "channel: " + std::to_string(result.channel) +
                       ", control_point: " + std::to_string(result.control_point) +
                       ", status_calc: " + std::to_string(result.status_calc) +
                       ", status_vector: " + std::to_string(result.status_vector) + "\n";
    for (const auto& param : result.params) text += param.name_param + ": " + number_text(param.value) + "\n";
    return text;
}

void write(const DataParsing& packet, const PacketResults& found, const calc_result& result, ResultStore& results,
           NotificationStore& notices, PrintLog& log) {
    store_result_values(results, notices, log, packet.organization_alias, result, packet.history);
    results.writeResultMathHistory(packet.organization_alias, result);
    if (!found.defects.empty()) results.writeDefects(packet.packet_id, found.defects);
}

void write_kafka(const calc_result&, std::string topic, int client_id) {
    std::cout << "write_kafka: topic: " + topic + ", id: " + std::to_string(client_id) + "\n";
}
