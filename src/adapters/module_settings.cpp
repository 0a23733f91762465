#include "adapters/module_settings.h"

#include <cmath>

#include "adapters/adapter_frame.h"
#include "func/number_text.h"
#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace adapters {

namespace {

bool positive(double v) { return std::isfinite(v) && v > 0.0; }
bool above_one(double v) { return std::isfinite(v) && v > 1.0; }
bool between_zero_and_one(double v) { return v > 0.0 && v < 1.0; }
bool fifty_or_sixty(double v) { return v == 50.0 || v == 60.0; }
bool one_two_or_three(double v) { return v == 1.0 || v == 2.0 || v == 3.0; }
bool one(double v) { return v == 1.0; }

constexpr const char* kNotPositive = "is not a positive number";
constexpr const char* kNotOneTwoThree = "is neither 1, 2 nor 3";

using V = VibrationSettings;
using F = ForecastSettings;

// The order of the rows is the order of the log lines of a packet's refused
// settings.
constexpr ModuleSettingRow kTable[] = {
    {"level_gate",
     &V::level_gate,
     "mm/s",
     {positive, kNotPositive, "the built-in gate used"},
     "the running-level gate of the vibration modules; none: 0.6 mm/s, the zt410 modules 1.2 mm/s"},
    {"supply_hz",
     &V::supply_hz,
     "Hz",
     {fifty_or_sixty, "is neither 50 nor 60", "50 Hz used"},
     "the mains frequency of the plant"},
    {"bearing_method",
     &V::bearing_method,
     "",
     {one_two_or_three, kNotOneTwoThree, "the option word's method used"},
     "how the vibration modules measure the bearing lines: 1 zoom DFT, 2 envelope, 3 prewhitened envelope; none: "
     "as option bit 0x4 says"},
    {"rotor_search",
     &V::rotor_search,
     "",
     {one, "is not 1", "the strongest line used"},
     "1: the converter-fed rotor search finds the shaft from its whole family of lines; none: the strongest line"},
    {"shaft_min_hz",
     &V::shaft_min_hz,
     "Hz",
     {positive, kNotPositive, "the band's lower edge used"},
     "the lower end of the shaft-speed range of the converter-fed family search; none: the band's"},
    {"shaft_max_hz",
     &V::shaft_max_hz,
     "Hz",
     {positive, kNotPositive, "the band's upper edge used"},
     "the upper end of the shaft-speed range of the converter-fed family search; none: the band's"},
    {"zoom_method",
     &V::zoom_method,
     "",
     {one_two_or_three, kNotOneTwoThree, "the direct sums used"},
     "how the vibration and electrical modules compute their zoom-DFT grids: 1 the direct sums, 2 the chirp-z "
     "transform, 3 the chirp-z and the mixed-radix transforms; none: 1"},
    {"shaft_hz",
     &V::shaft_hz,
     "Hz",
     {positive, kNotPositive, "no constant speed"},
     "a constant shaft speed: the family search keeps within 2 % of it, and the remaining-life forecast takes a "
     "speed as given"},
    {"bearing_prominence",
     &V::bearing_prominence,
     "",
     {above_one, "is not a number above 1", "no bearing codes"},
     "the prominence at which a bearing line raises its defect code, level 2 at twice it; none: no bearing codes"},
    {"rul_method",
     &F::method,
     "",
     {},
     "the remaining-life forecast: 2 degradation, 3 life; none or 1: the trend module's cubic forecast (the trend "
     "job logs another value and takes it as 1)"},
    {"rul_typical_days",
     &F::typical_days,
     "days",
     {positive, kNotPositive, "none"},
     "the typical life of the equipment, from the plant's own history or the maker's rating"},
    {"rul_service_days",
     &F::service_days,
     "days",
     {positive, kNotPositive, "none"},
     "days the equipment had been in service at its value's first stored sample; none: it went into service then"},
    {"rul_weibull_shape",
     &F::life_shape,
     "",
     {positive, kNotPositive, "none"},
     "the life forecast's spread of the equipment's lives, the shape of their Weibull distribution; none: 1.5"},
    {"rul_quantile",
     &F::life_quantile,
     "",
     {between_zero_and_one, "is not between 0 and 1", "none"},
     "the life forecast's quantile of the remaining life that is stored; none: 0.2"},
};

}  // namespace

std::span<const ModuleSettingRow> module_settings_table() { return kTable; }

double checked_setting(const DataParsing& packet, const char* key, const SettingCheck& check, double fallback,
                       PrintLog* log) {
    const double value =
        setting(packet, {key, SettingChannel::packet(), SettingTest::zero(), 0, kPacketSettings | kModuleParams});
    if (value == 0.0) return fallback;
    if (check.accepts == nullptr || check.accepts(value)) return value;
    if (log != nullptr)
        log->print(std::string(key) + " " + number_text(value) + " " + check.refusal + ": " + check.outcome + "\n");
    return fallback;
}

VibrationSettings vibration_settings(const DataParsing& packet, PrintLog& log) {
    return read_settings<VibrationSettings>(packet, module_settings_table(), &log);
}

}  // namespace adapters
