// Defect notifications, binding of named values to visualizations, and the
// storage and log texts of each result.
#include <iostream>

#include <pqxx/pqxx>

#include "storage/DataBase.h"
#include "pipeline/DataParsing.h"

void DataParsing::control_defects() {
    const auto& ids = current_control_point.channel_ids;
    const int channel = ids.empty() ? 0 : ids.front();
    for (const auto& [code, level] : run_defects)
        db->notificationSystemSave(std::to_string(2000 + code), source, receipt_date, 0, 0, "", level + 1,
                                   organization_alias, channel, current_control_point.id);
}

void DataParsing::updateLatest(int index, std::vector<visualization> visualizations) {
    calc_result& result = results.at(static_cast<std::size_t>(index));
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

std::string DataParsing::print_result(calc_result result) {
    std::string text = "channel: " + std::to_string(result.channel) +
                       ", control_point: " + std::to_string(result.control_point) +
                       ", status_calc: " + std::to_string(result.status_calc) +
                       ", status_vector: " + std::to_string(result.status_vector) + "\n";
    for (const auto& param : result.params) text += param.name_param + ": " + pqxx::to_string(param.value) + "\n";
    return text;
}

void DataParsing::write(calc_result result) {
    db->writeResultBase(organization_alias, result, history);
    db->writeResultMathHistory(organization_alias, result);
    if (!defects.empty()) db->writeDefects(packet_id, defects);
}

void DataParsing::write_kafka(calc_result, std::string topic, int client_id) {
    std::cout << "write_kafka: topic: " + topic + ", id: " + std::to_string(client_id) + "\n";
}
