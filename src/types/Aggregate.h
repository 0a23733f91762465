// The monitored equipment of a source for one packet: the module's
// channels, the aggregate row, the significance coefficient of each control
// point, the control points with their channels, motor and bearings, and
// the equipment status computed from its control points.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "types/types.h"

class Aggregate {
public:
    int64_t source = 0;
    bool no_channels = false;
    int32_t id = 0;  // 0 when no aggregate was found
    int32_t type_aggregate_id = 0;
    int32_t type_equipment_id = 0;  // 8 and 11 have no motor or bearing links
    int32_t status_type = 0;        // 2: notification judged on the maximum
    int32_t rul_days = 0;
    std::map<int, float> control_point_kz;
    std::string organization_alias;
    std::string trend_start;
    std::string date;  // receipt time of the packet
    std::string name;
    std::vector<channel> channels;
    std::vector<control_point> control_points;
    double status = 0.0;
    double status_max = 1.0;
};
