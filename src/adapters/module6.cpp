// Adapter of the two-axis vibration sensor module (module type 6 when the
// module is not multichannel).
#include "adapters/adapter_frame.h"
#include "adapters/axis_module_runner.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace {

// Defects are placed before_bearing here, unlike every other axis table in these adapters.
const adapters::AxisModuleType kModule6{"vibro_zt430_2_pd",
                                        vibro_common::AxisSensor::ads131,
                                        "VEL_RMS_CF_1_Y",
                                        adapters::ModuleDefects::before_bearing,
                                        {}};

}  // namespace

// No packet type is checked: every packet is handled as a two-axis vibration record.
AdapterOutput computeModule6(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    const double fd = setting(packet, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    const auto g_del = adapters::axis_sensitivities(packet);
    // The two sensitivities follow axis_map_1 for module axes x and y; unlike type 5, the g_del of
    // "x" is not checked separately.
    const double sensitivities[] = {g_del.at(view.axis_map_1.at("x")), g_del.at(view.axis_map_1.at("y"))};
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(sensitivities[0]) ||
        !adapters::usable_sensitivity(sensitivities[1])) {
        log.print(adapters::missing_sensitivity_line("x"));
        return run.finish(false);
    }
    const adapters::VibrationSettings settings = adapters::vibration_settings(packet, log);
    // The first two rows are compared before any waveform is gathered; a returned line rejects the
    // packet.
    if (const auto line = adapters::unequal_first_rows(packet.raws, 2)) {
        log.print(*line);
        return run.finish(false);
    }
    auto gathered = adapters::gather_waveforms(packet, log, "xy", {view.axis_map_1.at("x"), view.axis_map_1.at("y")});
    if (!gathered) return run.finish(false);
    // Only Lv is logged, as the gathered length n, since no magnet rows are read for this module.
    log.print("Lv: " + std::to_string(static_cast<long long>(gathered->n)) + "\n");
    const adapters::AxisModuleInput<2> input{std::move(*gathered), fd, {sensitivities[0], sensitivities[1]}};
    return run.finish(adapters::run_axis_module(kModule6, input, packet, view, settings, log, run));
}
