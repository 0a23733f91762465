// Notifications of a remaining-life forecast: one per active code of the
// section "rulActive" of a visualization's message settings.
#pragma once

#include <string>

#include "types/notice.h"

class NotificationStore;

// For each code of the section in ascending order that the message list
// shows: a notification (type 6, status 0) with the code's first active
// recommendation; the notice's level is not read. Settings without the section raise nothing.
void raise_rul_notifications(NotificationStore& db, const std::string& message_settings, const Notice& notice);
