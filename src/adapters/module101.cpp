// Adapter of the three-axis vibration sensor module of the third model
// (module type 101): parameter packets carry named readings, vibration
// packets three acceleration axes.
#include <cctype>

#include "adapters/adapter_frame.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "modules/vibro_kw870_4_pd/vibro_kw870_4_pd.h"
#include "types/DataParsing.h"

namespace {

// A parameter named for a module axis ("..._X") takes the letter of the
// equipment axis that the module axis measures, when the module's channel
// has an axis order; other names lose their last character then.
std::string equipment_axis_name(const std::string& data, const std::vector<channel>& channels,
                                const std::map<std::string, std::string>& axis_map) {
    std::string axis_text;
    for (const auto& c : channels)
        if (c.raw_param.empty()) axis_text = c.axis_order;
    if (axis_text.empty()) return data;
    const char last = data.back();
    std::string name = data.substr(0, data.size() - 1);
    if (last == 'X' || last == 'Y' || last == 'Z') {
        const std::string letter = axis_map.at(std::string(1, static_cast<char>(std::tolower(last))));
        for (const char c : letter) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

bool computeModule101(DataParsing& parsing, PrintLog& log) {
    using namespace vibro_kw870_4_pd_ns;
    calc_result result = new_result(parsing, 0);
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    if (is_parameter_packet(parsing.type_param)) {
        adapters::store_parameter_rows(parsing, log, [&](const std::string& data) {
            return equipment_axis_name(data, parsing.channels, parsing.axis_map_1);
        });
        result.has_raw_data = false;
    } else {
        const double fd = setting(parsing, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
        if (!adapters::kw870_fd_accepted(fd, log)) return false;
        const uint32_t option = option_word(parsing.module.config, parsing.bearing.type_bearing);
        const adapters::VibrationSettings settings = adapters::vibration_settings(parsing, log);
        const auto gathered = adapters::three_axis_waveforms(parsing, log);
        if (!gathered) return false;
        const adapters::Waveforms& waves = *gathered;
        const auto limits = adapters::vibration_limits(parsing.visualizations, "VEL_RMS_CF_1_Y", result);
        const auto g = adapters::bearing_geometry(parsing.bearing);
        d_table table;
        vibro_common::BearingResult lines;
        vibro_common::RotorLines harmonics[3];
        vibro_common::XyzValues imbalance;
        const bool done = guarded_module_call(
            log, "vibro_kw870_4_pd", parsing.packet_id,
            [&] {
                vibro_kw870_4_pd(waves.axes[0], waves.axes[1], waves.axes[2], waves.n, fd, parsing.motor.p2, g.d, g.D,
                                 g.phi, g.n, limits.data(), option, settings.level_gate, settings.supply_hz,
                                 settings.bearing_method, settings.rotor_search, settings.shaft_min_hz,
                                 settings.shaft_max_hz, settings.zoom_method, &table, &lines, &parsing.frm,
                                 &harmonics[0], &harmonics[1], &harmonics[2], &imbalance, parsing.defect_table.data(),
                                 &fault, &status_bits);
            },
            [&] {
                parsing_TimeSignalData(table, parsing.run_values);
                adapters::share_run_values(parsing);
                if (statistics_only(parsing.module.config)) return;
                adapters::write_three_axis_lines(parsing, harmonics, imbalance);
                adapters::write_rotor_and_bearing(parsing, lines, parsing.bearing.type_bearing);
            });
        if (!done) return false;
        adapters::log_level_gate(log, status_bits, table, settings.level_gate, vibro_common::kAxisLevelGate);
        adapters::log_rotor_unknown(log, status_bits);
        copy_defects(parsing.defect_table, parsing.defects);
    }
    if (adapters::velocity_above_limit(parsing.run_values, {"VEL_RMS_CF_4_X", "VEL_RMS_CF_4_Y", "VEL_RMS_CF_4_Z"}))
        fault = 1;
    adapters::append_module_result(parsing, std::move(result), fault, status_bits);
    return true;
}
