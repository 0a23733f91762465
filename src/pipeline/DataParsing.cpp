#include "pipeline/DataParsing.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "pipeline/Aggregate.h"
#include "storage/DataBase.h"
#include "pipeline/Module.h"
#include "PrintLog.h"
#include "func/quoted_text.h"
#include "func/settings_text.h"

namespace {

// A telemetry number truncated toward zero, saturated to the 32-bit range.
int32_t saturate_to_int32(double value) {
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    if (value <= low) return std::numeric_limits<int32_t>::min();
    if (value >= high) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(value));
}

// Names of the fields of a ';' telemetry text, in their order.
constexpr const char* kTelemetryFields[] = {"TEMP", "RSSI", "RESET_COUNT", "U_BATTERY"};

}  // namespace

DataParsing::DataParsing(DataBase* db, Module* module, param_info packet, PrintLog* logger, bool history,
                         Aggregate* aggregate, std::vector<visualization> visualizations, DataCache* cache)
    : history(history),
      db(db),
      module(module),
      organization_alias(aggregate->organization_alias),
      packet(std::move(packet)),
      cache(cache),
      logger(logger),
      packet_id(this->packet.id),
      aggregate(aggregate),
      visualizations(std::move(visualizations)) {
    if (!aggregate->control_points.empty()) {
        for (const auto& point : aggregate->control_points)
            for (const int id : point.channel_ids)
                for (const auto& c : aggregate->channels)
                    if (c.id == id) channels.push_back(c);
    } else {
        for (const auto& c : aggregate->channels) {
            if (!c.raw_param.empty()) continue;
            channel_id = c.id;
            axis_order = c.axis_order;
        }
    }

    receipt_date = this->packet.receipt_date;
    type_param = this->packet.type_param;
    type_mod = this->packet.type_mod;
    source = this->packet.source;

    telemetry = parse_telemetry(this->packet.tu_error, packet_id);
    db->readModuleParam(type_mod, module->revision, module_params);
}

std::map<std::string, int32_t> DataParsing::parse_telemetry(const std::string& text, int32_t packet_id) {
    std::map<std::string, int32_t> telemetry;
    if (text.empty()) return telemetry;
    if (text.find('{') != std::string::npos) {
        constexpr std::pair<const char*, const char*> names[] = {
            {"temperature", "TEMP"}, {"rssi", "RSSI"}, {"count0", "RESET_COUNT"},
            {"battery", "U_BATTERY"}, {"state", "STATE"}};
        const auto parsed = json_parse_settings_raw(text);
        for (const auto& [json_name, name] : names) {
            const auto it = parsed.find(json_name);
            if (it != parsed.end() && !std::isnan(it->second)) telemetry[name] = saturate_to_int32(it->second);
        }
        return telemetry;
    }
    std::vector<std::string> pieces;
    parsing_tu(text, pieces);
    if (pieces.size() <= 3) return telemetry;
    const std::string owner = "packet " + std::to_string(packet_id);
    for (std::size_t field = 0; field < std::size(kTelemetryFields); ++field)
        telemetry[kTelemetryFields[field]] = telemetry_field(pieces, field, owner);
    return telemetry;
}

// The conversion's own error type is kept; only its message gains the field,
// the packet and the text.
int32_t DataParsing::telemetry_field(const std::vector<std::string>& pieces, std::size_t field,
                                     const std::string& owner) {
    const std::string& text = pieces.at(field);
    const std::string named = "telemetry field " + std::to_string(field + 1) + " (" + kTelemetryFields[field] +
                              ") of " + owner;
    try {
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(named + " is not a number: " + quoted_text(text));
    } catch (const std::out_of_range&) {
        throw std::out_of_range(named + " is not a 32-bit number: " + quoted_text(text));
    }
}

void DataParsing::parsing_tu(std::string text, std::vector<std::string>& list) {
    for (;;) {
        const auto semicolon = text.find(';');
        if (semicolon == std::string::npos) {
            if (list.size() == 3) list.push_back(text);
            return;
        }
        list.push_back(text.substr(0, semicolon));
        text.erase(0, semicolon + 1);
    }
}

bool DataParsing::processed_pair(int tp, int tm) {
    const auto in = [](int value, int low, int high) { return value >= low && value <= high; };
    return (in(tp, 0, 8) && (tm == 1 || tm == 2 || tm == 8 || tm == 9)) || (in(tp, 0, 21) && tm == 3) ||
           (in(tp, 0, 6) && in(tm, 5, 7)) || (in(tp, 0, 10) && tm == 10) || (in(tp, 0, 1) && tm == 11) ||
           (tp == 4 && (tm == 101 || tm == 102)) || (tp == 1 && in(tm, 103, 106)) || tp == 200 || tp == 201 ||
           tm == 12;
}

bool DataParsing::verify() {
    const bool accepted = processed_pair(type_param, type_mod);
    if (!accepted && type_param != 0) logger->print("type_mod/type_param  will not be processed\n");
    return accepted;
}

std::string DataParsing::print() {
    std::string text = " " + receipt_date + " source: " + std::to_string(source) + ", mod: " +
                       std::to_string(type_mod) + ", param: " + std::to_string(type_param);
    bool complete = type_param == 0;
    for (const char* name : kTelemetryFields) complete = complete && telemetry.count(name) != 0;
    if (complete) {
        text += " tu:";
        for (const char* name : kTelemetryFields) text += " " + std::to_string(telemetry.at(name));
    }
    return text + "\n";
}
