#include "trend/rul_notifications.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "func/saturated.h"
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

int32_t days_ahead(double seconds) {
    return saturated32(static_cast<int64_t>(std::ceil(static_cast<float>(seconds / 86400.0))));
}

std::string axis_message(const std::string& name, int32_t days) {
    if (name.size() < 2 || name[name.size() - 2] != '_') return {};
    const char axis = name.back();
    if (axis != 'X' && axis != 'Y' && axis != 'Z') return {};
    return std::string("ось ") + axis + ", достигнет порога за " + std::to_string(days) + " (дни)";
}
