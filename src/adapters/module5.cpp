// Adapter of the three-axis vibration sensor module with a temperature
// sensor (module type 5): packet type 5 carries the temperature, packet
// type 4 the three acceleration axes.

#include "adapters/adapter_frame.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "pipeline/DataBearing.h"
#include "pipeline/DataMotor.h"
#include "pipeline/DataParsing.h"
#include "pipeline/Module.h"
#include "PrintLog.h"
#include "modules/vibro_zt430_4_pd/vibro_zt430_4_pd.h"

bool DataParsing::computeModule5(DataMotor* motor, DataBearing* bearing) {
    const uint32_t base = status_base(type_mod, packet.kind);
    if (type_param == 5) {
        calc_result result = newResult(base);
        const bool shown = any_shows(visualizations, "SENSOR_T1", result);
        for (const auto& row : raws) {
            if (row.param_type_id != adapters::kTemperatureForm || row.samples.empty() || !shown) continue;
            if (row.samples.front() == adapters::kNoSensor)
                temperatureFault(result, "SENSOR_T1", base, true);
            else
                setValue("SENSOR_T1", static_cast<float>(row.samples.front()));
        }
        result.has_raw_data = false;
        appendResult(std::move(result));
        return true;
    }
    if (type_param != 4) return false;

    using namespace vibro_zt430_4_pd_ns;
    const struct0_T geometry = adapters::bearing_geometry(*bearing);
    const double p = motor->p2;
    const double fd = setting({"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    const auto g_del = adapters::axis_sensitivities(*this);
    const struct1_T sensitivities{g_del.at(axis_map_1.at("x")), g_del.at(axis_map_1.at("y")),
                                  g_del.at(axis_map_1.at("z"))};
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(g_del.at("x")) ||
        !adapters::usable_sensitivity(sensitivities.X) || !adapters::usable_sensitivity(sensitivities.Y) ||
        !adapters::usable_sensitivity(sensitivities.Z)) {
        logger->print(adapters::missing_sensitivity_line("x"));
        return false;
    }
    const uint32_t option = option_word(module->config, bearing->type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(*this);
    const auto gathered = adapters::three_axis_waveforms(*this);
    if (!gathered) return false;
    const adapters::Waveforms& waves = *gathered;

    calc_result result = newResult(base);
    const auto limits = adapters::vibration_limits(visualizations, "VEL_RMS_CF_1_Y", result);
    d_table table;
    struct3_T lines;
    struct4_T harmonics[3];
    struct1_T imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        *logger, "vibro_zt430_4_pd", packet_id,
        [&] {
            vibro_zt430_4_pd(waves.axes[0], waves.axes[1], waves.axes[2], waves.n, fd, p, &geometry, &sensitivities,
                             limits.data(), option, settings.level_gate, settings.supply_hz, settings.bearing_method,
                             settings.rotor_search, &table, &lines, &frm, &harmonics[0], &harmonics[1], &harmonics[2],
                             &imbalance, defect_table.data(), &fault, &status_bits);
        },
        [&] {
            parsing_TimeSignalData(table, run_values);
            adapters::share_run_values(*this);
            if (statistics_only(module->config)) return;
            adapters::write_rotor_and_bearing(*this, lines, bearing->type_bearing);
            adapters::write_three_axis_lines(*this, harmonics, imbalance);
        });
    if (!done) return false;
    adapters::log_level_gate(*logger, status_bits, table, settings.level_gate, vibro_common::kAxisLevelGate);
    adapters::append_module_result(*this, std::move(result), fault, status_bits);
    return true;
}
