// Adapter of module type 3: the electrical module on the phase voltages and
// currents of a motor feeder.
#include <algorithm>
#include <string>

#include "adapters/adapter_frame.h"
#include "adapters/electrical_settings.h"
#include "adapters/module_adapters.h"
#include "adapters/module_settings.h"
#include "log/PrintLog.h"
#include "modules/calc_modul_7Q_full/calc_modul_7Q_full.h"
#include "types/DataParsing.h"

namespace {

bool is_phase_row(const raw& row) {
    return (row.param_type_id == adapters::kVoltageForm || row.param_type_id == adapters::kCurrentForm) &&
           (row.sub_channel == "a" || row.sub_channel == "b" || row.sub_channel == "c");
}

// Samples of the last phase row.
int32_t window_length(const std::vector<raw>& raws) {
    int32_t length = 0;
    for (const auto& row : raws)
        if (is_phase_row(row)) length = static_cast<int32_t>(row.samples.size());
    return length;
}

// The rows of `form` carried by `letter`, copied in order over a zero
// waveform of `length` samples, each at most `length` samples long.
coder::array<double, 2> waveform(const std::vector<raw>& raws, int form, const std::string& letter, int32_t length) {
    coder::array<double, 2> x;
    x.set_size(1, length);
    for (int32_t i = 0; i < length; ++i) x[i] = 0.0;
    for (const auto& row : raws) {
        if (row.param_type_id != form || row.sub_channel != letter) continue;
        const auto used = std::min<std::size_t>(row.samples.size(), static_cast<std::size_t>(length));
        std::copy_n(row.samples.begin(), used, x.data());
    }
    return x;
}

}  // namespace

AdapterOutput computeModule3(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    using namespace calc_modul_7Q_full_ns;
    const ElectricalSettings settings = gather_electrical_settings(packet.raws, packet.packet.param_settings,
                                                                   packet.packet.settings, packet.module_params);
    const std::string ua = view.phase_map_1.at("a"), ub = view.phase_map_1.at("b"), uc = view.phase_map_1.at("c");
    const std::string ia = view.phase_map_2.at("a"), ib = view.phase_map_2.at("b"), ic = view.phase_map_2.at("c");
    const ChannelSettings& v = settings.voltage;
    const ChannelSettings& c = settings.current;
    const struct0_T rn{channel_setting(v.rn, ua), channel_setting(v.rn, ub), channel_setting(v.rn, uc),
                       channel_setting(c.rn, ia), channel_setting(c.rn, ib), channel_setting(c.rn, ic)};
    const struct1_T geometry{view.bearing.pitch_diameter, view.bearing.ball_diameter,
                             static_cast<double>(view.bearing.count_balls), view.bearing.angle_rad};
    const adapters::VibrationSettings module_settings = adapters::vibration_settings(packet, log);
    const struct2_T machine{static_cast<double>(view.motor.p2), module_settings.supply_hz,
                            static_cast<double>(view.motor.speed), static_cast<double>(view.motor.power)};
    const uint32_t option = option_word(packet.module.config, view.bearing.type_bearing);

    const int32_t Lwin = window_length(packet.raws);
    const coder::array<double, 2> U_a = waveform(packet.raws, adapters::kVoltageForm, ua, Lwin);
    const coder::array<double, 2> U_b = waveform(packet.raws, adapters::kVoltageForm, ub, Lwin);
    const coder::array<double, 2> U_c = waveform(packet.raws, adapters::kVoltageForm, uc, Lwin);
    const coder::array<double, 2> I_a = waveform(packet.raws, adapters::kCurrentForm, ia, Lwin);
    const coder::array<double, 2> I_b = waveform(packet.raws, adapters::kCurrentForm, ib, Lwin);
    const coder::array<double, 2> I_c = waveform(packet.raws, adapters::kCurrentForm, ic, Lwin);
    log.print("Lwin: " + std::to_string(Lwin) + "\n");

    double U_A = 0.0, U_B = 0.0, U_C = 0.0, U_AB = 0.0, U_BC = 0.0, U_CA = 0.0, U_0 = 0.0;
    struct3_T currents{};
    struct4_T current_thd{};
    struct5_T voltage_thd{};
    struct6_T power{};
    struct7_T bands{};
    struct8_T voltage_harmonics{};
    struct8_T current_harmonics{};
    uint32_t module_fault = 0;
    uint32_t module_status_bits = 0;
    const auto call = [&] {
        calc_modul_7Q_full(U_a, U_b, U_c, I_a, I_b, I_c, channel_setting(v.rk, ua), channel_setting(v.rk, ub),
                           channel_setting(v.rk, uc), channel_setting(v.ku, ua), channel_setting(v.ku, ub),
                           channel_setting(v.ku, uc), channel_setting(c.rk, ia), channel_setting(c.rk, ib),
                           channel_setting(c.rk, ic), channel_setting(c.ku, ia), channel_setting(c.ku, ib),
                           channel_setting(c.ku, ic), &rn, static_cast<double>(Lwin), &geometry, &machine,
                           static_cast<double>(packet.type_param), option, module_settings.zoom_method, &U_A, &U_B,
                           &U_C, &U_AB, &U_BC, &U_CA, &U_0, &currents, &current_thd, &voltage_thd, &power, &bands,
                           &voltage_harmonics, &current_harmonics, run.out.module_defect_words.data(), &module_fault,
                           &module_status_bits);
    };
    const auto map_outputs = [&] {
        const ElectricalOutputs outputs{U_A,
                                        U_B,
                                        U_C,
                                        U_AB,
                                        U_BC,
                                        U_CA,
                                        voltage_thd.THD_U_A,
                                        voltage_thd.THD_U_B,
                                        voltage_thd.THD_U_C,
                                        currents.I_A,
                                        currents.I_B,
                                        currents.I_C,
                                        current_thd.THD_I_A,
                                        current_thd.THD_I_B,
                                        current_thd.THD_I_C,
                                        power.P};
        for (const auto& [name, value] : electrical_values(packet.type_param, outputs))
            set_value(run, name, static_cast<float>(value));
        if (below_running_current(packet.module.config, currents.I_A, view.motor.i))
            for (const char* name : {"I_A", "I_B", "I_C", "P"}) set_value(run, name, 0.0f);
    };
    if (!guarded_module_call(log, "calc_modul_7Q_full", packet.packet_id, call, map_outputs)) return run.finish(false);

    // The broken-rotor-bar finding stays in run.out.module_defect_words: an unwindowed
    // sideband test would report it on healthy motors.
    calc_result result = new_result(packet, view, status_base(packet.type_mod, packet.packet.kind) + module_fault);
    result.status_vector = module_status_bits;
    append_result(run, std::move(result));
    return run.finish(true);
}
