#include "adapters/adapter_frame.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "adapters/module_registry.h"
#include "adapters/remaining_life_settings.h"
#include "log/PrintLog.h"

namespace {

constexpr uint32_t kStatisticsOnly = 0x80000000u;
constexpr uint32_t kOilWhirl = 0x10u;

}  // namespace

bool shows(const visualization& v, const std::string& name, const calc_result& result) {
    return v.name_param == name && v.active == 1 && v.channel_id == result.channel &&
           v.control_point_id == result.control_point;
}

bool any_shows(const std::vector<visualization>& shown, const std::string& name, const calc_result& result) {
    return std::any_of(shown.begin(), shown.end(), [&](const visualization& v) { return shows(v, name, result); });
}

uint32_t status_base(int type_mod, int kind) {
    // The registry is the service's own, built once and read only.
    static const ModuleTypes registry = module_registry();
    const ModuleType* type = module_type(registry, type_mod);
    return kind == 1 && type != nullptr ? type->status_base : 0u;
}

uint32_t option_word(uint32_t config, int type_bearing) {
    return type_bearing == kOilWhirlBearing ? config | kOilWhirl : config;
}

bool statistics_only(uint32_t config) { return config == kStatisticsOnly; }

void copy_defects(const std::array<uint32_t, 20>& defect_status, std::map<int, int>& defects) {
    for (std::size_t i = 0; i < 10; ++i)
        if (defect_status[i] != 0)
            defects[static_cast<int>(defect_status[i])] = static_cast<int>(defect_status[i + 10]);
}

bool SettingChannel::named_by(const std::string& sub_1_packet) const {
    switch (kind) {
        case Kind::axis: return !sub_1_packet.empty() && sub_1_packet.back() == text.front();
        case Kind::name: return !sub_1_packet.empty() && sub_1_packet == text;
        case Kind::packet: return true;
    }
    return false;
}

bool SettingTest::missing(double value) const {
    if (!std::isfinite(value)) return true;
    return zero_only ? value == 0.0 : value < floor;
}

double lookup_setting(const SettingQuery& query, const SettingSources& sources) {
    const SettingChannel& channel = query.channel;
    double value = 0.0;
    if (query.places & kRawRows) {
        for (const auto& row : sources.raws) {
            if (query.raw_form != 0 && row.param_type_id != query.raw_form) continue;
            if (channel.kind == SettingChannel::Kind::axis && row.sub_channel != channel.text) continue;
            const auto found = row.settings_map.find(query.key);
            if (found != row.settings_map.end()) value = found->second;
        }
    }
    if ((query.places & kPacketSettings) && query.test.missing(value)) {
        for (const auto& setting : sources.settings)
            if (setting.name_param == query.key && channel.named_by(setting.sub_1_packet)) value = setting.value;
    }
    if ((query.places & kModuleParams) && query.test.missing(value)) {
        const bool whole_packet = channel.kind == SettingChannel::Kind::packet;
        for (const auto& param : sources.module_params) {
            if (param.name != query.key) continue;
            const bool matches = whole_packet ? param.type_param == 0 || param.type_param == sources.type_param
                                              : channel.named_by(param.sub_1_packet);
            if (matches) value = static_cast<double>(param.value);
        }
    }
    return value;
}

bool guarded_module_call(PrintLog& log, const std::string& entry, int32_t packet_id, const std::function<void()>& call,
                         const std::function<void()>& map_outputs) {
    try {
        log.print("calculation");
        call();
        log.print("\n");
        map_outputs();
        return true;
    } catch (...) {
        log.print("\nexceptions in the method " + entry + " id=" + std::to_string(packet_id) + " \n");
        return false;
    }
}

AdapterOutput AdapterRun::finish(bool calculated) {
    out.calculated = calculated;
    return std::move(out);
}

calc_result new_result(const DataParsing& packet, const ControlPointView& view, uint32_t status_calc) {
    calc_result result;
    result.param_info_id = packet.packet_id;
    result.receipt_date = packet.packet.receipt_date;
    result.source = packet.source;
    if (packet.channels.empty()) {
        result.channel = packet.channel_id;
        result.control_point = 0;
    } else {
        result.channel = view.point.channel_ids.front();
        result.control_point = view.point.id;
    }
    result.status_calc = status_calc;
    result.status_vector = 0;
    return result;
}

void set_value(AdapterRun& run, const std::string& name, float value) {
    run.out.values[name] = value;
    run.result_values[name] = value;
}

void share_result_values(AdapterRun& run) {
    for (const auto& [name, value] : run.result_values) run.out.values[name] = value;
}

void append_result(AdapterRun& run, calc_result result) {
    result.values = run.result_values;
    run.out.forecast = adapters::forecast_settings(run.packet);
    run.out.results.push_back(std::move(result));
}

void temperature_fault(const DataParsing& packet, AdapterRun& run, calc_result& result, const std::string& name,
                       uint32_t base, bool needs_channels) {
    set_value(run, name, std::numeric_limits<float>::quiet_NaN());
    result.status_calc = base + 1;
    result.status_vector = kSensorFaultWord;
    if (packet.history || (needs_channels && packet.channels.empty())) return;
    NoticeRequest request;
    request.kind = NoticeRequest::Kind::sensor_fault;
    request.channel = result.channel;
    request.control_point = result.control_point;
    run.out.notices.push_back(std::move(request));
}

void request_forecast_check(AdapterRun& run, const visualization& shown) {
    NoticeRequest request;
    request.kind = NoticeRequest::Kind::stored_forecast;
    request.forecast = shown;
    run.out.notices.push_back(std::move(request));
}

double setting(const DataParsing& packet, const SettingQuery& query) {
    return lookup_setting(query,
                          SettingSources{packet.raws, packet.packet.settings, packet.module_params, packet.type_param});
}

void take_setting(const DataParsing& packet, const SettingQuery& query, double& value) {
    const double found = setting(packet, query);
    if (found != 0.0) value = found;
}

namespace adapters {

void store_parameter_rows(const DataParsing& packet, AdapterRun& run, PrintLog& log,
                          const std::function<std::string(const std::string&)>& rename) {
    for (const auto& row : packet.raws) {
        if (row.data.empty() || row.samples.empty()) continue;
        double value = row.samples.front();
        const bool battery = row.data == "U_BATTERY";
        if (battery) value = value < 0.0 ? 0.0 : value > 100.0 ? 100.0 : value;
        set_value(run, battery || !rename ? row.data : rename(row.data), static_cast<float>(value));
    }
    log.print("parameters from fu_raw\n");
}

}  // namespace adapters
