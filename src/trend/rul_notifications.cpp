#include "trend/rul_notifications.h"

#include <cstdint>
#include <vector>

#include "func/settings_text.h"
#include "storage/notification_store.h"

namespace {

constexpr int kRulMessageType = 6;

int first_active_recommendation(NotificationStore& db, const std::vector<int32_t>& ids) {
    for (const int32_t id : ids)
        if (db.isRecommendationActive(id, kRulMessageType)) return id;
    return 0;
}

}  // namespace

void raise_rul_notifications(NotificationStore& db, const std::string& message_settings, const Notice& notice) {
    if (message_settings.empty()) return;
    // Active, of no gateway.
    ::Notice raised = notice;
    raised.status = 0;
    raised.gateway = 0;
    raised.level = kRulMessageType;
    for (const auto& [code, recommendations] : json_parse_message_settings(message_settings, "rulActive")) {
        if (!db.isMessageActive(code)) continue;
        db.raise_recommending(code, raised, first_active_recommendation(db, recommendations));
    }
}
