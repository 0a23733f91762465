// Notifications named by the message settings of a visualization: each
// code of its "corridorActive" section that the message list shows is
// raised with the first of its recommendations that serves the level.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "types/notice.h"

class NotificationStore;

// The "corridorActive" section of a visualization's message settings:
// message code to recommendation ids; empty for an empty settings text.
std::map<std::string, std::vector<int>> corridor_messages(const std::string& message_settings);

// Raises every shown code of `messages` in ascending code order as an
// active notification; `after_each`, when given, runs with the code right
// after its notification, before the next code.
void raise_message_notices(NotificationStore& db, const std::map<std::string, std::vector<int>>& messages,
                           const Notice& notice, const std::function<void(const std::string&)>& after_each = {});
