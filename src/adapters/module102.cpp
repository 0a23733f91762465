// Adapter of the one-axis vibration sensor module of the third model
// (module type 102): parameter packets carry named readings, vibration
// packets one acceleration axis.
#include "adapters/adapter_frame.h"
#include "adapters/axis_module_runner.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace {

// The ads131 sensor kind and the reference name "VEL_RMS_CF_1" sit with ModuleDefects::dropped and
// a single velocity fault name, which kw870_fault reads for parameter packets below.
const adapters::AxisModuleType kModule102{"vibro_kw870_2_pd",
                                          vibro_common::AxisSensor::kw87x,
                                          "VEL_RMS_CF_1",
                                          adapters::ModuleDefects::dropped,
                                          {"VEL_RMS_CF_4"}};

}  // namespace

AdapterOutput computeModule102(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    if (is_parameter_packet(packet.type_param)) {
        // Parameter rows are stored under their own names, without the axis renaming that module
        // type 101 applies.
        adapters::store_parameter_rows(packet, run, log);
        calc_result result = new_result(packet, view, 0);
        result.has_raw_data = false;
        // The result has status base 0 and no raw data; its fault is built from the one velocity
        // fault name of the table.
        adapters::append_module_result(run, std::move(result),
                                       adapters::kw870_fault(run, kModule102.velocity_fault_names, 0), 0);
        return run.finish(true);
    }
    // fd comes only from the module parameters; a zero reads as missing, and kw870_fd_accepted
    // decides whether the rate can be used.
    const double fd = setting(packet, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    if (!adapters::kw870_fd_accepted(fd, log)) return run.finish(false);
    const adapters::VibrationSettings settings = adapters::vibration_settings(packet, log);
    // Only module axis x is gathered, under the row letter axis_map_1 gives it; the sensitivity
    // passed with it is a plain 1.0.
    auto gathered = adapters::gather_waveforms(packet, log, "x", {view.axis_map_1.at("x")});
    if (!gathered) return run.finish(false);
    const adapters::AxisModuleInput<1> input{std::move(*gathered), fd, {1.0}};
    return run.finish(adapters::run_axis_module(kModule102, input, packet, view, settings, log, run));
}
