// The stored remaining-life forecast of a visualization read back by later
// packets: notifications when a forecast value passes the orange threshold.
#include <cstdint>
#include <vector>

#include "func/number_text.h"
#include "func/quoted_text.h"
#include "log/PrintLog.h"
#include "trend/packet_jobs.h"
#include "trend/rul_notifications.h"
#include "trend/rul_records.h"

namespace {

constexpr uint64_t kSecondsPerHour = 3600;

}  // namespace

void analyzeRul(const DataParsing& packet, NotificationStore& notices, PrintLog& log, visualization v) {
    if (v.rul_data.empty()) return;
    std::vector<RulRecord> records;
    if (!read_rul_records(v.rul_data, records)) {
        log.print("remaining-life data of visualization " + std::to_string(v.id) +
                  " is not hexadecimal: " + quoted_text(v.rul_data) + "\n");
        return;
    }
    if (records.empty()) return;
    int64_t smallest = records.front().offset;
    int64_t largest = records.front().offset;
    bool exceeded = false;
    for (const auto& record : records) {
        smallest = std::min(smallest, record.offset);
        largest = std::max(largest, record.offset);
        exceeded = exceeded || record.value > static_cast<double>(v.orange);
    }
    if (!exceeded) return;
    // The forecast's span in hours; the unsigned difference of two signed
    // offsets with largest >= smallest is exact.
    const uint64_t span = static_cast<uint64_t>(largest) - static_cast<uint64_t>(smallest);
    Notice raised = notice_of(packet, v.channel_id, v.control_point_id);
    raised.time = v.value_at;
    raised.additional_info = number_text(static_cast<float>(span / kSecondsPerHour));
    raised.visualization_id = v.id;
    raise_rul_notifications(notices, v.message_settings, raised);
}
