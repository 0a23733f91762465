#include "trend/packet_jobs.h"

#include <cmath>
#include <tuple>

#include "func/averaging_window.h"
#include "func/number_text.h"
#include "log/PrintLog.h"
#include "trend/Middle2.h"
#include "trend/Trend.h"
#include "trend/degradation_job.h"

namespace {

// Below this rotor frequency the machine stands: no trend is evaluated.
constexpr double kLowestFrm = 0.1;

// Whether the packet's forecast values take the degradation or the life
// forecast; a method setting other than 1, 2 or 3 is logged and read as 1.
bool degradation_method(const ForecastSettings& settings, const std::map<std::string, int>& forecast_values,
                        PrintLog& log) {
    if (settings.method == 2.0 || settings.method == 3.0) return !forecast_values.empty();
    if (settings.method != 0.0 && settings.method != 1.0 && !forecast_values.empty())
        log.print("rul_method " + number_text(settings.method) + " is neither 1, 2 nor 3: 1 used\n");
    return false;
}

}  // namespace

JobValues computeMiddle(const DataParsing& packet, const PacketResults& found, ResultStore& results, PrintLog& log,
                        std::vector<visualization> visualizations, int window, int index) {
    window = clamp_averaging_window(window);
    if (window == 0 || index < 0 || static_cast<std::size_t>(index) >= found.results.size()) return {};
    const auto& named = found.results[static_cast<std::size_t>(index)].values;
    std::vector<std::string> names;
    std::map<std::string, int> ids;
    for (const auto& v : visualizations) {
        if (v.middle != 1) continue;
        const auto value = named.find(v.name_param);
        if (value == named.end() || std::isnan(value->second)) continue;
        names.push_back(v.name_param);
        ids[v.name_param] = v.id;
    }
    if (names.empty()) return {};

    const int status_calc = packet.packet.kind == 1 ? 2 : 0;
    Middle2 job(&results, packet.packet_id, names, &log, window, ids, status_calc);
    job.calculateMiddle2();
    JobValues values;
    values.middle = job.write();
    return values;
}

JobValues computeTrend(const DataParsing& packet, const PacketResults& found, ResultStore& results,
                       NotificationStore& notices, PrintLog& log, std::string trend_start, int horizon_days,
                       std::vector<visualization> visualizations, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= found.results.size()) return {};
    const int channel = visualizations.empty() ? 0 : visualizations.front().channel_id;
    const int control_point = visualizations.empty() ? 0 : visualizations.front().control_point_id;
    const auto& named = found.results[static_cast<std::size_t>(index)].values;
    std::vector<std::string> names;
    std::map<std::string, int> ids;
    std::map<std::string, int> rul_ids;
    std::vector<ForecastValue> forecast_values;
    int frm_visualization_id = 0;
    for (const auto& v : visualizations) {
        if (v.trend == 1 && named.count(v.name_param) != 0) {
            names.push_back(v.name_param);
            ids[v.name_param] = v.id;
            if (v.rul_active) {
                rul_ids[v.name_param] = v.id;
                forecast_values.push_back({v.name_param, v.id});
            }
        }
        if (v.name_param == "FRM") frm_visualization_id = v.id;
    }
    const bool degradation = degradation_method(found.forecast, rul_ids, log);
    const auto frm = found.values.find("FRM");
    const bool turning = frm != found.values.end() && static_cast<double>(frm->second) > kLowestFrm;
    const int status_calc = packet.packet.kind == 1 ? 2 : 0;
    const Notice of_packet = notice_of(packet, channel, control_point);

    JobValues values;
    if (!names.empty() && turning) {
        // With the degradation or life forecast the trend module fits its trends
        // without forecasting.
        Trend job(&results, &notices, packet.source, packet.packet_id, trend_start, horizon_days, names, &log, ids,
                  degradation ? std::map<std::string, int>{} : rul_ids, frm_visualization_id, status_calc);
        job.calculateTrend(visualizations);
        std::tie(values.trend, values.monotone) = job.write();
        job.rulNotification(of_packet, visualizations);
        job.rulWrite();
    }
    // A drive whose speed the plant gives runs whatever its rotor reading.
    if (degradation && (turning || found.forecast.speed_given))
        forecast_degradation(packet, found.forecast, results, notices, log,
                             {forecast_values, trend_start, horizon_days, frm_visualization_id, status_calc, of_packet},
                             visualizations);
    return values;
}
