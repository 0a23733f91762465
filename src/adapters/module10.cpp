// Adapter of the zt410 sensor module with the IIS3DWB accelerometer and a
// three-axis magnet sensor (module type 10): packet type 10 carries the
// case temperature, 9 a vibration record.
#include <optional>
#include <string>
#include <vector>

#include "adapters/adapter_frame.h"
#include "adapters/axis_module_runner.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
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
Sampling sampling(const DataParsing& packet) {
    std::vector<module_param> of_packet;
    for (const auto& param : packet.module_params)
        if (param.type_param == 0 || param.type_param == packet.type_param) of_packet.push_back(param);
    const SettingSources sources{packet.raws, packet.packet.settings, of_packet, packet.type_param};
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

AdapterOutput computeModule10(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    if (packet.type_param == 10) {
        adapters::append_case_temperature(packet, view, run);
        return run.finish(true);
    }
    if (packet.type_param != 9) return run.finish(false);

    const Sampling s = sampling(packet);
    const SettingTest test = SettingTest::zero();
    if (test.missing(s.fv) || test.missing(s.fm) || test.missing(s.FS)) {
        log.print("no data FS or fd in param_info.param_settings or param_module\n");
        return run.finish(false);
    }
    if (!in_range(s)) {
        log.print("error data: FS or fv or fm:" + number_text(s.FS) + " : " + number_text(s.fv) + " : " +
                  number_text(s.fm) + "\n");
        return run.finish(false);
    }
    const adapters::VibrationSettings settings = adapters::vibration_settings(packet, log);

    // Rows longer than the record give their first Lv (Lm) samples; the
    // module reads only magnet X.
    const std::size_t Lv = adapters::last_row_count(packet.raws, adapters::kAccelerationForm, false);
    const std::size_t Lm = adapters::last_row_count(packet.raws, adapters::kMagnetForm, false);
    coder::array<double, 2> axes[3];
    coder::array<double, 2> magnet[3];
    const char* const letters[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        const adapters::RowPick axis{adapters::kAccelerationForm, view.axis_map_1.at(letters[k]), true, true};
        const adapters::RowPick field{adapters::kMagnetForm, view.axis_map_2.at(letters[k]), true, k == 0 && Lm > 0};
        std::optional<std::string> line = adapters::fill_waveform(packet.raws, axis, Lv, axes[k]);
        if (!line) line = adapters::fill_waveform(packet.raws, field, Lm, magnet[k]);
        if (line) {
            log.print(*line);
            return run.finish(false);
        }
    }
    log.print(adapters::record_lengths_line(Lv, Lm));
    if (s.fm != kEstimatedMagnetRate) log.print("fm:" + number_text(s.fm) + " Hz, no motor estimate\n");

    const adapters::Zt410Input input{vibro_common::Zt410Model::iis3dwb,
                                     &magnet[0],
                                     {&axes[0], &axes[1], &axes[2]},
                                     static_cast<double>(Lv),
                                     s.fv,
                                     static_cast<double>(Lm),
                                     s.fm,
                                     1.0,
                                     {s.FS, s.FS, s.FS},
                                     false};
    return run.finish(adapters::run_zt410_module("vibro_zt410_3_pd", input, packet, view, settings, log, run));
}
