// Adapter of the two-axis vibration sensor module (module type 6 when the
// module is not multichannel).
#include "adapters/adapter_frame.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "pipeline/DataBearing.h"
#include "pipeline/DataMotor.h"
#include "pipeline/DataParsing.h"
#include "pipeline/Module.h"
#include "PrintLog.h"
#include "modules/vibro_zt430_2_pd/vibro_zt430_2_pd.h"

bool DataParsing::computeModule6(DataMotor* motor, DataBearing* bearing) {
    using namespace vibro_zt430_2_pd_ns;
    const struct0_T geometry = adapters::bearing_geometry(*bearing);
    const double p = motor->p2;
    const double fd = setting({"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    const auto g_del = adapters::axis_sensitivities(*this);
    const struct1_T sensitivities{g_del.at(axis_map_1.at("x")), g_del.at(axis_map_1.at("y"))};
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(sensitivities.X) ||
        !adapters::usable_sensitivity(sensitivities.Y)) {
        logger->print(adapters::missing_sensitivity_line("x"));
        return false;
    }
    const uint32_t option = option_word(module->config, bearing->type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(*this);
    if (const auto line = adapters::unequal_first_rows(raws, 2)) {
        logger->print(*line);
        return false;
    }
    const auto gathered = adapters::gather_waveforms(*this, "xy", {axis_map_1.at("x"), axis_map_1.at("y")});
    if (!gathered) return false;
    const adapters::Waveforms& waves = *gathered;
    logger->print("Lv: " + std::to_string(static_cast<long long>(waves.n)) + "\n");

    calc_result result = newResult(status_base(type_mod, packet.kind));
    const auto limits = adapters::vibration_limits(visualizations, "VEL_RMS_CF_1_Y", result);
    d_table table;
    struct3_T lines;
    struct4_T harmonics_x;
    struct4_T harmonics_y;
    struct1_T imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        *logger, "vibro_zt430_2_pd", packet_id,
        [&] {
            vibro_zt430_2_pd(waves.axes[0], waves.axes[1], waves.n, fd, p, &geometry, &sensitivities, limits.data(),
                             option, settings.level_gate, settings.supply_hz, settings.bearing_method,
                             settings.rotor_search, &table, &lines, &frm, &harmonics_x, &harmonics_y, &imbalance,
                             defect_table.data(), &fault, &status_bits);
        },
        [&] {
            parsing_TimeSignalData_2x(table, run_values);
            adapters::share_run_values(*this);
            if (statistics_only(module->config)) return;
            adapters::write_axis_lines(*this, "X", harmonics_x, imbalance.X);
            adapters::write_axis_lines(*this, "Y", harmonics_y, imbalance.Y);
            copy_defects(defect_table, defects);
            adapters::write_rotor_and_bearing(*this, lines, bearing->type_bearing);
        });
    if (!done) return false;
    adapters::log_level_gate(*logger, status_bits, table, settings.level_gate, vibro_common::kAxisLevelGate);
    adapters::append_module_result(*this, std::move(result), fault, status_bits);
    return true;
}
