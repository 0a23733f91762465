#include "adapters/remaining_life_settings.h"

#include "adapters/module_settings.h"

namespace adapters {

ForecastSettings forecast_settings(const DataParsing& parsing) {
    ForecastSettings s = read_settings<ForecastSettings>(parsing, module_settings_table(), nullptr);
    const VibrationSettings drive = read_settings<VibrationSettings>(parsing, module_settings_table(), nullptr);
    s.speed_given = drive.shaft_hz > 0.0 || (drive.shaft_min_hz > 0.0 && drive.shaft_min_hz <= drive.shaft_max_hz);
    return s;
}

}  // namespace adapters
