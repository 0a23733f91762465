#include "adapters/module_settings.h"

#include "adapters/adapter_frame.h"
#include "func/number_text.h"
#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace adapters {

double module_setting(const DataParsing& parsing, const std::string& key) {
    return setting(parsing, {key, SettingChannel::packet(), SettingTest::zero(), 0, kPacketSettings | kModuleParams});
}

double supply_frequency(const DataParsing& parsing, PrintLog& log) {
    constexpr double kBuiltIn = 50.0;
    const double setting = module_setting(parsing, kSupplySetting);
    if (setting == 0.0 || setting == kBuiltIn) return kBuiltIn;
    if (setting == 60.0) return setting;
    log.print(std::string(kSupplySetting) + " " + number_text(setting) + " is neither 50 nor 60: 50 Hz used\n");
    return kBuiltIn;
}

VibrationSettings vibration_settings(const DataParsing& parsing, PrintLog& log) {
    VibrationSettings s{};
    s.level_gate = module_setting(parsing, kLevelGateSetting);
    s.supply_hz = supply_frequency(parsing, log);
    s.bearing_method = module_setting(parsing, kBearingMethodSetting);
    s.rotor_search = module_setting(parsing, kRotorSearchSetting);
    s.shaft_min_hz = module_setting(parsing, kShaftMinSetting);
    s.shaft_max_hz = module_setting(parsing, kShaftMaxSetting);
    s.zoom_method = module_setting(parsing, kZoomMethodSetting);
    s.shaft_hz = module_setting(parsing, kShaftSetting);
    return s;
}

}  // namespace adapters
