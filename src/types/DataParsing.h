// One packet as read: its PARAM_INFO row, its module, equipment and
// settings, its raw rows and their decoding, and the visualizations of its
// source. Built by the packet reader and the raw-row decoding; the adapter
// runs read it and return what they found (types/adapter_output.h), which
// the pipeline folds into the packet's results (types/packet_results.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "types/Aggregate.h"
#include "types/Module.h"
#include "types/types.h"

class DataParsing {
public:
    bool history = false;  // reprocessing: no notifications, no status writes
    Module module;         // the module that sent the packet
    std::string organization_alias;
    int64_t source = 0;
    std::string receipt_date;
    int32_t type_param = 0;  // packet type; 0 is telemetry
    int32_t type_mod = 0;
    param_info packet;
    int32_t channel_id = 0;  // equipment without control points: the module's own channel
    std::string axis_order;  // ... and its axis order
    std::vector<raw> raws;
    std::vector<module_param> module_params;
    std::map<std::string, int32_t> telemetry;
    bool invalid = false;  // raw data missing or malformed
    int32_t packet_id = 0;
    Aggregate aggregate;            // the monitored equipment of the source
    std::vector<channel> channels;  // channels of the equipment's control points
    std::vector<visualization> visualizations;
};
