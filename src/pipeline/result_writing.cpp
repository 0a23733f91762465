#include "pipeline/result_writing.h"

#include <iostream>

#include "func/number_text.h"
#include "storage/result_store.h"

void updateLatest(DataParsing& packet, int index, std::vector<visualization> visualizations) {
    calc_result& result = packet.results.at(static_cast<std::size_t>(index));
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

std::string print_result(const calc_result& result) {
    std::string text = "channel: " + std::to_string(result.channel) +
                       ", control_point: " + std::to_string(result.control_point) +
                       ", status_calc: " + std::to_string(result.status_calc) +
                       ", status_vector: " + std::to_string(result.status_vector) + "\n";
    for (const auto& param : result.params) text += param.name_param + ": " + number_text(param.value) + "\n";
    return text;
}

void write(const DataParsing& packet, const calc_result& result, ResultStore& results, NotificationStore& notices,
           PrintLog& log) {
    store_result_values(results, notices, log, packet.organization_alias, result, packet.history);
    results.writeResultMathHistory(packet.organization_alias, result);
    if (!packet.defects.empty()) results.writeDefects(packet.packet_id, packet.defects);
}

void write_kafka(const calc_result&, std::string topic, int client_id) {
    std::cout << "write_kafka: topic: " + topic + ", id: " + std::to_string(client_id) + "\n";
}
