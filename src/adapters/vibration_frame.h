// What the vibration adapters share beyond the adapter frame: the settings
// of the acceleration axes, the waveforms of the packet, the limits of the
// defect rules, and the named values of the module outputs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adapters/adapter_frame.h"
#include "log/PrintLog.h"
#include "modules/vibro_common/level_gate.h"
#include "modules/vibro_common/records.h"
#include "modules/vibro_common/vibration_settings.h"
#include "numeric/common.h"
#include "types/DataBearing.h"
#include "types/DataParsing.h"
#include "types/types.h"

namespace adapters {

// A sampling frequency the modules can work with: a finite number above 0.
bool usable_fd(double fd);
// The sampling frequency of the kw870 modules: a missing (0) or non-finite
// one refuses the packet silently, a negative one with a log line.
bool kw870_fd_accepted(double fd, PrintLog& log);
// An accelerometer sensitivity the modules can work with: finite, at least 1 mV/g.
bool usable_sensitivity(double g_del);
// The rejection of a missing sampling frequency or sensitivity of `letter`.
std::string missing_sensitivity_line(const std::string& letter);

// The sensitivity "g_del" of each sub-channel letter x, y, z. The packet
// settings and then the module parameters are consulted only while the
// sensitivity of "x" is still missing, and then fill every letter they name.
std::map<std::string, double> axis_sensitivities(const DataParsing& packet);

// The line that rejects a packet whose first `rows` raw rows do not hold
// equal sample counts (or that has fewer rows): "error length arrays: "
// followed by the counts that exist, joined by " : ".
std::optional<std::string> unequal_first_rows(const std::vector<raw>& raws, std::size_t rows);

// Waveforms of one packet, each 1 x N, zero-filled before the rows are
// copied in.
struct Waveforms {
    std::vector<coder::array<double, 2>> axes;
    double n = 0.0;
};

// N is the sample count of the last acceleration row whose sub-channel is
// one of `length_letters`; waveform i takes the acceleration rows whose
// sub-channel is sub_channels[i] (a later row overwriting an earlier one).
// A waveform that no row fills (N = 0 included) or a copied row of another
// length than N rejects the packet: the line is logged and gives nothing.
std::optional<Waveforms> gather_waveforms(const DataParsing& packet, PrintLog& log, const std::string& length_letters,
                                          const std::vector<std::string>& sub_channels);

// The three waveforms of the axis map's x, y and z, once the first three
// raw rows hold equal counts; a rejection is logged and gives nothing.
std::optional<Waveforms> three_axis_waveforms(const DataParsing& packet, const ControlPointView& view, PrintLog& log);

// Bearing geometry in the order d, D, phi, n.
vibro_common::BearingGeometry bearing_geometry(const DataBearing& bearing);
// The green, yellow and orange thresholds of the last visualization `name`
// of the result's channel and control point; 2.38, 4.5 and 11.2 without one.
std::array<double, 3> vibration_limits(const std::vector<visualization>& shown, const std::string& name,
                                       const calc_result& result);

// Harmonic amplitudes "AFRM_1" to "AFRM_3" and "IMBALANCE" of one axis, each
// followed by "_" and the axis letter unless `axis` is empty.
void write_axis_lines(AdapterRun& run, const std::string& axis, const vibro_common::RotorLines& lines,
                      double imbalance);
// "FRM" from the rotor-frequency field and the bearing values: the oil-whirl
// line for bearings of type 3, the four rolling-bearing lines otherwise,
// with their prominences and the bearing defect codes they raise
// (bearing_defects.h).
void write_rotor_and_bearing(const vibro_common::VibrationSettings& settings, AdapterRun& run,
                             const vibro_common::BearingResult& bearing, int type_bearing);

// Whether the run's values hold every one of `names` and one of them is
// above 20 mm/s: the kw870 modules' sign of a faulty velocity level.
bool velocity_above_limit(const std::map<std::string, float>& values, const std::vector<std::string>& names);

// The line of a module call that the running-level gate stopped:
// "level 0.22 mm/s below the gate 0.60 mm/s: rotor lines not evaluated\n".
std::string level_gate_line(double level, double gate);
// Logs that line when the module's status word carries the gate's bit, with
// the level of the module's output table and the gate the module used: the
// setting, else the module family's built-in value.
template <int A>
void log_level_gate(PrintLog& log, uint32_t status_bits, const numeric::coder::d_table_axes<A>& table, double setting,
                    double built_in) {
    if ((status_bits & vibro_common::kBelowRunningLevel) == 0) return;
    const double gate = vibro_common::running_level_gate(setting, built_in);
    log.print(level_gate_line(vibro_common::vibration_level(table), gate));
}

// Logs "rotor frequency unknown: rotor lines not evaluated\n" when the
// module's status word says that its family search found no convincing
// shaft, and "rotor frequency from the bearing's series: rotor lines not
// evaluated\n" when it says the rotor frequency is the one a bearing series
// implies.
void log_rotor_unknown(PrintLog& log, uint32_t status_bits);

// Appends the result of a module call: the module's fault added to the
// status code, its status word as the result's.
void append_module_result(AdapterRun& run, calc_result result, uint32_t fault, uint32_t status_bits);

}  // namespace adapters
