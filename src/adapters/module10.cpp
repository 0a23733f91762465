// Adapter of the zt410 sensor module with the IIS3DWB accelerometer and a
// three-axis magnet sensor (module type 10): packet type 10 carries the
// case temperature, 9 a vibration record.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <pqxx/pqxx>

#include "adapters/adapter_frame.h"
#include "adapters/module_settings.h"
#include "adapters/table_readers.h"
#include "adapters/vibration_frame.h"
#include "adapters/zt410_frame.h"
#include "pipeline/DataBearing.h"
#include "pipeline/DataMotor.h"
#include "pipeline/DataParsing.h"
#include "pipeline/Module.h"
#include "PrintLog.h"
#include "modules/vibro_zt410_3_pd/vibro_zt410_3_pd.h"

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

bool DataParsing::computeModule10(DataMotor* motor, DataBearing* bearing) {
    if (type_param == 10) {
        adapters::append_case_temperature(*this);
        return true;
    }
    if (type_param != 9) return false;

    using namespace vibro_zt410_3_pd_ns;
    const struct0_T geometry{bearing->pitch_diameter, bearing->ball_diameter, bearing->angle_rad,
                             static_cast<double>(bearing->count_balls)};
    const Sampling s = sampling(*this);
    const SettingTest test = SettingTest::zero();
    if (test.missing(s.fv) || test.missing(s.fm) || test.missing(s.FS)) {
        logger->print("no data FS or fd in param_info.param_settings or param_module\n");
        return false;
    }
    if (!in_range(s)) {
        logger->print("error data: FS or fv or fm:" + pqxx::to_string(s.FS) + " : " + pqxx::to_string(s.fv) + " : " +
                      pqxx::to_string(s.fm) + "\n");
        return false;
    }
    const uint32_t option = option_word(module->config, bearing->type_bearing);
    const adapters::VibrationSettings settings = adapters::vibration_settings(*this);

    // Rows longer than the record give their first Lv (Lm) samples; the
    // module reads only magnet X.
    const std::size_t Lv = adapters::last_row_count(raws, adapters::kAccelerationForm, false);
    const std::size_t Lm = adapters::last_row_count(raws, adapters::kMagnetForm, false);
    coder::array<double, 2> axes[3];
    coder::array<double, 2> magnet[3];
    const char* const letters[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        const adapters::RowPick axis{adapters::kAccelerationForm, axis_map_1.at(letters[k]), true, true};
        const adapters::RowPick field{adapters::kMagnetForm, axis_map_2.at(letters[k]), true, k == 0 && Lm > 0};
        std::optional<std::string> line = adapters::fill_waveform(raws, axis, Lv, axes[k]);
        if (!line) line = adapters::fill_waveform(raws, field, Lm, magnet[k]);
        if (line) {
            logger->print(*line);
            return false;
        }
    }
    logger->print(adapters::record_lengths_line(Lv, Lm));
    if (s.fm != kEstimatedMagnetRate) logger->print("fm:" + pqxx::to_string(s.fm) + " Hz, no motor estimate\n");

    const uint32_t base = status_base(type_mod, packet.kind);
    calc_result result = newResult(base);
    d_table table;
    struct2_T lines;
    adapters::MotorEstimate estimate;
    struct3_T harmonics[3];
    struct4_T imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const bool done = guarded_module_call(
        *logger, "vibro_zt410_3_pd", packet_id,
        [&] {
            vibro_zt410_3_pd(magnet[0], magnet[1], magnet[2], axes[0], axes[1], axes[2], static_cast<double>(Lv), s.fv,
                             static_cast<double>(Lm), s.fm, motor->power, motor->p2, &geometry, s.FS, option,
                             settings.level_gate, settings.supply_hz, settings.bearing_method, &table, &lines,
                             &estimate.FREAL, &estimate.Amp_Freal, &frm, &estimate.SAD, &estimate.SPEED, &harmonics[0],
                             &harmonics[1], &harmonics[2], &imbalance, estimate.side_lines_1, estimate.side_lines_2,
                             &fault, &status_bits);
        },
        [&] {
            adapters::write_motor_estimate(*this, estimate);
            parsing_TimeSignalData(table, run_values);
            adapters::share_run_values(*this);
            if (statistics_only(module->config)) return;
            adapters::write_zt410_diagnostics(*this, lines, bearing->type_bearing, harmonics, imbalance);
        });
    if (!done) return false;
    adapters::log_level_gate(*logger, status_bits, table, settings.level_gate, vibro_common::kZt410LevelGate);
    std::tie(result.status_calc, result.status_vector) = adapters::zt410_status(false, fault, status_bits, base);
    appendResult(std::move(result));
    return true;
}
