// Adapter of the first-model sensor modules (module types 1 and 9): packet
// type 6 carries the case temperature, 7 eight bearing and stator
// temperatures, 8 a vibration record of a magnet channel and three LIS344
// axes.
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "adapters/adapter_frame.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "adapters/zt410_frame.h"
#include "log/PrintLog.h"
#include "modules/vibro_zt410_2_pd/vibro_zt410_2_pd.h"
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
Calibration calibration(const DataParsing& parsing) {
    Calibration c;
    const auto take = [&](const char* key, const SettingChannel& channel, int form, unsigned place, double& value) {
        take_setting(parsing, {key, channel, SettingTest::zero(), form, place}, value);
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

bool computeModule1(DataParsing& parsing, PrintLog& log) {
    if (parsing.type_param == 6) {
        adapters::append_case_temperature(parsing);
        return true;
    }
    if (parsing.type_param == 7) {
        adapters::append_eight_temperatures(parsing);
        return true;
    }
    if (parsing.type_param != 8) return false;

    const struct1_T geometry{parsing.bearing.pitch_diameter, parsing.bearing.ball_diameter, parsing.bearing.angle_rad,
                             static_cast<double>(parsing.bearing.count_balls)};
    const Calibration c = calibration(parsing);
    // The coefficient of "x" serves all three axes; each axis takes the
    // sensitivity of the row that carries it.
    const double ku = c.ku.at("x");
    const vibro_common::XyzValues sensitivities{c.g_del.at(parsing.axis_map_1.at("x")),
                                                 c.g_del.at(parsing.axis_map_1.at("y")),
                                                 c.g_del.at(parsing.axis_map_1.at("z"))};
    if (kKuTest.missing(ku) || kGDelTest.missing(c.g_del.at("x")) || kGDelTest.missing(sensitivities.X) ||
        kGDelTest.missing(sensitivities.Y) || kGDelTest.missing(sensitivities.Z)) {
        log.print("no data  ku_vx  or  g_del_x  in param_info.param_settings or param_module\n");
        return false;
    }
    const uint32_t option = option_word(parsing.module.config, parsing.bearing.type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(parsing, log);

    auto gathered = adapters::gather_waveforms(
        parsing, log, "xyz", {parsing.axis_map_1.at("x"), parsing.axis_map_1.at("y"), parsing.axis_map_1.at("z")});
    if (!gathered) return false;
    adapters::Waveforms& waves = *gathered;  // the module takes its axes by non-const reference
    const std::size_t Lm = adapters::last_row_count(parsing.raws, adapters::kMagnetForm, true);
    coder::array<double, 2> magnet;
    const adapters::RowPick magnet_rows{adapters::kMagnetForm, std::nullopt, false, false};
    if (const auto line = adapters::fill_waveform(parsing.raws, magnet_rows, Lm, magnet)) {
        log.print(*line);
        return false;
    }
    log.print(adapters::record_lengths_line(static_cast<std::size_t>(waves.n), Lm));

    const uint32_t base = status_base(parsing.type_mod, parsing.packet.kind);
    calc_result result = new_result(parsing, base);
    vibro_zt410_2_pd_ns::d_table table;
    vibro_common::BearingResult lines;
    adapters::MotorEstimate estimate;
    vibro_common::RotorLines harmonics[3];
    vibro_common::XyzValues imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        log, "vibro_zt410_2_pd", parsing.packet_id,
        [&] {
            vibro_zt410_2_pd(magnet, waves.axes[0], waves.axes[1], waves.axes[2], waves.n, static_cast<double>(Lm),
                             &sensitivities, ku, parsing.motor.power, parsing.motor.p2, &geometry, option,
                             settings.level_gate, settings.supply_hz, settings.bearing_method, settings.zoom_method,
                             &table, &lines, &estimate.FREAL, &estimate.Amp_Freal, &parsing.frm, &estimate.SAD,
                             &estimate.SPEED, &harmonics[0], &harmonics[1], &harmonics[2], &imbalance,
                             estimate.side_lines_1, estimate.side_lines_2, &fault, &status_bits);
        },
        [&] {
            adapters::write_motor_estimate(parsing, estimate);
            parsing_TimeSignalData(table, parsing.run_values);
            adapters::share_run_values(parsing);
            if (statistics_only(parsing.module.config)) return;
            adapters::write_zt410_diagnostics(parsing, lines, parsing.bearing.type_bearing, harmonics, imbalance);
        });
    if (!done) return false;
    adapters::log_level_gate(log, status_bits, table, settings.level_gate, vibro_common::kZt410LevelGate);
    std::tie(result.status_calc, result.status_vector) = adapters::zt410_status(c.fallback, fault, status_bits, base);
    append_result(parsing, std::move(result));
    return true;
}
