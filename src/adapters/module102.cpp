// Adapter of the one-axis vibration sensor module of the third model
// (module type 102): parameter packets carry named readings, vibration
// packets one acceleration axis.
#include "adapters/adapter_frame.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "pipeline/DataBearing.h"
#include "pipeline/DataMotor.h"
#include "pipeline/DataParsing.h"
#include "pipeline/Module.h"
#include "PrintLog.h"
#include "modules/vibro_kw870_2_pd/vibro_kw870_2_pd.h"

bool DataParsing::computeModule102(DataMotor* motor, DataBearing* bearing) {
    using namespace vibro_kw_870_2_pd_ns;
    calc_result result = newResult(0);
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    if (is_parameter_packet(type_param)) {
        storeParameterRows();
        result.has_raw_data = false;
    } else {
        const auto geometry = adapters::one_axis_geometry<struct0_T>(*bearing);
        const double p = motor->p2;
        const double fd = setting({"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
        if (!adapters::kw870_fd_accepted(fd, *logger)) return false;
        const uint32_t option = option_word(module->config, bearing->type_bearing);
        const adapters::VibrationSettings settings = adapters::vibration_settings(*this);
        const auto gathered = adapters::gather_waveforms(*this, "x", {axis_map_1.at("x")});
        if (!gathered) return false;
        const adapters::Waveforms& waves = *gathered;
        const auto limits = adapters::vibration_limits(visualizations, "VEL_RMS_CF_1", result);
        vibro_kw_870_2_pd_ns::coder::d_table table;
        struct2_T lines;
        struct3_T harmonics;
        struct4_T imbalance;
        const bool done = guarded_module_call(
            *logger, "vibro_kw870_2_pd", packet_id,
            [&] {
                vibro_kw870_2_pd(waves.axes[0], waves.n, fd, p, &geometry, limits.data(), option, settings.level_gate,
                                 settings.supply_hz, settings.bearing_method, settings.rotor_search, &table, &lines,
                                 &frm, &harmonics, &imbalance, defect_table.data(), &fault, &status_bits);
            },
            [&] {
                parsing_TimeSignalData_1x(table, run_values);
                adapters::share_run_values(*this);
                if (statistics_only(module->config)) return;
                adapters::write_axis_lines(*this, "", harmonics, imbalance.value);
                adapters::write_rotor_and_bearing(*this, lines, bearing->type_bearing);
            });
        if (!done) return false;
        adapters::log_level_gate(*logger, status_bits, table, settings.level_gate, vibro_common::kAxisLevelGate);
    }
    if (adapters::velocity_above_limit(run_values, {"VEL_RMS_CF_4"})) fault = 1;
    adapters::append_module_result(*this, std::move(result), fault, status_bits);
    return true;
}
