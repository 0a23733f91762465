// The module settings an adapter hands to its numeric module as arguments:
// values of the whole packet that change how a module evaluates, found by
// the frame's settings lookup. A module given 0 uses its built-in value.
#pragma once

#include <string>

#include "modules/vibro_common/vibration_settings.h"

class DataParsing;
class PrintLog;

namespace adapters {

// The running-level gate of the vibration modules, mm/s.
inline constexpr const char* kLevelGateSetting = "level_gate";
// The mains frequency of the plant, Hz: 50 or 60.
inline constexpr const char* kSupplySetting = "supply_hz";
// How the vibration modules measure the bearing lines: 1 zoom DFT, 2
// envelope, 3 prewhitened envelope; another value or none, the option word.
inline constexpr const char* kBearingMethodSetting = "bearing_method";
// 1: the converter-fed rotor search finds the shaft from its whole family.
inline constexpr const char* kRotorSearchSetting = "rotor_search";
// The shaft-speed range of the converter-fed family search, Hz.
inline constexpr const char* kShaftMinSetting = "shaft_min_hz";
inline constexpr const char* kShaftMaxSetting = "shaft_max_hz";
// A constant shaft speed, Hz: the converter-fed family search keeps near it
// (and the remaining-life forecast takes a speed as given).
inline constexpr const char* kShaftSetting = "shaft_hz";
// The prominence at which a bearing line raises its defect code.
inline constexpr const char* kBearingProminenceSetting = "bearing_prominence";
// How the vibration and electrical modules compute their zoom-DFT grids: 2
// the chirp-z transform; 1, another value or none, the direct sum.
inline constexpr const char* kZoomMethodSetting = "zoom_method";

// A module setting of the whole packet: the packet settings first (an entry
// of any sub_1_packet), then the module parameters of the packet's type or
// of every type (type_param 0). Within a place the last entry wins; the
// module parameters are read only while the packet settings give 0 or a
// value that is not finite. 0 when neither place holds the key.
double module_setting(const DataParsing& parsing, const std::string& key);

// The mains frequency the vibration and electrical modules assume: the
// module setting "supply_hz" when it is 50 or 60, 50 when there is none; any
// other value gives 50 and the log line
// "supply_hz <value> is neither 50 nor 60: 50 Hz used\n".
double supply_frequency(const DataParsing& parsing, PrintLog& log);

// The settings a vibration adapter hands to the shared evaluation of its
// module, looked up in the order of the record (0 where the packet has none;
// the supply as supply_frequency gives it).
using VibrationSettings = vibro_common::VibrationSettings;
VibrationSettings vibration_settings(const DataParsing& parsing, PrintLog& log);

}  // namespace adapters
