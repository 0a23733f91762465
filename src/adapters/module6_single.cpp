// Adapter of one vibration axis: an axis of a multichannel module of type
// 6, whose axes are channels of their own, or the axis of module type 12.
#include "adapters/adapter_frame.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "pipeline/DataBearing.h"
#include "pipeline/DataMotor.h"
#include "pipeline/DataParsing.h"
#include "pipeline/Module.h"
#include "PrintLog.h"
#include "modules/vibro_zt430_2_single_pd/vibro_zt430_2_single_pd.h"

namespace {

// The axis a channel carries, by its raw-row name.
struct ChannelAxis {
    std::string letter;  // "x" or "y"
    std::string name;    // "vibro_x" or "vibro_y"
};

}  // namespace

bool DataParsing::computeModule6_single(DataMotor* motor, DataBearing* bearing) {
    using namespace vibro_zt430_2_single_pd_ns;
    // The channel that decides is the current control point's first one;
    // without control points the module's axis x.
    ChannelAxis axis{"x", "vibro_x"};
    if (!channels.empty()) {
        std::string raw_param;
        for (const auto& c : channels)
            if (c.id == current_control_point.channel_ids.front()) raw_param = c.raw_param;
        if (raw_param != "vibro_x" && raw_param != "vibro_y") {
            logger->print("error data: raw_param:" + raw_param + "\n");
            return false;
        }
        axis = {raw_param.substr(raw_param.size() - 1), raw_param};
    }

    const auto geometry = adapters::one_axis_geometry<struct0_T>(*bearing);
    const double p = motor->p2;
    const double fd = setting({"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    const SettingTest least = SettingTest::below(1.0);
    struct1_T g_del{setting({"g_del", SettingChannel::axis(axis.letter), least, adapters::kAccelerationForm,
    kRawRows})};
    if (least.missing(g_del.value))
        g_del.value = setting({"g_del", SettingChannel::named(axis.name), least, 0, kPacketSettings | kModuleParams});
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(g_del.value)) {
        logger->print(adapters::missing_sensitivity_line(axis.letter));
        return false;
    }
    const uint32_t option = option_word(module->config, bearing->type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(*this);
    const auto gathered = adapters::gather_waveforms(*this, "xy", {axis.letter});
    if (!gathered) return false;
    const adapters::Waveforms& waves = *gathered;

    calc_result result = newResult(status_base(type_mod, packet.kind));
    const auto limits = adapters::vibration_limits(visualizations, "VEL_RMS_CF_1_Y", result);
    vibro_zt430_2_single_pd_ns::coder::d_table table;
    struct3_T lines;
    struct4_T harmonics;
    struct1_T imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        *logger, "vibro_zt430_2_single_pd", packet_id,
        [&] {
            vibro_zt430_2_single_pd(waves.axes[0], waves.n, fd, p, &geometry, &g_del, limits.data(), option,
                                    settings.level_gate, settings.supply_hz, settings.bearing_method,
                                    settings.rotor_search, &table, &lines, &frm, &harmonics, &imbalance,
                                    defect_table.data(), &fault, &status_bits);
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
    adapters::append_module_result(*this, std::move(result), fault, status_bits);
    return true;
}
