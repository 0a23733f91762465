#include "adapters/vibration_frame.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "adapters/adapter_frame.h"
#include "adapters/bearing_defects.h"
#include "func/number_text.h"
#include "log/PrintLog.h"
#include "modules/vibro_common/frame.h"

namespace adapters {

namespace {

constexpr double kLeastSensitivity = 1.0;  // mV/g; below it a sensitivity is missing
constexpr std::array<double, 3> kDefaultLimits{2.38, 4.5, 11.2};
constexpr float kVelocityLimit = 20.0f;  // mm/s

std::string count_text(std::size_t count) { return std::to_string(count); }

std::string length_line(const std::vector<std::string>& counts) {
    std::string line = "error length arrays: ";
    for (std::size_t i = 0; i < counts.size(); ++i) line += (i == 0 ? "" : " : ") + counts[i];
    return line + "\n";
}

}  // namespace

bool usable_fd(double fd) { return std::isfinite(fd) && fd > 0.0; }

bool kw870_fd_accepted(double fd, PrintLog& log) {
    if (fd < 0.0) log.print("error data: fd:" + number_text(fd) + "\n");
    return std::isfinite(fd) && fd > 0.0;
}

bool usable_sensitivity(double g_del) { return !SettingTest::below(kLeastSensitivity).missing(g_del); }

std::string missing_sensitivity_line(const std::string& letter) {
    return "no data  g_del_" + letter + "  in param_info.param_settings or param_module\n";
}

std::map<std::string, double> axis_sensitivities(const DataParsing& packet) {
    std::map<std::string, double> g_del{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}};
    const SettingTest test = SettingTest::below(kLeastSensitivity);
    // One place fills every letter it names, whatever the letter held.
    const auto take_from = [&](unsigned place) {
        for (auto& [letter, value] : g_del)
            take_setting(packet, {"g_del", SettingChannel::axis(letter), test, kAccelerationForm, place}, value);
    };
    take_from(kRawRows);
    if (test.missing(g_del["x"])) take_from(kPacketSettings);
    if (test.missing(g_del["x"])) take_from(kModuleParams);
    return g_del;
}

std::optional<std::string> unequal_first_rows(const std::vector<raw>& raws, std::size_t rows) {
    std::vector<std::string> counts;
    for (std::size_t i = 0; i < std::min(rows, raws.size()); ++i) counts.push_back(count_text(raws[i].samples.size()));
    const bool equal = std::all_of(counts.begin(), counts.end(), [&](const std::string& c) { return c == counts[0]; });
    if (counts.size() == rows && equal) return std::nullopt;
    return length_line(counts);
}

std::optional<Waveforms> gather_waveforms(const DataParsing& packet, PrintLog& log, const std::string& length_letters,
                                          const std::vector<std::string>& sub_channels) {
    const std::vector<raw>& raws = packet.raws;
    Waveforms w;
    std::size_t n = 0;
    for (const auto& row : raws)
        if (row.param_type_id == kAccelerationForm && row.sub_channel.size() == 1 &&
            length_letters.find(row.sub_channel) != std::string::npos)
            n = row.samples.size();
    w.n = static_cast<double>(n);

    for (const auto& sub_channel : sub_channels) {
        coder::array<double, 2> axis;
        axis.set_size(1, static_cast<int>(n));  // zero-filled
        std::size_t filled_by = 0;              // count of the last row copied in
        bool filled = false;
        for (const auto& row : raws) {
            if (row.param_type_id != kAccelerationForm || row.sub_channel != sub_channel) continue;
            std::copy_n(row.samples.begin(), std::min(row.samples.size(), n), axis.data());
            filled = true;
            filled_by = row.samples.size();
            if (filled_by != n) break;
        }
        if (!filled || filled_by != n || n == 0) {
            log.print(length_line({count_text(n), count_text(filled ? filled_by : 0)}));
            return std::nullopt;
        }
        w.axes.push_back(std::move(axis));
    }
    return w;
}

std::optional<Waveforms> three_axis_waveforms(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    if (const auto line = unequal_first_rows(packet.raws, 3)) {
        log.print(*line);
        return std::nullopt;
    }
    const auto& axis = view.axis_map_1;
    return gather_waveforms(packet, log, "xyz", {axis.at("x"), axis.at("y"), axis.at("z")});
}

vibro_common::BearingGeometry bearing_geometry(const DataBearing& bearing) {
    return {bearing.ball_diameter, bearing.pitch_diameter, bearing.angle_rad, static_cast<double>(bearing.count_balls)};
}

std::array<double, 3> vibration_limits(const std::vector<visualization>& shown, const std::string& name,
                                       const calc_result& result) {
    std::array<double, 3> limits = kDefaultLimits;
    for (const auto& v : shown)
        if (v.name_param == name && v.channel_id == result.channel && v.control_point_id == result.control_point)
            limits = {v.green, v.yellow, v.orange};
    return limits;
}

void write_axis_lines(AdapterRun& run, const std::string& axis, const vibro_common::RotorLines& lines,
                      double imbalance) {
    const std::string suffix = axis.empty() ? "" : "_" + axis;
    set_value(run, "AFRM_1" + suffix, static_cast<float>(lines.first));
    set_value(run, "AFRM_2" + suffix, static_cast<float>(lines.second));
    set_value(run, "AFRM_3" + suffix, static_cast<float>(lines.third));
    set_value(run, "IMBALANCE" + suffix, static_cast<float>(imbalance));
}

void write_rotor_and_bearing(const vibro_common::VibrationSettings& settings, AdapterRun& run,
                             const vibro_common::BearingResult& bearing, int type_bearing) {
    set_value(run, "FRM", static_cast<float>(run.out.frm));
    if (type_bearing == kOilWhirlBearing) {
        set_value(run, "OIL_WHIRL_INSTABILITY", static_cast<float>(bearing.oil_whirl));
        return;
    }
    set_value(run, "BEARING_OUTER_RING", static_cast<float>(bearing.outer_ring));
    set_value(run, "BEARING_INNER_RING", static_cast<float>(bearing.inner_ring));
    set_value(run, "BSF", static_cast<float>(bearing.bsf));
    set_value(run, "FTF", static_cast<float>(bearing.ftf));
    write_bearing_findings(settings, run, bearing);
}

bool velocity_above_limit(const std::map<std::string, float>& values, const std::vector<std::string>& names) {
    bool above = false;
    for (const auto& name : names) {
        const auto found = values.find(name);
        if (found == values.end()) return false;
        above = above || found->second > kVelocityLimit;
    }
    return above;
}

std::string level_gate_line(double level, double gate) {
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << std::fixed << std::setprecision(2) << "level " << level << " mm/s below the gate " << gate
         << " mm/s: rotor lines not evaluated\n";
    return line.str();
}

void log_rotor_unknown(PrintLog& log, uint32_t status_bits) {
    if ((status_bits & vibro_common::kRotorFrequencyUnknown) != 0) {
        log.print("rotor frequency unknown: rotor lines not evaluated\n");
    }
    if ((status_bits & vibro_common::kRotorFrequencyFromSeries) != 0) {
        log.print("rotor frequency from the bearing's series: rotor lines not evaluated\n");
    }
}

void append_module_result(AdapterRun& run, calc_result result, uint32_t fault, uint32_t status_bits) {
    result.status_calc += fault;
    result.status_vector = status_bits;
    append_result(run, std::move(result));
}

}  // namespace adapters
