#include "adapters/electrical_settings.h"

#include "adapters/adapter_frame.h"

namespace {

constexpr uint32_t kLowCurrentBit = 0x100000u;

// Which keys failed their range test.
struct Flags {
    bool rk = false;
    bool ku = false;
    bool rn = false;
    bool any() const { return rk || ku || rn; }
};

// Range tests; NaN fails each but the untested "rn" of a row.
bool row_range(const std::string& key, double v) {
    if (key == "rk") return v > 0.0 && v <= 1024.0;
    if (key == "ku") return v > 0.1;
    return true;
}

bool packet_range(const std::string& key, double v) {
    if (key == "rk") return v > 0.0001 && v <= 1024.0;
    if (key == "ku") return v > 0.0001 && v < 1000000.0;
    return v >= 0.0 && v <= 127.0;
}

std::map<std::string, double>& setting_map(ChannelSettings& channels, const std::string& key) {
    if (key == "rk") return channels.rk;
    if (key == "ku") return channels.ku;
    return channels.rn;
}

bool& flag_of(Flags& flags, const std::string& key) {
    if (key == "rk") return flags.rk;
    if (key == "ku") return flags.ku;
    return flags.rn;
}

bool is_setting(const std::string& key) { return key == "rk" || key == "ku" || key == "rn"; }

// Stores a value under the channel a settings text names: its first letter,
// voltage or current by its last.
void store_by_name(ElectricalSettings& out, const std::string& key, const std::string& sub_1_packet, double v) {
    if (sub_1_packet.empty()) return;
    const char kind = sub_1_packet.back();
    if (kind != 'u' && kind != 'i') return;
    setting_map(kind == 'u' ? out.voltage : out.current, key)[sub_1_packet.substr(0, 1)] = v;
}

}  // namespace

ElectricalSettings gather_electrical_settings(const std::vector<raw>& raws, const std::string& param_settings,
                                              const std::vector<param_setting>& settings,
                                              const std::vector<module_param>& module_params) {
    ElectricalSettings out;
    Flags flags;
    for (const auto& row : raws) {
        for (const std::string key : {"rk", "ku", "rn"}) {
            const auto found = row.settings_map.find(key);
            if (found == row.settings_map.end()) continue;
            const double v = found->second;
            if (!row_range(key, v)) {
                flag_of(flags, key) = true;
                continue;
            }
            if (row.param_type_id == adapters::kVoltageForm) setting_map(out.voltage, key)[row.sub_channel] = v;
            if (row.param_type_id == adapters::kCurrentForm) setting_map(out.current, key)[row.sub_channel] = v;
        }
    }
    if (flags.any() && !param_settings.empty()) {
        flags = Flags{};
        for (const auto& entry : settings) {
            if (!is_setting(entry.name_param)) continue;
            if (!packet_range(entry.name_param, entry.value)) {
                flag_of(flags, entry.name_param) = true;
                continue;
            }
            store_by_name(out, entry.name_param, entry.sub_1_packet, entry.value);
        }
    }
    if (flags.any()) {
        for (const auto& param : module_params)
            if (is_setting(param.name))
                store_by_name(out, param.name, param.sub_1_packet, static_cast<double>(param.value));
    }
    return out;
}

double channel_setting(const std::map<std::string, double>& settings, const std::string& letter) {
    const auto found = settings.find(letter);
    return found == settings.end() ? 0.0 : found->second;
}

std::vector<std::pair<std::string, double>> electrical_values(int t, const ElectricalOutputs& o) {
    const bool voltages = t == 4 || t == 21;
    const bool currents = t == 8 || t == 21;
    std::vector<std::pair<std::string, double>> values;
    if (voltages) values.insert(values.end(), {{"U_AB", o.U_AB}, {"U_BC", o.U_BC}, {"U_CA", o.U_CA}});
    if (voltages || t == 1 || t == 15) values.emplace_back("U_A", o.U_A);
    if (voltages || t == 2 || t == 16) values.emplace_back("U_B", o.U_B);
    if (voltages || t == 3 || t == 17) values.emplace_back("U_C", o.U_C);
    if (voltages) values.insert(values.end(), {{"THD_U_A", o.THD_U_A}, {"THD_U_B", o.THD_U_B}, {"THD_U_C", o.THD_U_C}});
    if (currents || t == 5 || t == 18) values.emplace_back("I_A", o.I_A);
    if (currents || t == 6 || t == 19) values.emplace_back("I_B", o.I_B);
    if (currents || t == 7 || t == 20) values.emplace_back("I_C", o.I_C);
    if (currents) values.insert(values.end(), {{"THD_I_A", o.THD_I_A}, {"THD_I_B", o.THD_I_B}, {"THD_I_C", o.THD_I_C}});
    values.emplace_back("P", o.P / 1000.0);
    return values;
}

bool below_running_current(uint32_t config, double I_A, int32_t motor_current) {
    return (config & kLowCurrentBit) != 0 && I_A < static_cast<double>(motor_current / 3);
}
