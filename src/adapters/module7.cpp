// Adapter of the three-axis vibration sensor module with the IIS3DWB
// accelerometer (module type 7).
#include "adapters/adapter_frame.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "func/number_text.h"
#include "log/PrintLog.h"
#include "modules/vibro_zt430_3_pd/vibro_zt430_3_pd.h"
#include "types/DataParsing.h"

namespace {

struct SamplingAndScale {
    double fd = 0.0;  // Hz
    double FS = 0.0;  // full scale of the accelerometer, g
};

// The acceleration rows' settings first; while either value is missing the
// packet settings replace both where they hold them; then the module
// parameters fill what is still missing, each on its own.
SamplingAndScale sampling_and_scale(const DataParsing& parsing) {
    const SettingTest test = SettingTest::zero();
    const auto take = [&](const char* key, unsigned place, double& value) {
        take_setting(parsing, {key, SettingChannel::packet(), test, adapters::kAccelerationForm, place}, value);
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

bool in_range(const SamplingAndScale& s) { return s.FS >= 1.0 && s.FS <= 100.0 && s.fd >= 100.0 && s.fd <= 50000.0; }

}  // namespace

bool computeModule7(DataParsing& parsing, PrintLog& log) {
    using namespace vibro_zt430_3_pd_ns;
    const vibro_common::BearingGeometry geometry = adapters::bearing_geometry(parsing.bearing);
    const double p = parsing.motor.p2;
    const SamplingAndScale s = sampling_and_scale(parsing);
    const SettingTest test = SettingTest::zero();
    if (test.missing(s.fd) || test.missing(s.FS)) {
        log.print("no data FS or fd in param_info.param_settings or param_module\n");
        return false;
    }
    if (!in_range(s)) {
        log.print("error data: FS or fd:" + number_text(s.FS) + " : " + number_text(s.fd) + "\n");
        return false;
    }
    const uint32_t option = option_word(parsing.module.config, parsing.bearing.type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(parsing, log);
    const auto gathered = adapters::three_axis_waveforms(parsing, log);
    if (!gathered) return false;
    const adapters::Waveforms& waves = *gathered;

    calc_result result = new_result(parsing, status_base(parsing.type_mod, parsing.packet.kind));
    const auto limits = adapters::vibration_limits(parsing.visualizations, "VEL_RMS_CF_1_Y", result);
    d_table table;
    vibro_common::BearingResult lines;
    vibro_common::RotorLines harmonics[3];
    vibro_common::XyzValues imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        log, "vibro_zt430_3_pd", parsing.packet_id,
        [&] {
            vibro_zt430_3_pd(waves.axes[0], waves.axes[1], waves.axes[2], waves.n, s.fd, p, &geometry, s.FS,
                             limits.data(), option, settings.level_gate, settings.supply_hz, settings.bearing_method,
                             settings.rotor_search, settings.shaft_min_hz, settings.shaft_max_hz, settings.zoom_method,
                             &table, &lines, &parsing.frm, &harmonics[0], &harmonics[1], &harmonics[2], &imbalance,
                             parsing.defect_table.data(), &fault, &status_bits);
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
    adapters::append_module_result(parsing, std::move(result), fault, status_bits);
    return true;
}
