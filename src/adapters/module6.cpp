// Adapter of the two-axis vibration sensor module (module type 6 when the
// module is not multichannel).
#include "adapters/adapter_frame.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "modules/vibro_zt430_2_pd/vibro_zt430_2_pd.h"
#include "types/DataParsing.h"

bool computeModule6(DataParsing& parsing, PrintLog& log) {
    using namespace vibro_zt430_2_pd_ns;
    const vibro_common::BearingGeometry geometry = adapters::bearing_geometry(parsing.bearing);
    const double p = parsing.motor.p2;
    const double fd = setting(parsing, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    const auto g_del = adapters::axis_sensitivities(parsing);
    const vibro_common::XyValues sensitivities{g_del.at(parsing.axis_map_1.at("x")),
                                                g_del.at(parsing.axis_map_1.at("y"))};
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(sensitivities.X) ||
        !adapters::usable_sensitivity(sensitivities.Y)) {
        log.print(adapters::missing_sensitivity_line("x"));
        return false;
    }
    const uint32_t option = option_word(parsing.module.config, parsing.bearing.type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(parsing, log);
    if (const auto line = adapters::unequal_first_rows(parsing.raws, 2)) {
        log.print(*line);
        return false;
    }
    const auto gathered =
        adapters::gather_waveforms(parsing, log, "xy", {parsing.axis_map_1.at("x"), parsing.axis_map_1.at("y")});
    if (!gathered) return false;
    const adapters::Waveforms& waves = *gathered;
    log.print("Lv: " + std::to_string(static_cast<long long>(waves.n)) + "\n");

    calc_result result = new_result(parsing, status_base(parsing.type_mod, parsing.packet.kind));
    const auto limits = adapters::vibration_limits(parsing.visualizations, "VEL_RMS_CF_1_Y", result);
    d_table table;
    vibro_common::BearingResult lines;
    vibro_common::RotorLines harmonics_x;
    vibro_common::RotorLines harmonics_y;
    vibro_common::XyValues imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        log, "vibro_zt430_2_pd", parsing.packet_id,
        [&] {
            vibro_zt430_2_pd(waves.axes[0], waves.axes[1], waves.n, fd, p, &geometry, &sensitivities, limits.data(),
                             option, settings.level_gate, settings.supply_hz, settings.bearing_method,
                             settings.rotor_search, settings.shaft_min_hz, settings.shaft_max_hz, settings.zoom_method,
                             &table, &lines, &parsing.frm, &harmonics_x, &harmonics_y, &imbalance,
                             parsing.defect_table.data(), &fault, &status_bits);
        },
        [&] {
            parsing_TimeSignalData_2x(table, parsing.run_values);
            adapters::share_run_values(parsing);
            if (statistics_only(parsing.module.config)) return;
            adapters::write_axis_lines(parsing, "X", harmonics_x, imbalance.X);
            adapters::write_axis_lines(parsing, "Y", harmonics_y, imbalance.Y);
            copy_defects(parsing.defect_table, parsing.defects);
            adapters::write_rotor_and_bearing(parsing, lines, parsing.bearing.type_bearing);
        });
    if (!done) return false;
    adapters::log_level_gate(log, status_bits, table, settings.level_gate, vibro_common::kAxisLevelGate);
    adapters::log_rotor_unknown(log, status_bits);
    adapters::append_module_result(parsing, std::move(result), fault, status_bits);
    return true;
}
