// Notifications of a remaining-life forecast: one per active code of the
// section "rulActive" of a visualization's message settings.
#pragma once

#include <string>

class NotificationStore;

struct rul_notice {
    long source = 0;
    std::string date;
    std::string text;  // additional text
    std::string organization_alias;
    int channel = 0;
    int control_point = 0;
    bool diagnostic_mode = false;
    int visualization_id = 0;
};

// For each code of the section in ascending order that the message list
// shows: a notification (type 6, status 0) with the code's first active
// recommendation. Settings without the section raise nothing.
void raise_rul_notifications(NotificationStore& db, const std::string& message_settings, const rul_notice& notice);
