// Notifications named by the message settings of a visualization: each
// code of its "corridorActive" section that the message list shows is
// raised with the first of its recommendations that serves the level.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class NotificationStore;

// The "corridorActive" section of a visualization's message settings:
// message code to recommendation ids; empty for an empty settings text.
std::map<std::string, std::vector<int>> corridorMessages(const std::string& message_settings);

// What the raised notifications carry besides their code and recommendation.
struct MessageNotice {
    int64_t source = 0;
    std::string time;
    std::string additional_info;
    int level = 0;  // message type: 2 orange, 3 red
    std::string organization_alias;
    int channel = 0;
    int control_point = 0;
    bool diagnostic_mode = false;
    int visualization_id = 0;
};

// Raises every shown code of `messages` in ascending code order as an
// active notification; `after_each`, when given, runs with the code right
// after its notification, before the next code.
void raiseMessageNotices(NotificationStore& db, const std::map<std::string, std::vector<int>>& messages,
                         const MessageNotice& notice,
                         const std::function<void(const std::string&)>& after_each = {});
