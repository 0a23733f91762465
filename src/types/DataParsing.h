// One packet on its way through the service: its PARAM_INFO row, its
// module, equipment and settings, its raw rows and their decoding, the
// named values, results, defects and statuses the module adapters produce,
// and the notifications they ask for. A plain record: the stages of the
// pipeline, the module adapters, the supervision and the stored-value jobs
// read and fill it; none of them keeps a pointer into it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "types/Aggregate.h"
#include "types/DataBearing.h"
#include "types/DataMotor.h"
#include "types/Module.h"
#include "types/forecast_settings.h"
#include "types/types.h"

// What an adapter asks to be notified, raised by the pipeline right after
// the adapter's run, in the order asked: a temperature sensor's fault
// (notification "28" and hardware status bit 1 of the module) on a
// result's channel and control point, or the check of a visualization's
// stored remaining-life forecast.
struct NoticeRequest {
    enum class Kind { sensor_fault, stored_forecast };
    Kind kind = Kind::sensor_fault;
    int32_t channel = 0;
    int32_t control_point = 0;
    visualization forecast;  // the visualization of a stored_forecast request
};

class DataParsing {
public:
    bool history = false;  // reprocessing: no notifications, no status writes
    Module module;         // the module that sent the packet
    std::string organization_alias;
    int64_t source = 0;
    bool calculated = false;  // what the adapter run last returned
    std::string receipt_date;
    int32_t type_param = 0;  // packet type; 0 is telemetry
    int32_t type_mod = 0;
    param_info packet;
    int32_t channel_id = 0;  // equipment without control points: the module's own channel
    std::string axis_order;  // ... and its axis order
    std::vector<raw> raws;
    std::vector<module_param> module_params;
    // Ten defect codes followed by the level of each.
    std::array<uint32_t, 20> defect_table{};
    double frm = 0.0;            // rotor frequency
    std::map<int, int> defects;  // defect code to level, for the whole packet
    std::map<std::string, int32_t> telemetry;
    std::map<std::string, std::string> axis_map_1{{"x", "x"}, {"y", "y"}, {"z", "z"}};
    std::map<std::string, std::string> axis_map_2{{"x", "x"}, {"y", "y"}, {"z", "z"}};
    std::map<std::string, std::string> phase_map_1{{"a", "a"}, {"b", "b"}, {"c", "c"}};
    std::map<std::string, std::string> phase_map_2{{"a", "a"}, {"b", "b"}, {"c", "c"}};
    bool invalid = false;  // raw data missing or malformed
    int32_t packet_id = 0;
    // Named values of the whole packet: every adapter call of every control
    // point adds to them, later writes winning.
    std::map<std::string, float> values;
    // Named values of the current adapter call (of the current entry for the
    // series adapters): what its result carries.
    std::map<std::string, float> run_values;
    std::vector<calc_result> results;
    Aggregate aggregate;            // the monitored equipment of the source
    std::vector<channel> channels;  // channels of the equipment's control points
    control_point current_control_point;
    DataMotor motor;      // of the current control point
    DataBearing bearing;  // of the current control point (its first bearing)
    std::vector<visualization> visualizations;
    // Defects the last run added or changed: notified for that run's control
    // point only.
    std::map<int, int> run_defects;
    std::vector<NoticeRequest> notices;  // asked for by the last run
    ForecastSettings forecast;           // read with the results, for the trend job
};
