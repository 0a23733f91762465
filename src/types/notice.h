// What a raised notification carries besides its code and recommendation,
// filled from the packet that raises it in this one place. For every id and
// the source 0 means none; for the texts, the empty text.
#pragma once

#include <cstdint>
#include <string>

#include "types/DataParsing.h"

struct Notice {
    int64_t source = 0;
    int32_t gateway = 0;
    std::string time;  // of the notification's creation
    int status = 0;    // 0 active, 1 informational or closed
    int level = 0;     // message type
    std::string additional_info;
    std::string organization_alias;
    int32_t channel = 0;
    int32_t control_point = 0;
    bool diagnostic_mode = false;
    int32_t visualization_id = 0;
};

// A notice of the packet's source and organization at its receipt time, on
// a channel and control point.
Notice notice_of(const DataParsing& packet, int32_t channel, int32_t control_point);
