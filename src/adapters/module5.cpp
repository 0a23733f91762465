// Adapter of the three-axis vibration sensor module with a temperature
// sensor (module type 5): packet type 5 carries the temperature, packet
// type 4 the three acceleration axes.

#include "adapters/adapter_frame.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "modules/vibro_zt430_4_pd/vibro_zt430_4_pd.h"
#include "types/DataParsing.h"

bool computeModule5(DataParsing& parsing, PrintLog& log) {
    const uint32_t base = status_base(parsing.type_mod, parsing.packet.kind);
    if (parsing.type_param == 5) {
        calc_result result = new_result(parsing, base);
        const bool shown = any_shows(parsing.visualizations, "SENSOR_T1", result);
        for (const auto& row : parsing.raws) {
            if (row.param_type_id != adapters::kTemperatureForm || row.samples.empty() || !shown) continue;
            if (row.samples.front() == adapters::kNoSensor)
                temperature_fault(parsing, result, "SENSOR_T1", base, true);
            else
                set_value(parsing, "SENSOR_T1", static_cast<float>(row.samples.front()));
        }
        result.has_raw_data = false;
        append_result(parsing, std::move(result));
        return true;
    }
    if (parsing.type_param != 4) return false;

    using namespace vibro_zt430_4_pd_ns;
    const vibro_common::BearingGeometry geometry = adapters::bearing_geometry(parsing.bearing);
    const double p = parsing.motor.p2;
    const double fd = setting(parsing, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    const auto g_del = adapters::axis_sensitivities(parsing);
    const vibro_common::XyzValues sensitivities{g_del.at(parsing.axis_map_1.at("x")),
                                                 g_del.at(parsing.axis_map_1.at("y")),
                                                 g_del.at(parsing.axis_map_1.at("z"))};
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(g_del.at("x")) ||
        !adapters::usable_sensitivity(sensitivities.X) || !adapters::usable_sensitivity(sensitivities.Y) ||
        !adapters::usable_sensitivity(sensitivities.Z)) {
        log.print(adapters::missing_sensitivity_line("x"));
        return false;
    }
    const uint32_t option = option_word(parsing.module.config, parsing.bearing.type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(parsing, log);
    const auto gathered = adapters::three_axis_waveforms(parsing, log);
    if (!gathered) return false;
    const adapters::Waveforms& waves = *gathered;

    calc_result result = new_result(parsing, base);
    const auto limits = adapters::vibration_limits(parsing.visualizations, "VEL_RMS_CF_1_Y", result);
    d_table table;
    vibro_common::BearingResult lines;
    vibro_common::RotorLines harmonics[3];
    vibro_common::XyzValues imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        log, "vibro_zt430_4_pd", parsing.packet_id,
        [&] {
            vibro_zt430_4_pd(waves.axes[0], waves.axes[1], waves.axes[2], waves.n, fd, p, &geometry, &sensitivities,
                             limits.data(), option, settings.level_gate, settings.supply_hz, settings.bearing_method,
                             settings.rotor_search, settings.shaft_min_hz, settings.shaft_max_hz, settings.zoom_method,
                             &table, &lines, &parsing.frm, &harmonics[0], &harmonics[1], &harmonics[2], &imbalance,
                             parsing.defect_table.data(), &fault, &status_bits);
        },
        [&] {
            parsing_TimeSignalData(table, parsing.run_values);
            adapters::share_run_values(parsing);
            if (statistics_only(parsing.module.config)) return;
            adapters::write_rotor_and_bearing(parsing, lines, parsing.bearing.type_bearing);
            adapters::write_three_axis_lines(parsing, harmonics, imbalance);
        });
    if (!done) return false;
    adapters::log_level_gate(log, status_bits, table, settings.level_gate, vibro_common::kAxisLevelGate);
    adapters::log_rotor_unknown(log, status_bits);
    adapters::append_module_result(parsing, std::move(result), fault, status_bits);
    return true;
}
