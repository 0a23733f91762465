// Notifications: de-duplicated inserts, closing, message list and
// recommendations.
#include <algorithm>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/equipment_snapshot.h"
#include "storage/notification_rows.h"

using storage::id_or_null;
using storage::integer;
using storage::text;
using storage::text_or_null;

namespace {

// The column equals parameter n, or both are NULL.
std::string same(const std::string& column, const std::string& parameter) {
    return "(" + column + " = " + parameter + " OR " + parameter + " IS NULL AND " + column + " IS NULL)";
}

constexpr int kClosed = 1;

using storage::NotificationDuplicates;

const storage::Statement kNotification{"notificationSave",
                                       storage::notification_insert(NotificationDuplicates::written_always, 0)};
const storage::Statement kNotificationUnlessActiveToday{
    "notificationSave_unless_active_today", storage::notification_insert(NotificationDuplicates::active_last_day, 0)};
const storage::Statement kNotificationUnlessAnyToday{
    "notificationSave_unless_any_today", storage::notification_insert(NotificationDuplicates::any_last_day, 0)};

const storage::Statement kNotificationStatus{
    "setNotificationStatus", "UPDATE NOTIFICATION SET STATUS = $2::integer WHERE MESSAGE_CODE = $1::text AND " +
                                 same("SOURCE", "$3::bigint") + " AND " + same("GATEWAY_ID", "$4::integer") +
                                 " AND TYPE_MESSAGE_ID = $5::integer AND STATUS = 0 AND " +
                                 same("ORGANIZATION_ALIAS", "$6::text") + " AND " + same("CHANNEL_ID", "$7::integer") +
                                 " AND " + same("CONTROL_POINT_ID", "$8::integer")};

const storage::Statement kMessageShown{
    "isMessageActive", "SELECT COUNT(*) FROM LIST_OF_MESSAGES WHERE CODE = $1::text AND VISIBLE = true"};
// Message type 0: any.
const storage::Statement kRecommendationEnabled{
    "isRecommendationActive",
    "SELECT COUNT(*) FROM RECOMMENDATION WHERE id = $1::integer AND ($2::integer = 0 OR type_message_id = "
    "$2::integer OR type_message_id IS NULL) AND enabled = true"};
const storage::Statement kRecommendationOfCode{
    "getRecommendationCode",
    "SELECT id FROM RECOMMENDATION WHERE message_code = $1::text AND ($2::integer = 0 OR type_message_id = "
    "$2::integer) AND enabled = true"};

}  // namespace

namespace storage {

namespace {

// Parameter n of the notification's, after `offset` others.
std::string parameter(int n, int offset, const char* type) { return "$" + std::to_string(n + offset) + "::" + type; }

// The key of a notification in the parameters of the insert: code $1,
// source $2, gateway $3, time $4, message type $6, organization alias $8,
// channel $10, control point $11, visualization $12; only the active ones
// with `active`, only those of the last day with `last_day`.
std::string same_key(bool active, bool last_day, int offset) {
    const auto p = [offset](int n, const char* type) { return parameter(n, offset, type); };
    return same("SOURCE", p(2, "bigint")) + " AND " + same("GATEWAY_ID", p(3, "integer")) + " AND " +
           same("CHANNEL_ID", p(10, "integer")) + " AND " + same("CONTROL_POINT_ID", p(11, "integer")) +
           " AND MESSAGE_CODE = " + p(1, "text") + " AND TYPE_MESSAGE_ID = " + p(6, "integer") +
           (active ? " AND STATUS = 0" : "") + " AND " + same("ORGANIZATION_ALIAS", p(8, "text")) + " AND " +
           same("VISUALIZATION_ID", p(12, "integer")) +
           (last_day ? " AND DATE_OF_CREATION >= (TO_TIMESTAMP(" + p(4, "text") +
                           ", 'yyyy-mm-dd hh24:mi:ss.ff6') - INTERVAL '01' DAY)"
                     : "");
}

}  // namespace

std::string notification_insert(NotificationDuplicates form, int offset) {
    const auto p = [offset](int n, const char* type) { return parameter(n, offset, type); };
    // ACTIVE_DAYS counts the active rows of the key before the new one.
    const std::string row =
        "INSERT INTO NOTIFICATION (ID, SOURCE, GATEWAY_ID, DATE_OF_CREATION, ADDITIONAL_INFO, TYPE_MESSAGE_ID, "
        "STATUS, ACTIVE_DAYS, ORGANIZATION_ALIAS, RECOMMENDATION_ID, CHANNEL_ID, CONTROL_POINT_ID, VISUALIZATION_ID, "
        "MESSAGE_CODE, DIAGNOSTIC_MODE) SELECT nextval('id_seq_rec'), " +
        p(2, "bigint") + ", " + p(3, "integer") + ", TO_TIMESTAMP(" + p(4, "text") +
        ", 'yyyy-mm-dd hh24:mi:ss.ff6'), " + p(5, "text") + ", " + p(6, "integer") + ", " + p(7, "integer") +
        ", (SELECT NULLIF(COUNT(*), 0) FROM NOTIFICATION WHERE " + same_key(true, false, offset) + "), " +
        p(8, "text") + ", " + p(9, "integer") + ", " + p(10, "integer") + ", " + p(11, "integer") + ", " +
        p(12, "integer") + ", " + p(1, "text") + ", " + p(13, "boolean");
    if (form == NotificationDuplicates::written_always) return row;
    return row + " WHERE NOT EXISTS (SELECT 1 FROM NOTIFICATION WHERE " +
           same_key(form == NotificationDuplicates::active_last_day, true, offset) + ")";
}

NotificationDuplicates notification_duplicates(const std::string& code, int type_message) {
    // Events of type 1, a module's data error and a module restored are
    // written every time; lasting conditions (a module lost, "1025",
    // "1061") once a day while active; other codes once a day whatever
    // their status.
    if (type_message == 1 || code == message_code::kModuleDataError || code == message_code::kModuleRestored)
        return NotificationDuplicates::written_always;
    const bool lasting = code == message_code::kModuleLost || code == "1025" || code == "1061";
    return lasting ? NotificationDuplicates::active_last_day : NotificationDuplicates::any_last_day;
}

Parameters notification_parameters(const std::string& code, const Notice& notice, int recommendation_id) {
    return {text(code),
            id_or_null(notice.source),
            id_or_null(notice.gateway),
            text(notice.time),
            text_or_null(notice.additional_info),
            integer(notice.level),
            integer(notice.status),
            text_or_null(notice.organization_alias),
            id_or_null(recommendation_id),
            id_or_null(notice.channel),
            id_or_null(notice.control_point),
            id_or_null(notice.visualization_id),
            flag(notice.diagnostic_mode)};
}

}  // namespace storage

