// Adapter of one vibration axis: an axis of a multichannel module of type
// 6, whose axes are channels of their own, or the axis of module type 12.
#include "adapters/adapter_frame.h"
#include "adapters/axis_module_runner.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/vibration_frame.h"
#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace {

// The axis a channel carries, by its raw-row name.
struct ChannelAxis {
    std::string letter;  // "x" or "y"
    std::string name;    // "vibro_x" or "vibro_y"
};

const adapters::AxisModuleType kOneAxis{"vibro_zt430_2_single_pd",
                                        vibro_common::AxisSensor::ads131_single,
                                        "VEL_RMS_CF_1_Y",
                                        adapters::ModuleDefects::dropped,
                                        {}};

}  // namespace

AdapterOutput computeModule6_single(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    // The channel that decides is the current control point's first one;
    // without control points the module's axis x.
    ChannelAxis axis{"x", "vibro_x"};
    if (!packet.channels.empty()) {
        std::string raw_param;
        for (const auto& c : packet.channels)
            if (c.id == view.point.channel_ids.front()) raw_param = c.raw_param;
        if (raw_param != "vibro_x" && raw_param != "vibro_y") {
            log.print("error data: raw_param:" + raw_param + "\n");
            return run.finish(false);
        }
        axis = {raw_param.substr(raw_param.size() - 1), raw_param};
    }

    const double fd = setting(packet, {"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams});
    const SettingTest least = SettingTest::below(1.0);
    double g_del =
        setting(packet, {"g_del", SettingChannel::axis(axis.letter), least, adapters::kAccelerationForm, kRawRows});
    if (least.missing(g_del))
        g_del = setting(packet, {"g_del", SettingChannel::named(axis.name), least, 0, kPacketSettings | kModuleParams});
    if (!adapters::usable_fd(fd) || !adapters::usable_sensitivity(g_del)) {
        log.print(adapters::missing_sensitivity_line(axis.letter));
        return run.finish(false);
    }
    const adapters::VibrationSettings settings = adapters::vibration_settings(packet, log);
    auto gathered = adapters::gather_waveforms(packet, log, "xy", {axis.letter});
    if (!gathered) return run.finish(false);
    const adapters::AxisModuleInput<1> input{std::move(*gathered), fd, {g_del}};
    return run.finish(adapters::run_axis_module(kOneAxis, input, packet, view, settings, log, run));
}
