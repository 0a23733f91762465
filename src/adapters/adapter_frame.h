// What every module adapter shares: the output under way, the result frame,
// the status base, the option word, the defects copy, the
// calibration-settings lookup and the guarded numeric-module call. The
// adapters themselves are free functions of the packet as read and the
// control-point view that return what they found, one file per family in
// this folder, found through adapter_table.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "types/DataParsing.h"
#include "types/adapter_output.h"
#include "types/control_point_view.h"
#include "types/module_type.h"
#include "types/types.h"

class PrintLog;

// The output of one adapter run while it is built: the named values of the
// result under way beside everything the run returns.
struct AdapterRun {
    explicit AdapterRun(const DataParsing& packet) : packet(packet) {}

    const DataParsing& packet;
    AdapterOutput out;
    // Named values of the result under way (of the current entry for the
    // series adapters): what the next appended result carries.
    std::map<std::string, float> result_values;

    // The output, saying whether the adapter calculated.
    AdapterOutput finish(bool calculated);
};

// Whether `v` is an active visualization of `name` on the result's channel
// and control point; whether any of `shown` is.
bool shows(const visualization& v, const std::string& name, const calc_result& result);
bool any_shows(const std::vector<visualization>& shown, const std::string& name, const calc_result& result);

// The status base of the module type's row (module_registry.h) for a
// packet of kind 1, else 0.
uint32_t status_base(int type_mod, int kind);

// The word handed to the numeric modules: the module's option word, with the
// oil-whirl flag for bearings of type 3.
uint32_t option_word(uint32_t config, int type_bearing);
// Statistics-only mode: the option word as read is exactly 0x80000000.
bool statistics_only(uint32_t config);

// Each defect code among words 0 to 9 with its level (word 10 + i); a later
// equal code overwrites the level.
void copy_defects(const std::array<uint32_t, 20>& defect_status, std::map<int, int>& defects);

// Status word of a temperature sensor fault that the adapter has notified.
inline constexpr uint32_t kSensorFaultWord = 0x20000000u;

// Bearings of this type are measured by the oil-whirl line.
inline constexpr int kOilWhirlBearing = 3;

namespace adapters {

// Forms of the raw rows (PARAM_TYPE_ID) the adapters read.
inline constexpr int kMagnetForm = 1;
inline constexpr int kAccelerationForm = 2;
inline constexpr int kPressureForm = 3;
inline constexpr int kTemperatureForm = 4;
inline constexpr int kVoltageForm = 5;
inline constexpr int kCurrentForm = 6;
inline constexpr int kHumidityForm = 13;
inline constexpr int kValveForm = 14;

// The reading a temperature sensor sends when it is missing or broken.
inline constexpr double kNoSensor = -32767.0;

}  // namespace adapters

// Where a calibration or module setting may come from, consulted in this
// order. A place that holds no value reads 0, so a value of exactly 0 never
// replaces what an earlier place gave (see take_setting).
enum SettingPlace : unsigned {
    kRawRows = 1u,         // settings of the raw rows that carry the channel
    kPacketSettings = 2u,  // PARAM_SETTINGS
    kModuleParams = 4u,    // MODULE_PARAM
    kEveryPlace = 7u,
};

// What one setting belongs to: one axis (its sub-channel letter), a named
// channel such as "magnet", or the whole packet.
struct SettingChannel {
    enum class Kind { axis, name, packet };
    Kind kind = Kind::packet;
    std::string text;

    static SettingChannel axis(std::string letter) { return {Kind::axis, std::move(letter)}; }
    static SettingChannel named(std::string name) { return {Kind::name, std::move(name)}; }
    static SettingChannel packet() { return {Kind::packet, ""}; }

    // Whether a `sub_1_packet` text names this channel: an axis by its last
    // character, a named channel by the whole text; an empty text names no
    // channel. Settings of the whole packet take any text.
    bool named_by(const std::string& sub_1_packet) const;
};

// When a setting still counts as missing: below a floor, or exactly 0. A
// value that is not finite always counts as missing.
struct SettingTest {
    double floor = 0.0;
    bool zero_only = false;

    static SettingTest below(double floor) { return {floor, false}; }
    static SettingTest zero() { return {0.0, true}; }
    bool missing(double value) const;
};

struct SettingQuery {
    std::string key;
    SettingChannel channel;
    SettingTest test;
    int raw_form = 0;  // form of the raw rows that carry the channel; 0 any
    unsigned places = kEveryPlace;
};

// The packet data a setting is looked up in.
struct SettingSources {
    const std::vector<raw>& raws;
    const std::vector<param_setting>& settings;
    const std::vector<module_param>& module_params;
    int type_param = 0;  // packet type, for the module parameters of the whole packet
};

// The setting from the first place that gives a value not missing; a later
// place is consulted only while the value is missing. Within one place the
// last matching entry wins; a key that no place holds reads 0, and so does
// a setting stored as 0: the two cannot be told apart.
double lookup_setting(const SettingQuery& query, const SettingSources& sources);

// Runs a numeric module call and the mapping of its outputs under one
// handler: logs "calculation" before the call and "\n" after it. An
// exception of either is logged with the module entry's name and the packet
// id; the result is then false.
bool guarded_module_call(PrintLog& log, const std::string& entry, int32_t packet_id, const std::function<void()>& call,
                         const std::function<void()>& map_outputs);

// A result of this packet and control point with no values yet: the
// control point's first channel while the packet has channels, else the
// module's own channel without control point (no adapter runs for a control
// point without channels).
calc_result new_result(const DataParsing& packet, const ControlPointView& view, uint32_t status_calc);
// A named value of the run and of the result under way.
void set_value(AdapterRun& run, const std::string& name, float value);
// Named values written into the result under way directly (by the table
// readers) become the run's too.
void share_result_values(AdapterRun& run);
// The result with the named values of the result under way appended; the
// packet's forecast settings read for the trend job.
void append_result(AdapterRun& run, calc_result result);
// A temperature sensor fault of the named reading: NaN, the fault's status
// code and word, and its notification asked for unless reprocessing (and,
// when `needs_channels`, only while the packet has channels).
void temperature_fault(const DataParsing& packet, AdapterRun& run, calc_result& result, const std::string& name,
                       uint32_t base, bool needs_channels);
// Asks for the check of a visualization's stored remaining-life forecast.
void request_forecast_check(AdapterRun& run, const visualization& shown);
// A calibration setting of the packet, and that setting replacing `value`
// where the query's places hold one. The lookup reads 0 where no place holds
// the key, so take_setting never lets a later place's 0 (a setting stored as
// 0 included) replace a value an earlier place gave.
double setting(const DataParsing& packet, const SettingQuery& query);
void take_setting(const DataParsing& packet, const SettingQuery& query, double& value);

namespace adapters {

// Each row of a parameter packet that carries a named value gives it; the
// battery level is a percentage. `rename` names the other values.
void store_parameter_rows(const DataParsing& packet, AdapterRun& run, PrintLog& log,
                          const std::function<std::string(const std::string&)>& rename = {});

}  // namespace adapters
