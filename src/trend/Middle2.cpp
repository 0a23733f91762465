#include "trend/Middle2.h"

#include <algorithm>

#include "log/PrintLog.h"
#include "modules/median_filter/median_filter.h"
#include "numeric/core/coder_array.h"
#include "storage/result_store.h"

namespace {

// A median covers its sample and up to this many before it. The job reads
// as many more than it writes, so every written median covers its full
// history and a row's middle no longer changes once written.
constexpr int32_t kEarlierSamples = 9;
// Shorter histories are not written.
constexpr int32_t kShortestWritten = 4;

}  // namespace

Middle2::Middle2(ResultStore* db, int param_info_id, std::vector<std::string> names, PrintLog* log, int window,
                 std::map<std::string, int> visualization_ids, int status_calc)
    : db(db),
      param_info_id(param_info_id),
      log(log),
      names(std::move(names)),
      visualization_ids(std::move(visualization_ids)),
      window(window),
      status_calc(status_calc) {
    if (!this->visualization_ids.empty()) readData();
}

void Middle2::readData() {
    log->print("reading data for middle\n");
    for (const auto& name : names) {
        const int id = visualization_ids.at(name);
        StoredValues stored = db->read_recent_values(id, param_info_id, status_calc, window + kEarlierSamples);
        if (stored.values.empty()) continue;
        str_middle history;
        history.name = name;
        history.visualization_id = id;
        history.count = static_cast<int32_t>(stored.values.size());
        history.receipt_dates = std::move(stored.receipt_dates);
        history.values = std::move(stored.values);
        series.push_back(std::move(history));
    }
}

void Middle2::calculateMiddle2() {
    for (auto& history : series) {
        coder::array<double, 2> oldest_first;
        oldest_first.set_size(1, history.count);
        for (int32_t k = 0; k < history.count; ++k) oldest_first[k] = history.values[history.count - 1 - k];
        coder::array<double, 2> medians;
        median_filter(oldest_first, medians);
        history.middles.assign(medians.data(), medians.data() + medians.numel());
        std::reverse(history.middles.begin(), history.middles.end());

        if (history.count < kShortestWritten) continue;
        const int32_t written = std::min(history.count, window);
        for (int32_t j = 0; j < written; ++j)
            rows.emplace_back(history.visualization_id, history.receipt_dates[j], history.middles[j]);
    }
}

std::map<std::string, double> Middle2::write() {
    std::map<std::string, double> newest;
    if (!rows.empty()) {
        db->write_result_column(ResultColumn::middle, rows);
        log->print("write middle\n");
    }
    for (const auto& history : series) newest[history.name] = history.middles.front();
    return newest;
}