namespace {

const storage::Statement& notification_statement(const std::string& code, int type_message) {
    switch (storage::notification_duplicates(code, type_message)) {
        case NotificationDuplicates::written_always: return kNotification;
        case NotificationDuplicates::active_last_day: return kNotificationUnlessActiveToday;
        case NotificationDuplicates::any_last_day: break;
    }
    return kNotificationUnlessAnyToday;
}

}  // namespace

void WorkPostgreSQL::raise_recommending(const std::string& code, const Notice& notice, int recommendation_id) {
    storage::StatementRunner& runner = statements();
    runner.execute(notification_statement(code, notice.level),
                   storage::notification_parameters(code, notice, recommendation_id),
                   [this, &runner, code, alias = notice.organization_alias](const storage::Outcome& written) {
                       if (written.affected_rows == 0) return;
                       log->print("write table notification, " + alias + ", error: " + code + "\n");
                       runner.notification_written(code);
                   });
}

void WorkPostgreSQL::raise(const std::string& code, const Notice& notice) {
    if (!isMessageActive(code)) return;
    raise_recommending(code, notice, getRecommendationCode(code, notice.level));
}

void WorkPostgreSQL::close(const std::string& code, const Notice& notice) {
    // An empty alias matches the notifications stored without one (as NULL).
    statements().execute(
        kNotificationStatus,
        {text(code), integer(kClosed), id_or_null(notice.source), id_or_null(notice.gateway), integer(notice.level),
         text_or_null(notice.organization_alias), id_or_null(notice.channel), id_or_null(notice.control_point)});
    log->print("set status notification, " + std::to_string(notice.source) + ", message_code: " + code + "\n");
}

bool WorkPostgreSQL::isMessageActive(std::string code) {
    if (model) return model->shown_messages.count(code) != 0;
    return storage::read_int(statements(), kMessageShown, {text(code)}) != 0;
}

bool WorkPostgreSQL::isRecommendationActive(int id, int type_message) {
    if (model) {
        return std::any_of(model->recommendations.begin(), model->recommendations.end(), [&](const auto& r) {
            return r.id == id && (type_message == 0 || !r.type_message || *r.type_message == type_message);
        });
    }
    return storage::read_int(statements(), kRecommendationEnabled, {integer(id), integer(type_message)}) != 0;
}

int WorkPostgreSQL::getRecommendationCode(std::string code, int type_message) {
    if (model) {
        // The last one of the code, as its statement reads it.
        int id = 0;
        for (const auto& r : model->recommendations)
            if (r.message_code == code && (type_message == 0 || r.type_message == type_message)) id = r.id;
        return id;
    }
    return storage::read_int(statements(), kRecommendationOfCode, {text(code), integer(type_message)});
}
