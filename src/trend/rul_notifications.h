// Notifications of a remaining-life forecast: one per active code of the
// section "rulActive" of a visualization's message settings.
#pragma once

#include <cstdint>
#include <string>

#include "types/notice.h"

class NotificationStore;

// For each code of the section in ascending order that the message list
// shows: a notification (type 6, status 0) with the code's first active
// recommendation; the notice's level is not read. Settings without the section raise nothing.
void raise_rul_notifications(NotificationStore& db, const std::string& message_settings, const Notice& notice);

// The days to a forecast point `seconds` after the newest sample, rounded
// up (in single precision, as they are shown).
int32_t days_ahead(double seconds);

// "ось X, достигнет порога за 3 (дни)" for a value of the X axis (a name
// ending in "_X", "_Y" or "_Z"); empty for a value of no axis.
std::string axis_message(const std::string& name, int32_t days);
