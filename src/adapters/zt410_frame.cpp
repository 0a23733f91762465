#include "adapters/zt410_frame.h"

#include <algorithm>

#include "adapters/adapter_frame.h"
#include "adapters/vibration_frame.h"
#include "modules/vibro_common/level_gate.h"
#include "types/DataParsing.h"

namespace adapters {

namespace {

constexpr double kCaseFloor = -100.0;  // degrees; a colder reading is a sensor fault
constexpr double kTenths = 10.0;
const char* const kEightTemperatures[] = {"T1_BEARING",         "T2_BEARING",        "T_A_STATOR_CORE",
                                          "T_B_STATOR_CORE",    "T_C_STATOR_CORE",   "T_A_STATOR_WINDING",
                                          "T_B_STATOR_WINDING", "T_C_STATOR_WINDING"};

void append_readings(AdapterRun& run, calc_result result) {
    result.has_raw_data = false;
    append_result(run, std::move(result));
}

bool is_axis_letter(const std::string& sub_channel) {
    return sub_channel == "x" || sub_channel == "y" || sub_channel == "z";
}

std::string length_line(std::size_t n, std::size_t count) {
    return "error length arrays: " + std::to_string(n) + " : " + std::to_string(count) + "\n";
}

}  // namespace

void append_case_temperature(const DataParsing& packet, const ControlPointView& view, AdapterRun& run) {
    const uint32_t base = status_base(packet.type_mod, packet.packet.kind);
    calc_result result = new_result(packet, view, base);
    for (const auto& row : packet.raws) {
        if (row.param_type_id != kTemperatureForm || row.samples.empty()) continue;
        if (!any_shows(view.visualizations, "T_CASE", result)) continue;
        const double s = row.samples.front();
        if (s < kCaseFloor)
            temperature_fault(packet, run, result, "T_CASE", base, true);
        else
            set_value(run, "T_CASE", static_cast<float>(s));
    }
    append_readings(run, std::move(result));
}

void append_eight_temperatures(const DataParsing& packet, const ControlPointView& view, AdapterRun& run) {
    const uint32_t base = status_base(packet.type_mod, packet.packet.kind);
    calc_result result = new_result(packet, view, base);
    for (const auto& row : packet.raws) {
        if (row.param_type_id != kTemperatureForm) continue;
        const std::size_t used = std::min<std::size_t>(row.samples.size(), std::size(kEightTemperatures));
        for (std::size_t i = 0; i < used; ++i) {
            const std::string name = kEightTemperatures[i];
            const double sample = row.samples[i];
            // Every visualization of the name takes the reading, and each
            // notifies a fault.
            for (const auto& v : view.visualizations) {
                if (!shows(v, name, result)) continue;
                if (sample == kNoSensor)
                    temperature_fault(packet, run, result, name, base, false);
                else
                    set_value(run, name, static_cast<float>(sample / kTenths));
            }
        }
    }
    append_readings(run, std::move(result));
}

std::size_t last_row_count(const std::vector<raw>& raws, int form, bool any_sub_channel) {
    std::size_t n = 0;
    for (const auto& row : raws)
        if (row.param_type_id == form && (any_sub_channel || is_axis_letter(row.sub_channel))) n = row.samples.size();
    return n;
}

std::optional<std::string> fill_waveform(const std::vector<raw>& raws, const RowPick& pick, std::size_t n,
                                         coder::array<double, 2>& wave) {
    wave.set_size(1, static_cast<int>(n));  // zero-filled
    bool filled = false;
    for (const auto& row : raws) {
        if (row.param_type_id != pick.form || (pick.sub_channel && row.sub_channel != *pick.sub_channel)) continue;
        const std::size_t count = row.samples.size();
        if (count < n || (count > n && !pick.longer_allowed)) return length_line(n, count);
        std::copy_n(row.samples.begin(), n, wave.data());
        filled = true;
    }
    if (pick.required && (!filled || n == 0)) return length_line(n, 0);
    return std::nullopt;
}

void write_motor_estimate(AdapterRun& run, const MotorEstimate& motor) {
    set_value(run, "FREAL", static_cast<float>(motor.FREAL));
    set_value(run, "FRM", static_cast<float>(run.out.frm));
    set_value(run, "SAD", static_cast<float>(motor.SAD));
    set_value(run, "SPEED", static_cast<float>(motor.SPEED));
}

void write_zt410_diagnostics(const vibro_common::VibrationSettings& settings, AdapterRun& run,
                             const vibro_common::BearingResult& bearing, int type_bearing,
                             const vibro_common::RotorLines (&harmonics)[3], const vibro_common::XyzValues& imbalance) {
    write_rotor_and_bearing(settings, run, bearing, type_bearing);
    write_axis_lines(run, "X", harmonics[0], imbalance.X);
    write_axis_lines(run, "Y", harmonics[1], imbalance.Y);
    write_axis_lines(run, "Z", harmonics[2], imbalance.Z);
}

std::pair<uint32_t, uint32_t> zt410_status(bool fallback, uint32_t fault, uint32_t status_bits, uint32_t base) {
    constexpr uint32_t kSearchedCoefficient = 0x40000000u;
    // The running-level gate's bit stays in every word and leaves the code alone.
    const uint32_t gate = status_bits & vibro_common::kBelowRunningLevel;
    const uint32_t flags = status_bits & ~gate;
    uint32_t code = fallback ? base + 1 : base + fault;
    const uint32_t word = fallback ? kSearchedCoefficient | gate : status_bits;
    if (flags == 0x100u || flags == 0x200u || flags == 0x300u) code = base;
    return {code, word};
}

std::string record_lengths_line(std::size_t Lv, std::size_t Lm) {
    return "Lv: " + std::to_string(Lv) + ", Lm: " + std::to_string(Lm) + "\n";
}

}  // namespace adapters
