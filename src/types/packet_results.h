// What the adapter runs of a packet found, folded run by run in control
// point order by the pipeline: the results, the named values of the whole
// packet and its defects (later writes winning), whether the last adapter
// that ran calculated, and the forecast settings read with the results. The result writing, the stored-value jobs
// and the statuses read it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "types/forecast_settings.h"
#include "types/types.h"

struct PacketResults {
    std::vector<calc_result> results;
    std::map<std::string, float> values;
    std::map<int, int> defects;  // defect code to level
    // What the last adapter run returned; a control point that no adapter
    // serves leaves it as it was.
    bool calculated = false;
    // How the remaining life of the values is forecast: the module settings
    // the last adapter that appended a result read with it.
    ForecastSettings forecast;
};
