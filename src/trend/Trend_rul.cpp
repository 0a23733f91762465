// The remaining-life steps of a trend job: notifications of the series
// whose forecast reaches the threshold, and their stored forecast records.
#include <cmath>

#include "func/saturated.h"
#include "log/PrintLog.h"
#include "storage/result_store.h"
#include "trend/Trend.h"
#include "trend/rul_notifications.h"
#include "trend/rul_records.h"

namespace {

// "ось X, достигнет порога за 3 (дни)" for a value of the X axis; empty for
// a value of no axis.
std::string axis_message(const std::string& name, int32_t days) {
    if (name.size() < 2 || name[name.size() - 2] != '_') return {};
    const char axis = name.back();
    if (axis != 'X' && axis != 'Y' && axis != 'Z') return {};
    return std::string("ось ") + axis + ", достигнет порога за " + std::to_string(days) + " (дни)";
}

}  // namespace

void Trend::rulNotification(const Notice& of_packet, std::vector<visualization> visualizations) {
    for (const auto& s : series) {
        if (s.rul_times.empty()) continue;
        // Days to the last forecast point, rounded up.
        const float days_ahead = std::ceil(static_cast<float>(s.rul_times.back() / 86400.0));
        const int32_t days = saturated32(static_cast<int64_t>(days_ahead));
        log->print("rul: " + s.name + " : v id: " + std::to_string(s.visualization_id) + " : " + std::to_string(days) +
                   "\n");
        if (days < 1) continue;
        const visualization* shown = find_visualization(visualizations, s.visualization_id);
        const std::string settings = shown != nullptr ? shown->message_settings : std::string();
        Notice raised = of_packet;
        raised.time = s.receipt_dates.front();
        raised.additional_info = axis_message(s.name, days);
        raised.diagnostic_mode = true;
        raised.visualization_id = s.visualization_id;
        raise_rul_notifications(*notices, settings, raised);
    }
}

void Trend::rulWrite() {
    for (const auto& s : series)
        if (!s.rul_times.empty()) db->writeRulVisualization(s.visualization_id, rul_bytes(s.rul_times, s.rul_values));
}
