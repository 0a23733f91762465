// Adapter of the one-axis vibration sensor module of the third model
// (module type 102): parameter packets carry named readings, vibration
// packets one acceleration axis.
#include "adapters/adapter_frame.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "modules/vibro_kw870_2_pd/vibro_kw870_2_pd.h"
#include "types/DataParsing.h"

bool computeModule102(DataParsing& parsing, PrintLog& log) {
    using namespace vibro_kw_870_2_pd_ns;
    calc_result result = new_result(parsing, 0);
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    if (is_parameter_packet(parsing.type_param)) {
        adapters::store_parameter_rows(parsing, log);
        result.has_raw_data = false;
    } else {
        const auto geometry = adapters::one_axis_geometry<struct0_T>(parsing.bearing);
        const double p = parsing.motor.p2;
        const double fd = setting(parsing, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
        if (!adapters::kw870_fd_accepted(fd, log)) return false;
        const uint32_t option = option_word(parsing.module.config, parsing.bearing.type_bearing);
        const adapters::VibrationSettings settings = adapters::vibration_settings(parsing, log);
        const auto gathered = adapters::gather_waveforms(parsing, log, "x", {parsing.axis_map_1.at("x")});
        if (!gathered) return false;
        const adapters::Waveforms& waves = *gathered;
        const auto limits = adapters::vibration_limits(parsing.visualizations, "VEL_RMS_CF_1", result);
        vibro_kw_870_2_pd_ns::coder::d_table table;
        vibro_common::BearingResult lines;
        vibro_common::RotorLines harmonics;
        vibro_common::AxisValue imbalance;
        const bool done = guarded_module_call(
            log, "vibro_kw870_2_pd", parsing.packet_id,
            [&] {
                vibro_kw870_2_pd(waves.axes[0], waves.n, fd, p, &geometry, limits.data(), option, settings.level_gate,
                                 settings.supply_hz, settings.bearing_method, settings.rotor_search,
                                 settings.shaft_min_hz, settings.shaft_max_hz, settings.zoom_method, &table, &lines,
                                 &parsing.frm, &harmonics, &imbalance, parsing.defect_table.data(), &fault,
                                 &status_bits);
            },
            [&] {
                parsing_TimeSignalData_1x(table, parsing.run_values);
                adapters::share_run_values(parsing);
                if (statistics_only(parsing.module.config)) return;
                adapters::write_axis_lines(parsing, "", harmonics, imbalance.value);
                adapters::write_rotor_and_bearing(parsing, lines, parsing.bearing.type_bearing);
            });
        if (!done) return false;
        adapters::log_level_gate(log, status_bits, table, settings.level_gate, vibro_common::kAxisLevelGate);
        adapters::log_rotor_unknown(log, status_bits);
    }
    if (adapters::velocity_above_limit(parsing.run_values, {"VEL_RMS_CF_4"})) fault = 1;
    adapters::append_module_result(parsing, std::move(result), fault, status_bits);
    return true;
}
