#include "trend/Trend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "func/quoted_text.h"
#include "log/PrintLog.h"
#include "modules/detrend_filter_group_mon_rul/detrend_filter_group_mon_rul.h"
#include "numeric/core/coder_array.h"
#include "storage/result_store.h"
#include "trend/trend_inputs.h"

namespace {

namespace module = detrend_filter_group_mon_rul_ns;

constexpr int kFrmRowsRead = 1000;
// Fewer series than this are not evaluated at all.
constexpr std::size_t kFewestSeries = 6;
// Trends of shorter series are returned but not written.
constexpr int32_t kShortestWritten = 4;
constexpr std::uint32_t kForecastOption = 0x1;

coder::array<double, 1> oldest_first(const std::vector<double>& newest_first) {
    coder::array<double, 1> column;
    const auto n = static_cast<int32_t>(newest_first.size());
    column.set_size(n);
    for (int32_t k = 0; k < n; ++k) column[k] = newest_first[static_cast<std::size_t>(n - 1 - k)];
    return column;
}

}  // namespace

const visualization* Trend::find_visualization(const std::vector<visualization>& visualizations, int id) {
    const auto found =
        std::find_if(visualizations.begin(), visualizations.end(), [id](const visualization& v) { return v.id == id; });
    return found == visualizations.end() ? nullptr : &*found;
}

Trend::Trend(ResultStore* db, NotificationStore* notices, long source, int param_info_id, std::string trend_start,
             int horizon_days, std::vector<std::string> names, PrintLog* log,
             std::map<std::string, int> visualization_ids, std::map<std::string, int> rul_visualization_ids,
             int frm_visualization_id, int status_calc)
    : db(db),
      notices(notices),
      param_info_id(param_info_id),
      source(source),
      log(log),
      trend_start(std::move(trend_start)),
      horizon_days(horizon_days),
      frm_visualization_id(frm_visualization_id),
      visualization_ids(std::move(visualization_ids)),
      rul_visualization_ids(std::move(rul_visualization_ids)),
      names(std::move(names)),
      status_calc(status_calc) {
    if (!this->visualization_ids.empty()) readData();
}

std::map<int, double> Trend::read_frm(int& newest, int& oldest) {
    const std::optional<std::string> since = trend_start_date(trend_start, *log);
    log->print("reading data for trend, trend_start: " + since.value_or("") + "\n");
    const StoredValues stored =
        db->read_recent_rotor_frequencies(frm_visualization_id, param_info_id, since, status_calc, kFrmRowsRead);
    const std::vector<int32_t>& packet_ids = stored.param_info_ids;
    const std::vector<double>& frm = stored.values;
    std::map<int, double> by_packet;
    for (std::size_t i = 0; i < packet_ids.size() && i < frm.size(); ++i) by_packet[packet_ids[i]] = frm[i];
    newest = packet_ids.empty() ? 0 : packet_ids.front();
    oldest = packet_ids.empty() ? 0 : packet_ids.back();
    return by_packet;
}

void Trend::readData() {
    int newest = 0;
    int oldest = 0;
    const std::map<int, double> frm = read_frm(newest, oldest);
    for (const auto& name : names) {
        const int id = visualization_ids.at(name);
        const StoredValues stored = db->read_values_between(id, oldest, newest);
        const std::vector<int32_t>& packet_ids = stored.param_info_ids;
        const std::vector<std::string>& dates = stored.receipt_dates;
        const std::vector<double>& values = stored.values;
        str_trend history;
        history.name = name;
        history.visualization_id = id;
        for (std::size_t i = 0; i < packet_ids.size(); ++i) {
            const auto packet_frm = frm.find(packet_ids[i]);
            if (packet_frm == frm.end()) continue;
            history.receipt_dates.push_back(dates[i]);
            history.values.push_back(values[i]);
            history.frm_values.push_back(packet_frm->second);
        }
        if (history.values.empty()) continue;
        if (history.values.size() > static_cast<std::size_t>(module::kMaxSamples)) {
            log->print("trend of " + quoted_text(name) + ": " + std::to_string(history.values.size()) +
                       " samples, only the newest " + std::to_string(module::kMaxSamples) + " are evaluated\n");
            history.receipt_dates.resize(module::kMaxSamples);
            history.values.resize(module::kMaxSamples);
            history.frm_values.resize(module::kMaxSamples);
        }
        history.count = static_cast<int32_t>(history.values.size());
        series.push_back(std::move(history));
    }
}

void Trend::calculateTrend(std::vector<visualization> visualizations) {
    log->print("calculation trend\n");
    if (series.size() < kFewestSeries) return;
    if (horizon_days == 0) horizon_days = kDefaultHorizonDays;
    const double horizon = horizon_seconds(horizon_days, *log);
    for (auto& s : series) calculate_series(s, visualizations, horizon);
}

void Trend::calculate_series(str_trend& s, const std::vector<visualization>& visualizations, double horizon) {
    const int32_t n = s.count;
    const std::string& oldest = s.receipt_dates.back();
    coder::array<double, 1> t;
    t.set_size(n);
    for (int32_t k = 0; k < n; ++k)
        t[k] = static_cast<double>(seconds_between(oldest, s.receipt_dates[static_cast<std::size_t>(n - 1 - k)]));
    double limits[3] = {0.0, 0.0, 0.0};
    if (const visualization* v = find_visualization(visualizations, s.visualization_id)) {
        limits[0] = v->green;
        limits[1] = v->yellow;
        limits[2] = v->orange;
    }
    const std::uint32_t options = rul_visualization_ids.count(s.name) != 0 ? kForecastOption : 0;

    coder::array<double, 2> trend;
    double monotone = 0.0;
    int32_t monotone_size[2] = {0, 0};
    double rul_days = 0.0;
    module::struct0_T forecast;
    int32_t first_selected = 0;
    module::detrend_filter_group_mon_rul(oldest_first(s.values), oldest_first(s.frm_values), t, horizon, limits,
                                         options, trend, &monotone, monotone_size, &rul_days, &forecast,
                                         &first_selected);

    // Forecast times count from the first selected sample: moved to count
    // from the newest one.
    if (forecast.time.size(1) > 1 && first_selected >= 1) {
        const double span = t[n - 1] - t[first_selected - 1];
        for (int32_t j = 0; span > 0.0 && j < forecast.time.size(1); ++j) {
            if (std::isnan(forecast.time[j]) || std::isnan(forecast.value[j])) continue;
            s.rul_times.push_back(forecast.time[j] - span);
            s.rul_values.push_back(forecast.value[j]);
        }
    }

    monotone_rows.emplace_back(s.visualization_id, s.receipt_dates.front(), monotone);
    monotones[s.name] = monotone;

    s.trends.assign(trend.data(), trend.data() + trend.numel());
    std::reverse(s.trends.begin(), s.trends.end());
    if (n < kShortestWritten) return;
    for (int32_t j = 0; j < n; ++j)
        trend_rows.emplace_back(s.visualization_id, s.receipt_dates[static_cast<std::size_t>(j)],
                                s.trends[static_cast<std::size_t>(j)]);
}

std::pair<std::map<std::string, double>, std::map<std::string, double>> Trend::write() {
    std::map<std::string, double> newest;
    if (series.empty()) return {};
    if (!trend_rows.empty()) {
        db->write_result_column(ResultColumn::trend, trend_rows);
        log->print("write trend\n");
    }
    for (const auto& s : series)
        if (!s.trends.empty()) newest[s.name] = s.trends.front();
    db->write_result_column(ResultColumn::monotone, monotone_rows);
    return {newest, monotones};
}
