// The degradation forecast (module setting rul_method 2) or the life
// forecast (rul_method 3) of the forecast values of a packet's result: for
// each value its stored history, the forecast of its remaining life, the
// forecast stored in the place of the visualization's earlier one or
// withdrawn, and its notifications.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "types/DataParsing.h"
#include "types/forecast_settings.h"
#include "types/notice.h"

class NotificationStore;
class PrintLog;
class ResultStore;

// A named value of the result whose visualization asks for a forecast.
struct ForecastValue {
    std::string name;
    int32_t visualization_id = 0;
};

struct DegradationInputs {
    std::vector<ForecastValue> values;  // in visualization order
    std::string trend_start;            // the aggregate's; empty: the whole history
    int32_t horizon_days = 0;           // 0: 28
    int32_t frm_visualization_id = 0;   // of "FRM"; 0: none
    int32_t status_calc = 0;            // of the rows read
    Notice of_packet;                   // source, organization, channel and control point of notifications
};

// Each value's history since the trend start: where the plant gives the
// drive's speed (packet.forecast.speed_given), every sample, whatever its
// rotor reading; otherwise the samples of the current operating regime as
// the trend module chooses it by the rotor frequency. What is stored:
// - a degradation forecast: three records, the early end of its band, the
//   crossing of the alarm level (the visualization's orange threshold) and
//   the late end, each with the indicator the model gives there;
// - a forecast by the typical life: one record, the end of the typical
//   life with the alarm level;
// - a life forecast: three records, the early end of its band, the
//   forecast with the alarm level and the late end (values as
//   module::LifeForecast gives them), logged with the part that made it
//   (prior, blend or fit);
// - no forecast: the stored forecast withdrawn (NULL).
// Record times count seconds after the newest sample. A forecast of at
// least one day ahead (rounded up) raises the visualization's "rulActive"
// notifications.
void forecast_degradation(const DataParsing& packet, const ForecastSettings& settings, ResultStore& results,
                          NotificationStore& notices, PrintLog& log, const DegradationInputs& inputs,
                          const std::vector<visualization>& visualizations);
