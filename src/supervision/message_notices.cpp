#include "supervision/message_notices.h"

#include "func/settings_text.h"
#include "storage/notification_store.h"

std::map<std::string, std::vector<int>> corridor_messages(const std::string& message_settings) {
    if (message_settings.empty()) return {};
    return json_parse_message_settings(message_settings, "corridorActive");
}

void raise_message_notices(NotificationStore& db, const std::map<std::string, std::vector<int>>& messages,
                           const Notice& notice, const std::function<void(const std::string&)>& after_each) {
    for (const auto& [code, recommendations] : messages) {
        if (!db.isMessageActive(code)) continue;
        int recommendation = 0;
        for (int id : recommendations) {
            if (db.isRecommendationActive(id, notice.level)) {
                recommendation = id;
                break;
            }
        }
        db.raise_recommending(code, notice, recommendation);
        if (after_each) after_each(code);
    }
}
