// Adapter of the zt410 sensor module with the IIS3DWB accelerometer and a
// three-axis magnet sensor (module type 10): packet type 10 carries the
// case temperature, 9 a vibration record.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "adapters/adapter_frame.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "adapters/zt410_frame.h"
#include "func/number_text.h"
#include "log/PrintLog.h"
#include "modules/vibro_zt410_3_pd/vibro_zt410_3_pd.h"
#include "types/DataParsing.h"

namespace {

constexpr double kEstimatedMagnetRate = 500.0;  // Hz; the motor estimate reads no other

struct Sampling {
    double fv = 0.0;  // acceleration rows, Hz
    double fm = 0.0;  // magnet rows, Hz
    double FS = 0.0;  // full scale of the accelerometer, g
};

// The rows' settings, then the module parameters of this packet type (or
// of every type) for each value still missing; the packet settings are not
// read.
Sampling sampling(const DataParsing& parsing) {
    std::vector<module_param> of_packet;
    for (const auto& param : parsing.module_params)
        if (param.type_param == 0 || param.type_param == parsing.type_param) of_packet.push_back(param);
    const SettingSources sources{parsing.raws, parsing.packet.settings, of_packet, parsing.type_param};
    // The rows' settings are told apart by form alone; the module
    // parameters by their channel.
    const auto find = [&](const char* key, int form, const SettingChannel& channel) {
        return lookup_setting({key, channel, SettingTest::zero(), form, kRawRows | kModuleParams}, sources);
    };
    Sampling s;
    s.fv = find("fd", adapters::kAccelerationForm, SettingChannel::named("vibro"));
    s.fm = find("fd", adapters::kMagnetForm, SettingChannel::named("magnet"));
    s.FS = find("FS", adapters::kAccelerationForm, SettingChannel::packet());
    return s;
}

bool in_range(const Sampling& s) {
    const auto rate = [](double f) { return f >= 100.0 && f <= 50000.0; };
    return s.FS >= 1.0 && s.FS <= 100.0 && rate(s.fv) && rate(s.fm);
}

}  // namespace

bool computeModule10(DataParsing& parsing, PrintLog& log) {
    if (parsing.type_param == 10) {
        adapters::append_case_temperature(parsing);
        return true;
    }
    if (parsing.type_param != 9) return false;

    using namespace vibro_zt410_3_pd_ns;
    const struct0_T geometry{parsing.bearing.pitch_diameter, parsing.bearing.ball_diameter, parsing.bearing.angle_rad,
                             static_cast<double>(parsing.bearing.count_balls)};
    const Sampling s = sampling(parsing);
    const SettingTest test = SettingTest::zero();
    if (test.missing(s.fv) || test.missing(s.fm) || test.missing(s.FS)) {
        log.print("no data FS or fd in param_info.param_settings or param_module\n");
        return false;
    }
    if (!in_range(s)) {
        log.print("error data: FS or fv or fm:" + number_text(s.FS) + " : " + number_text(s.fv) + " : " +
                  number_text(s.fm) + "\n");
        return false;
    }
    const uint32_t option = option_word(parsing.module.config, parsing.bearing.type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(parsing, log);

    // Rows longer than the record give their first Lv (Lm) samples; the
    // module reads only magnet X.
    const std::size_t Lv = adapters::last_row_count(parsing.raws, adapters::kAccelerationForm, false);
    const std::size_t Lm = adapters::last_row_count(parsing.raws, adapters::kMagnetForm, false);
    coder::array<double, 2> axes[3];
    coder::array<double, 2> magnet[3];
    const char* const letters[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        const adapters::RowPick axis{adapters::kAccelerationForm, parsing.axis_map_1.at(letters[k]), true, true};
        const adapters::RowPick field{adapters::kMagnetForm, parsing.axis_map_2.at(letters[k]), true, k == 0 && Lm > 0};
        std::optional<std::string> line = adapters::fill_waveform(parsing.raws, axis, Lv, axes[k]);
        if (!line) line = adapters::fill_waveform(parsing.raws, field, Lm, magnet[k]);
        if (line) {
            log.print(*line);
            return false;
        }
    }
    log.print(adapters::record_lengths_line(Lv, Lm));
    if (s.fm != kEstimatedMagnetRate) log.print("fm:" + number_text(s.fm) + " Hz, no motor estimate\n");

    const uint32_t base = status_base(parsing.type_mod, parsing.packet.kind);
    calc_result result = new_result(parsing, base);
    d_table table;
    vibro_common::BearingResult lines;
    adapters::MotorEstimate estimate;
    vibro_common::RotorLines harmonics[3];
    vibro_common::XyzValues imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        log, "vibro_zt410_3_pd", parsing.packet_id,
        [&] {
            vibro_zt410_3_pd(magnet[0], magnet[1], magnet[2], axes[0], axes[1], axes[2], static_cast<double>(Lv), s.fv,
                             static_cast<double>(Lm), s.fm, parsing.motor.power, parsing.motor.p2, &geometry, s.FS,
                             option, settings.level_gate, settings.supply_hz, settings.bearing_method,
                             settings.zoom_method, &table, &lines, &estimate.FREAL, &estimate.Amp_Freal, &parsing.frm,
                             &estimate.SAD, &estimate.SPEED, &harmonics[0], &harmonics[1], &harmonics[2], &imbalance,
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
    std::tie(result.status_calc, result.status_vector) = adapters::zt410_status(false, fault, status_bits, base);
    append_result(parsing, std::move(result));
    return true;
}
