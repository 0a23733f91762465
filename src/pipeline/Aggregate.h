// The monitored equipment of a source for one packet: the module's
// channels, the aggregate row, the significance coefficient of each control
// point, and the control points with their channels, motor and bearings.
// Also computes and writes the equipment status from the stored statuses of
// its control points.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "types.h"

class DataBase;
class DataCache;
class PrintLog;

class Aggregate {
public:
    Aggregate(DataBase* db, long source, PrintLog* log, std::string date, DataCache* cache);

    void readAggregate();
    // Mean and maximum of status x KZ over the control points; raises "30"
    // for an orange or red equipment. Call at most once per object.
    void calculateStatus();
    void writeStatus();

    DataBase* db = nullptr;
    int64_t source = 0;
    PrintLog* log = nullptr;
    DataCache* cache = nullptr;  // kept for the callers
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

private:
    void readLinks(control_point& point);
};
