// Adapter of one vibration axis: an axis of a multichannel module of type
// 6, whose axes are channels of their own, or the axis of module type 12.
#include "adapters/adapter_frame.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "modules/vibro_zt430_2_single_pd/vibro_zt430_2_single_pd.h"
#include "types/DataParsing.h"

namespace {

// The axis a channel carries, by its raw-row name.
struct ChannelAxis {
    std::string letter;  // "x" or "y"
    std::string name;    // "vibro_x" or "vibro_y"
};

}  // namespace

bool computeModule6_single(DataParsing& parsing, PrintLog& log) {
    using namespace vibro_zt430_2_single_pd_ns;
    // The channel that decides is the current control point's first one;
    // without control points the module's axis x.
    ChannelAxis axis{"x", "vibro_x"};
    if (!parsing.channels.empty()) {
        std::string raw_param;
        for (const auto& c : parsing.channels)
            if (c.id == parsing.current_control_point.channel_ids.front()) raw_param = c.raw_param;
        if (raw_param != "vibro_x" && raw_param != "vibro_y") {
            log.print("error data: raw_param:" + raw_param + "\n");
            return false;
        }
        axis = {raw_param.substr(raw_param.size() - 1), raw_param};
    }

    const auto geometry = adapters::one_axis_geometry<struct0_T>(parsing.bearing);
    const double p = parsing.motor.p2;
    const double fd = setting(parsing, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    const SettingTest least = SettingTest::below(1.0);
    vibro_common::AxisValue g_del{
        setting(parsing, {"g_del", SettingChannel::axis(axis.letter), least, adapters::kAccelerationForm, kRawRows})};
    if (least.missing(g_del.value))
        g_del.value =
            setting(parsing, {"g_del", SettingChannel::named(axis.name), least, 0, kPacketSettings | kModuleParams});
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(g_del.value)) {
        log.print(adapters::missing_sensitivity_line(axis.letter));
        return false;
    }
    const uint32_t option = option_word(parsing.module.config, parsing.bearing.type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(parsing, log);
    const auto gathered = adapters::gather_waveforms(parsing, log, "xy", {axis.letter});
    if (!gathered) return false;
    const adapters::Waveforms& waves = *gathered;

    calc_result result = new_result(parsing, status_base(parsing.type_mod, parsing.packet.kind));
    const auto limits = adapters::vibration_limits(parsing.visualizations, "VEL_RMS_CF_1_Y", result);
    vibro_zt430_2_single_pd_ns::coder::d_table table;
    vibro_common::BearingResult lines;
    vibro_common::RotorLines harmonics;
    vibro_common::AxisValue imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        log, "vibro_zt430_2_single_pd", parsing.packet_id,
        [&] {
            vibro_zt430_2_single_pd(waves.axes[0], waves.n, fd, p, &geometry, &g_del, limits.data(), option,
                                    settings.level_gate, settings.supply_hz, settings.bearing_method,
                                    settings.rotor_search, settings.shaft_min_hz, settings.shaft_max_hz,
                                    settings.zoom_method, &table, &lines, &parsing.frm, &harmonics, &imbalance,
                                    parsing.defect_table.data(), &fault, &status_bits);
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
    adapters::append_module_result(parsing, std::move(result), fault, status_bits);
    return true;
}
