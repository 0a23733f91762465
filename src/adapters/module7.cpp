// Adapter of the three-axis vibration sensor module with the IIS3DWB
// accelerometer (module type 7).
#include "adapters/adapter_frame.h"
#include "adapters/axis_module_runner.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/vibration_frame.h"
#include "func/number_text.h"
#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace {

struct SamplingAndScale {
    double fd = 0.0;  // Hz
    double FS = 0.0;  // full scale of the accelerometer, g
};

// The acceleration rows' settings first; while either value is missing the
// packet settings replace both where they hold them; then the module
// parameters fill what is still missing, each on its own.
SamplingAndScale sampling_and_scale(const DataParsing& packet) {
    const SettingTest test = SettingTest::zero();
    const auto take = [&](const char* key, unsigned place, double& value) {
        take_setting(packet, {key, SettingChannel::packet(), test, adapters::kAccelerationForm, place}, value);
    };
    SamplingAndScale s;
    take("fd", kRawRows, s.fd);
    take("FS", kRawRows, s.FS);
    if (test.missing(s.fd) || test.missing(s.FS)) {
        take("fd", kPacketSettings, s.fd);
        take("FS", kPacketSettings, s.FS);
    }
    if (test.missing(s.fd)) take("fd", kModuleParams, s.fd);
    if (test.missing(s.FS)) take("FS", kModuleParams, s.FS);
    return s;
}

const adapters::AxisModuleType kModule7{
    "vibro_zt430_3_pd", vibro_common::AxisSensor::iis3dwb, "VEL_RMS_CF_1_Y", adapters::ModuleDefects::after_call, {}};

bool in_range(const SamplingAndScale& s) { return s.FS >= 1.0 && s.FS <= 100.0 && s.fd >= 100.0 && s.fd <= 50000.0; }

}  // namespace

AdapterOutput computeModule7(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    const SamplingAndScale s = sampling_and_scale(packet);
    const SettingTest test = SettingTest::zero();
    if (test.missing(s.fd) || test.missing(s.FS)) {
        log.print("no data FS or fd in param_info.param_settings or param_module\n");
        return run.finish(false);
    }
    if (!in_range(s)) {
        log.print("error data: FS or fd:" + number_text(s.FS) + " : " + number_text(s.fd) + "\n");
        return run.finish(false);
    }
    const adapters::VibrationSettings settings = adapters::vibration_settings(packet, log);
    auto gathered = adapters::three_axis_waveforms(packet, view, log);
    if (!gathered) return run.finish(false);
    const adapters::AxisModuleInput<3> input{std::move(*gathered), s.fd, {s.FS, s.FS, s.FS}};
    return run.finish(adapters::run_axis_module(kModule7, input, packet, view, settings, log, run));
}
