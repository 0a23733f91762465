// The remaining-life steps of a trend job: notifications of the series
// whose forecast reaches the threshold, and their stored forecast records.
#include "log/PrintLog.h"
#include "storage/result_store.h"
#include "trend/Trend.h"
#include "trend/rul_notifications.h"
#include "trend/rul_records.h"

void Trend::rulNotification(const Notice& of_packet, std::vector<visualization> visualizations) {
    for (const auto& s : series) {
        if (s.rul_times.empty()) continue;
        // Days to the last forecast point.
        const int32_t days = days_ahead(s.rul_times.back());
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
