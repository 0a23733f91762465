// Notifications: de-duplicated inserts, closing, message list and
// recommendations.
#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

using storage::id_condition;
using storage::id_or_null;

namespace {

// Which earlier notifications of the same key count against a new one.
enum class Duplicates { active_last_day, any_last_day, active_ever };

}  // namespace

void WorkPostgreSQL::notificationSave(std::string code, long source, std::string date, int status, int gateway_id,
                                      std::string additional_info, int type_message, std::string organization_alias,
                                      int recommendation_id, int channel_id, int control_point_id, bool diagnostic_mode,
                                      int visualization_id) {
    const std::string quoted_code = quoted(code);
    const std::string alias = organization_alias.empty() ? "" : "'" + quoted(organization_alias) + "'";
    const std::string time = timestamp(date);
    // The rows of the same key, of which `form` counts against a new one.
    const auto same_key = [&](Duplicates form) {
        const bool active = form != Duplicates::any_last_day;
        const bool last_day = form != Duplicates::active_ever;
        return "SOURCE " + id_condition(source) + " AND GATEWAY_ID " + id_condition(gateway_id) + " AND CHANNEL_ID " +
               id_condition(channel_id) + " AND CONTROL_POINT_ID " + id_condition(control_point_id) +
               " AND MESSAGE_CODE = '" + quoted_code + "' AND TYPE_MESSAGE_ID = " + std::to_string(type_message) +
               (active ? " AND STATUS = 0" : "") + " AND ORGANIZATION_ALIAS " +
               (alias.empty() ? "IS NULL" : "= " + alias) + " AND VISUALIZATION_ID " + id_condition(visualization_id) +
               (last_day ? " AND DATE_OF_CREATION >= (" + time + " - INTERVAL '01' DAY)" : "");
    };

    // Events of type 1, "26" and "8" are written every time; lasting
    // conditions "1", "1025", "1061" once a day while active; other codes
    // once a day whatever their status. ACTIVE_DAYS counts the active rows
    // of the key before the new one.
    std::string unless_duplicate;
    if (type_message != 1 && code != "26" && code != "8") {
        const bool lasting = code == "1" || code == "1025" || code == "1061";
        unless_duplicate = " WHERE NOT EXISTS (SELECT 1 FROM NOTIFICATION WHERE " +
                           same_key(lasting ? Duplicates::active_last_day : Duplicates::any_last_day) + ")";
    }
    const pqxx::result written =
        query("INSERT INTO NOTIFICATION (ID, SOURCE, GATEWAY_ID, DATE_OF_CREATION, ADDITIONAL_INFO, "
              "TYPE_MESSAGE_ID, STATUS, ACTIVE_DAYS, ORGANIZATION_ALIAS, RECOMMENDATION_ID, CHANNEL_ID, "
              "CONTROL_POINT_ID, VISUALIZATION_ID, MESSAGE_CODE, DIAGNOSTIC_MODE) SELECT nextval('id_seq_rec'), " +
              id_or_null(source) + ", " + id_or_null(gateway_id) + ", " + time + ", " +
              (additional_info.empty() ? "NULL" : "'" + quoted(additional_info) + "'") + ", " +
              std::to_string(type_message) + ", " + std::to_string(status) +
              ", (SELECT NULLIF(COUNT(*), 0) FROM NOTIFICATION WHERE " + same_key(Duplicates::active_ever) + "), " +
              (alias.empty() ? "NULL" : alias) + ", " + id_or_null(recommendation_id) + ", " + id_or_null(channel_id) +
              ", " + id_or_null(control_point_id) + ", " + id_or_null(visualization_id) + ", '" + quoted_code + "', " +
              storage::bool_text(diagnostic_mode) + unless_duplicate);
    if (written.affected_rows() == 0) return;
    log->print("write table notification, " + organization_alias + ", error: " + code + "\n");
    notification_written(code);
}

void WorkPostgreSQL::notificationSystemSave(std::string code, long source, std::string date, int status, int gateway_id,
                                            std::string additional_info, int type_message,
                                            std::string organization_alias, int channel_id, int control_point_id) {
    if (!isMessageActive(code)) return;
    const int recommendation_id = getRecommendationCode(code, type_message);
    notificationSave(code, source, date, status, gateway_id, additional_info, type_message, organization_alias,
                     recommendation_id, channel_id, control_point_id, false, 0);
}

void WorkPostgreSQL::setNotificationStatus(std::string code, long source, std::string, int status, int gateway_id,
                                           int type_message, std::string organization_alias, int channel_id,
                                           int control_point_id) {
    // An empty alias matches the notifications stored without one (as NULL).
    const std::string alias = organization_alias.empty()
                                  ? " AND ORGANIZATION_ALIAS IS NULL"
                                  : " AND ORGANIZATION_ALIAS = '" + quoted(organization_alias) + "'";
    execute("UPDATE NOTIFICATION SET STATUS = " + std::to_string(status) + " WHERE MESSAGE_CODE = '" + quoted(code) +
            "' AND SOURCE " + id_condition(source) + " AND GATEWAY_ID " + id_condition(gateway_id) +
            " AND TYPE_MESSAGE_ID = " + std::to_string(type_message) + " AND STATUS = 0" + alias + " AND CHANNEL_ID " +
            id_condition(channel_id) + " AND CONTROL_POINT_ID " + id_condition(control_point_id));
    log->print("set status notification, " + std::to_string(source) + ", message_code: " + code + "\n");
}

bool WorkPostgreSQL::isMessageActive(std::string code) {
    return read_int("SELECT COUNT(*) FROM LIST_OF_MESSAGES WHERE CODE = '" + quoted(code) + "' AND VISIBLE=true") != 0;
}

bool WorkPostgreSQL::isRecommendationActive(int id, int type_message) {
    const std::string type =
        type_message == 0 ? ""
                          : " AND (type_message_id = " + std::to_string(type_message) + " OR type_message_id IS NULL)";
    return read_int("SELECT COUNT(*) FROM RECOMMENDATION WHERE id = " + std::to_string(id) + type +
                    " AND enabled=true") != 0;
}

int WorkPostgreSQL::getRecommendationCode(std::string code, int type_message) {
    const std::string type = type_message == 0 ? "'" : "' AND type_message_id = " + std::to_string(type_message);
    return read_int("SELECT id FROM RECOMMENDATION WHERE message_code ='" + quoted(code) + type + " AND enabled=true");
}
