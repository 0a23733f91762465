// Adapter of the three-axis vibration sensor module of the third model
// (module type 101): parameter packets carry named readings, vibration
// packets three acceleration axes.
#include <cctype>

#include "adapters/adapter_frame.h"
#include "adapters/axis_module_runner.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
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

const adapters::AxisModuleType kModule101{"vibro_kw870_4_pd",
                                          vibro_common::AxisSensor::kw87x,
                                          "VEL_RMS_CF_1_Y",
                                          adapters::ModuleDefects::after_call,
                                          {"VEL_RMS_CF_4_X", "VEL_RMS_CF_4_Y", "VEL_RMS_CF_4_Z"}};

}  // namespace

AdapterOutput computeModule101(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    if (is_parameter_packet(packet.type_param)) {
        adapters::store_parameter_rows(packet, run, log, [&](const std::string& data) {
            return equipment_axis_name(data, packet.channels, view.axis_map_1);
        });
        calc_result result = new_result(packet, view, 0);
        result.has_raw_data = false;
        adapters::append_module_result(run, std::move(result),
                                       adapters::kw870_fault(run, kModule101.velocity_fault_names, 0), 0);
        return run.finish(true);
    }
    const double fd = setting(packet, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    if (!adapters::kw870_fd_accepted(fd, log)) return run.finish(false);
    const adapters::VibrationSettings settings = adapters::vibration_settings(packet, log);
    auto gathered = adapters::three_axis_waveforms(packet, view, log);
    if (!gathered) return run.finish(false);
    const adapters::AxisModuleInput<3> input{std::move(*gathered), fd, {1.0, 1.0, 1.0}};
    return run.finish(adapters::run_axis_module(kModule101, input, packet, view, settings, log, run));
}
