// Adapter of the three-axis vibration sensor module with a temperature
// sensor (module type 5): packet type 5 carries the temperature, packet
// type 4 the three acceleration axes.

#include "adapters/adapter_frame.h"
#include "adapters/axis_module_runner.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace {

// The ads131 sensor kind and reference name are shared with module type 6; the two tables differ
// in where defects go.
const adapters::AxisModuleType kModule5{
    "vibro_zt430_4_pd", vibro_common::AxisSensor::ads131, "VEL_RMS_CF_1_Y", adapters::ModuleDefects::dropped, {}};

}  // namespace

AdapterOutput computeModule5(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    // The status base depends on both the module type and the packet kind, and serves the
    // temperature result and its fault alike.
    const uint32_t base = status_base(packet.type_mod, packet.packet.kind);
    if (packet.type_param == 5) {
        calc_result result = new_result(packet, view, base);
        // When no visualization shows SENSOR_T1, every row is skipped, yet the result is still
        // appended, without a value.
        const bool shown = any_shows(view.visualizations, "SENSOR_T1", result);
        for (const auto& row : packet.raws) {
            if (row.param_type_id != adapters::kTemperatureForm || row.samples.empty() || !shown) continue;
            // Only the first sample of each temperature row counts; the no-sensor mark raises a
            // temperature fault in place of a value.
            if (row.samples.front() == adapters::kNoSensor)
                temperature_fault(packet, run, result, "SENSOR_T1", base, true);
            else
                set_value(run, "SENSOR_T1", static_cast<float>(row.samples.front()));
        }
        result.has_raw_data = false;
        append_result(run, std::move(result));
        return run.finish(true);
    }
    // Packet types other than 5 and 4 finish as failed.
    if (packet.type_param != 4) return run.finish(false);

    const double fd = setting(packet, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    // Sensitivities are taken by equipment axis: axis_map_1 turns a module letter into the row
    // letter that carries it, so module axis x may read the g_del stored under "y".
    const auto g_del = adapters::axis_sensitivities(packet);
    const double sensitivities[] = {g_del.at(view.axis_map_1.at("x")), g_del.at(view.axis_map_1.at("y")),
                                    g_del.at(view.axis_map_1.at("z"))};
    // The sensitivity of "x" is checked on its own as well as through the map; any failure logs
    // the line for "x", whichever value failed.
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(g_del.at("x")) ||
        !adapters::usable_sensitivity(sensitivities[0]) || !adapters::usable_sensitivity(sensitivities[1]) ||
        !adapters::usable_sensitivity(sensitivities[2])) {
        log.print(adapters::missing_sensitivity_line("x"));
        return run.finish(false);
    }
    const adapters::VibrationSettings settings = adapters::vibration_settings(packet, log);
    auto gathered = adapters::three_axis_waveforms(packet, view, log);
    if (!gathered) return run.finish(false);
    // Sensitivities are passed in module axis order x, y, z, matching the gathered waveforms.
    const adapters::AxisModuleInput<3> input{
        std::move(*gathered), fd, {sensitivities[0], sensitivities[1], sensitivities[2]}};
    return run.finish(adapters::run_axis_module(kModule5, input, packet, view, settings, log, run));
}
