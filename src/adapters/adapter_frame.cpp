#include "adapters/adapter_frame.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "PrintLog.h"
#include "pipeline/DataParsing.h"
#include "storage/DataBase.h"

namespace {

constexpr uint32_t kStatisticsOnly = 0x80000000u;
constexpr uint32_t kOilWhirl = 0x10u;

bool in(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

Adapter select_adapter(int tm, int tp, bool multichannel, bool names_raw_row) {
    if (tm == 1 || tm == 9) return Adapter::module1;
    if (tm == 2) return Adapter::module2;
    if (tm == 5 && (tp == 4 || tp == 5)) return Adapter::module5;
    if (tm == 6 && in(tp, 1, 6)) {
        if (!multichannel) return Adapter::module6;
        return names_raw_row ? Adapter::module6_single : Adapter::none;
    }
    if (tm == 7 && tp == 4) return Adapter::module7;
    if (tm == 3 && (tp <= 8 || tp >= 15)) return Adapter::module3;
    if (tm == 8) return Adapter::module8;
    if (tm == 10 && (tp == 9 || tp == 10)) return Adapter::module10;
    if (tm == 11 && tp == 1) return Adapter::module11;
    if (tm == 101) return Adapter::module101;
    if (tm == 102) return Adapter::module102;
    if (tm == 103) return Adapter::module103;
    if (tm == 104) return Adapter::module104;
    if (tm == 105) return Adapter::module105;
    if (tm == 106) return Adapter::module106;
    if (tm == 12 && tp == 1) return Adapter::module6_single;
    return Adapter::none;
}

bool is_parameter_packet(int type_param) { return type_param == 200 || type_param == 201; }

bool shows(const visualization& v, const std::string& name, const calc_result& result) {
    return v.name_param == name && v.active == 1 && v.channel_id == result.channel &&
           v.control_point_id == result.control_point;
}

bool any_shows(const std::vector<visualization>& shown, const std::string& name, const calc_result& result) {
    return std::any_of(shown.begin(), shown.end(), [&](const visualization& v) { return shows(v, name, result); });
}

uint32_t status_base(int type_mod, int kind) { return kind == 1 && in(type_mod, 1, 12) ? 2u : 0u; }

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
        case Kind::axis:
            return !sub_1_packet.empty() && sub_1_packet.back() == text.front();
        case Kind::name:
            return !sub_1_packet.empty() && sub_1_packet == text;
        case Kind::packet:
            return true;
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

bool guarded_module_call(PrintLog& log, const std::string& entry, int32_t packet_id,
                         const std::function<void()>& call, const std::function<void()>& map_outputs) {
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

// Channel rule: the current control point's first channel while the packet
// has channels, else the module's own channel without control point. run()
// calls no adapter for a control point without channels.
calc_result DataParsing::newResult(uint32_t status_calc) const {
    calc_result result;
    result.param_info_id = packet_id;
    result.receipt_date = packet.receipt_date;
    result.source = source;
    if (channels.empty()) {
        result.channel = channel_id;
        result.control_point = 0;
    } else {
        result.channel = current_control_point.channel_ids.front();
        result.control_point = current_control_point.id;
    }
    result.status_calc = status_calc;
    result.status_vector = 0;
    return result;
}

void DataParsing::setValue(const std::string& name, float value) {
    values[name] = value;
    run_values[name] = value;
}

void DataParsing::appendResult(calc_result result) {
    result.values = run_values;
    results.push_back(std::move(result));
}

void DataParsing::temperatureFault(calc_result& result, const std::string& name, uint32_t base,
                                   bool needs_channels) {
    setValue(name, std::numeric_limits<float>::quiet_NaN());
    result.status_calc = base + 1;
    result.status_vector = kSensorFaultWord;
    if (history || (needs_channels && channels.empty())) return;
    db->notificationSystemSave("28", source, receipt_date, 1, 0, "", 2, organization_alias, result.channel,
                               result.control_point);
    db->setHardwareStatusModule(source, 1);
}

double DataParsing::setting(const SettingQuery& query) const {
    return lookup_setting(query, SettingSources{raws, packet.settings, module_params, type_param});
}

void DataParsing::takeSetting(const SettingQuery& query, double& value) const {
    const double found = setting(query);
    if (found != 0.0) value = found;
}
