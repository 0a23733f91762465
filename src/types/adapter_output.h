// What one adapter run returns: whether it calculated, the results it
// appended with their named values, every named value it gave (later
// writes winning), the defects it found with their levels, the
// notifications it asks for and the rotor frequency its module found. The
// pipeline folds it into the packet's results; nothing else writes them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "types/forecast_settings.h"
#include "types/types.h"

// What an adapter asks to be notified, raised by the pipeline right after
// the adapter's run, in the order asked: a temperature sensor's fault
// (notification "28" and hardware status bit 1 of the module) on a
// result's channel and control point, or the check of a visualization's
// stored remaining-life forecast.
struct NoticeRequest {
    enum class Kind { sensor_fault, stored_forecast };
    Kind kind = Kind::sensor_fault;
    int32_t channel = 0;
    int32_t control_point = 0;
    visualization forecast;  // the visualization of a stored_forecast request
};

struct AdapterOutput {
    bool calculated = false;
    std::vector<calc_result> results;     // each with its named values
    std::map<std::string, float> values;  // every named value of the run
    std::map<int, int> defects;           // defect code to level
    std::vector<NoticeRequest> notices;   // in the order asked
    double frm = 0.0;                     // rotor frequency, Hz; 0 where no module found one
    // The defect words of the numeric module as it gave them: ten codes,
    // then the level of each. What the adapter keeps of them is `defects`.
    std::array<uint32_t, 20> module_defect_words{};
    // The forecast settings of the packet, read with each result appended.
    ForecastSettings forecast;
};
