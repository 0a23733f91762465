#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "func/number_text.h"
#include "log/PrintLog.h"
#include "storage/notification_store.h"
#include "storage/status_store.h"
#include "supervision/Status.h"
#include "supervision/control_point_status.h"
#include "supervision/message_notices.h"

namespace {

// Message type of the notification of a colour: orange 2, red 3, else none.
int notice_level(int colour) {
    if (colour == 3) return 2;
    if (colour == 4) return 3;
    return 0;
}

}  // namespace

void computeStatus(const DataParsing& packet, const std::vector<calc_result>& results, StatusStore& statuses,
                   NotificationStore& notices, PrintLog& log, std::vector<visualization> visualizations) {
    std::map<int, std::size_t> last_result;  // control point to its last result
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i].control_point != 0) last_result[results[i].control_point] = i;
    }
    for (const auto& [point, index] : last_result) {
        const calc_result& r = results[index];
        if (r.status_calc != 0) continue;
        Status status(&statuses, packet.source, packet.packet_id, r.channel, r.control_point, packet.history);
        std::vector<visualization> own;
        for (const visualization& v : visualizations) {
            if (v.channel_id == r.channel && v.control_point_id == r.control_point) own.push_back(v);
        }
        status.readData(own);
        status.calculateStatus();
        if (status.valid) {
            std::string text = number_text(status.status);
            std::replace(text.begin(), text.end(), ',', '.');
            if (!packet.history) {
                statuses.writeStatusControlPoint(status.status, status.status_max, point, packet.receipt_date);
            }
            log.print("write status element: " + text + "\n");
        }
        for (const result_param& p : r.params) {
            const auto entry = status.data.find(p.name_param);
            if (entry == status.data.end()) continue;
            const Status::data_status& d = entry->second;
            const auto messages = corridor_messages(d.message_settings);
            const int level = notice_level(d.status);
            if (level == 0 || packet.history || messages.empty()) continue;
            Notice raised = notice_of(packet, r.channel, r.control_point);
            raised.level = level;
            raised.diagnostic_mode = r.has_raw_data;
            raised.visualization_id = d.visualization_id;
            raise_message_notices(notices, messages, raised);
        }
    }
}
