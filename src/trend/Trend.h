// One trend job: reads the history of each trend-flagged named value of a
// result together with the rotor frequency of the same packets, fits the
// trend of the current operating regime, writes the trend of every sample
// and the monotonicity of the newest one to RESULT_BASE, and turns the
// remaining-life forecasts into notifications and stored forecast records.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "types/notice.h"
#include "types/types.h"

class NotificationStore;
class ResultStore;
class PrintLog;

// The history and results of one named value, newest sample first.
struct str_trend {
    std::string name;
    int32_t visualization_id = 0;
    int32_t count = 0;
    std::vector<std::string> receipt_dates;
    std::vector<double> values;
    std::vector<double> frm_values;
    std::vector<double> trends;
    // Forecast points: seconds after the newest sample and the trend there.
    std::vector<double> rul_times;
    std::vector<double> rul_values;
};

class Trend {
public:
    // Reads the histories when `visualization_ids` is not empty.
    Trend(ResultStore* db, NotificationStore* notices, long source, int param_info_id, std::string trend_start,
          int horizon_days, std::vector<std::string> names, PrintLog* log, std::map<std::string, int> visualization_ids,
          std::map<std::string, int> rul_visualization_ids, int frm_visualization_id, int status_calc);

    void readData();
    // Nothing is calculated for five series or fewer.
    void calculateTrend(std::vector<visualization> visualizations);
    // The newest trend of each series and the monotonicity of each.
    std::pair<std::map<std::string, double>, std::map<std::string, double>> write();

    // Remaining life: notifications of the series with forecast points, and
    // their forecast records stored with the visualization.
    // `of_packet`: the source, organization, channel and control point of
    // the notifications.
    void rulNotification(const Notice& of_packet, std::vector<visualization> visualizations);
    void rulWrite();

    ResultStore* db;
    NotificationStore* notices;
    int32_t param_info_id;
    int64_t source;
    PrintLog* log;
    std::string trend_start;
    int32_t horizon_days;
    int32_t frm_visualization_id;
    std::map<std::string, int> visualization_ids;
    std::map<std::string, int> rul_visualization_ids;
    std::vector<std::string> names;
    int32_t status_calc;
    std::vector<str_trend> series;
    std::vector<result_temp> trend_rows;
    std::vector<result_temp> monotone_rows;
    std::map<std::string, double> monotones;

private:
    // The first visualization of the id, null for none.
    static const visualization* find_visualization(const std::vector<visualization>& visualizations, int id);
    // The FRM history: packet id to FRM, with the newest and oldest packet.
    std::map<int, double> read_frm(int& newest, int& oldest);
    void calculate_series(str_trend& s, const std::vector<visualization>& visualizations, double horizon);
};
