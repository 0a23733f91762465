// The insert of a notification row, for the statements of notifications.cpp
// and for a statement that writes a notification along with other rows.
#pragma once

#include <string>

#include "storage/statement_parameters.h"
#include "types/notice.h"

namespace storage {

// Which earlier notifications of the same key keep a new one out.
enum class NotificationDuplicates {
    written_always,   // none
    active_last_day,  // an active one of the last day
    any_last_day,     // any of the last day
};

// Which duplicates keep out a notification of `code` and message type.
NotificationDuplicates notification_duplicates(const std::string& code, int type_message);

// The insert, its 13 parameters numbered after `offset` others (in the
// order of notification_parameters); with a form that keeps duplicates out
// it ends in a WHERE clause, which a caller may extend with AND.
std::string notification_insert(NotificationDuplicates form, int offset);

// The parameters of the insert.
Parameters notification_parameters(const std::string& code, const Notice& notice, int recommendation_id);

}  // namespace storage
