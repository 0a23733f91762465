// Adapter of the first-model sensor modules (module types 1 and 9): packet
// type 6 carries the case temperature, 7 eight bearing and stator
// temperatures, 8 a vibration record of a magnet channel and three LIS344
// axes.
#include <map>
#include <optional>
#include <string>

#include "adapters/adapter_frame.h"
#include "adapters/axis_module_runner.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/vibration_frame.h"
#include "adapters/zt410_frame.h"
#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace {

const SettingTest kKuTest = SettingTest::below(1e-7);
const SettingTest kGDelTest = SettingTest::below(1.0);  // mV/g
const char* const kLetters[] = {"x", "y", "z"};

// Conversion coefficients and sensitivities of one vibration record. Keys
// are sub-channel letters.
struct Calibration {
    double magnet_ku = 0.0;
    std::map<std::string, double> ku{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}};
    std::map<std::string, double> g_del{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}};
    bool fallback = false;  // a coefficient was searched in the module parameters

    bool any_missing() const {
        return kKuTest.missing(magnet_ku) || kKuTest.missing(ku.at("x")) || kGDelTest.missing(g_del.at("x"));
    }
};

// The raw rows first. The packet settings are read while any of the magnet
// ku, the ku of "x" or the sensitivity of "x" is missing, and replace what
// they name; the module parameters fill each of the three that is still
// missing, the coefficients raising the fallback flag.
Calibration calibration(const DataParsing& packet) {
    Calibration c;
    const auto take = [&](const char* key, const SettingChannel& channel, int form, unsigned place, double& value) {
        take_setting(packet, {key, channel, SettingTest::zero(), form, place}, value);
    };
    const auto take_axes = [&](const char* key, std::map<std::string, double>& values, unsigned place) {
        for (const char* k : kLetters)
            take(key, SettingChannel::axis(k), adapters::kAccelerationForm, place, values[k]);
    };
    take("ku", SettingChannel::packet(), adapters::kMagnetForm, kRawRows, c.magnet_ku);
    take_axes("ku", c.ku, kRawRows);
    take_axes("g_del", c.g_del, kRawRows);
    if (c.any_missing()) {
        take("ku", SettingChannel::named("magnet"), 0, kPacketSettings, c.magnet_ku);
        take_axes("ku", c.ku, kPacketSettings);
        take_axes("g_del", c.g_del, kPacketSettings);
    }
    if (kKuTest.missing(c.magnet_ku)) {
        take("ku", SettingChannel::named("magnet"), 0, kModuleParams, c.magnet_ku);
        c.fallback = true;
    }
    if (kKuTest.missing(c.ku.at("x"))) {
        take_axes("ku", c.ku, kModuleParams);
        c.fallback = true;
    }
    if (kGDelTest.missing(c.g_del.at("x"))) take_axes("g_del", c.g_del, kModuleParams);
    return c;
}

}  // namespace

AdapterOutput computeModule1(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    if (packet.type_param == 6) {
        adapters::append_case_temperature(packet, view, run);
        return run.finish(true);
    }
    if (packet.type_param == 7) {
        adapters::append_eight_temperatures(packet, view, run);
        return run.finish(true);
    }
    if (packet.type_param != 8) return run.finish(false);

    const Calibration c = calibration(packet);
    // The coefficient of "x" serves all three axes; each axis takes the
    // sensitivity of the row that carries it.
    const double ku = c.ku.at("x");
    const vibro_common::XyzValues sensitivities{
        c.g_del.at(view.axis_map_1.at("x")), c.g_del.at(view.axis_map_1.at("y")), c.g_del.at(view.axis_map_1.at("z"))};
    if (kKuTest.missing(ku) || kGDelTest.missing(c.g_del.at("x")) || kGDelTest.missing(sensitivities.X) ||
        kGDelTest.missing(sensitivities.Y) || kGDelTest.missing(sensitivities.Z)) {
        log.print("no data  ku_vx  or  g_del_x  in param_info.param_settings or param_module\n");
        return run.finish(false);
    }
    const adapters::VibrationSettings settings = adapters::vibration_settings(packet, log);

    auto gathered = adapters::gather_waveforms(
        packet, log, "xyz", {view.axis_map_1.at("x"), view.axis_map_1.at("y"), view.axis_map_1.at("z")});
    if (!gathered) return run.finish(false);
    adapters::Waveforms& waves = *gathered;  // the module sets NaN samples to 0 in place
    const std::size_t Lm = adapters::last_row_count(packet.raws, adapters::kMagnetForm, true);
    coder::array<double, 2> magnet;
    const adapters::RowPick magnet_rows{adapters::kMagnetForm, std::nullopt, false, false};
    if (const auto line = adapters::fill_waveform(packet.raws, magnet_rows, Lm, magnet)) {
        log.print(*line);
        return run.finish(false);
    }
    log.print(adapters::record_lengths_line(static_cast<std::size_t>(waves.n), Lm));

    adapters::Zt410Input input{vibro_common::Zt410Model::lis344,
                               &magnet,
                               {&waves.axes[0], &waves.axes[1], &waves.axes[2]},
                               waves.n,
                               2000.0,
                               static_cast<double>(Lm),
                               500.0,
                               ku,
                               {sensitivities.X, sensitivities.Y, sensitivities.Z},
                               c.fallback};
    return run.finish(adapters::run_zt410_module("vibro_zt410_2_pd", input, packet, view, settings, log, run));
}
