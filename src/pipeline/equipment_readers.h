// The equipment a packet is evaluated against, read from the equipment
// model into plain records, and the packet record opened with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "types/Aggregate.h"
#include "types/DataBearing.h"
#include "types/DataMotor.h"
#include "types/DataParsing.h"
#include "types/Module.h"
#include "types/Visualization.h"

class EquipmentModel;
class PrintLog;

// The module that sent packets of `source`; a missing row keeps the defaults.
Module read_module(EquipmentModel& model, int64_t source);
// The equipment of `source` for a packet received at `date`: its channels,
// the aggregate of its first active control-point link with the
// significance coefficients, and the control points with their channels,
// motor and bearings. A module without channels is logged and marked.
Aggregate read_aggregate(EquipmentModel& model, PrintLog& log, int64_t source, std::string date);
// The VISUALIZATION rows of a source.
Visualization read_visualizations(EquipmentModel& model, int64_t source);
// The same with their configured columns alone: no latest values, their
// time or stored forecast.
Visualization read_visualization_settings(EquipmentModel& model, int64_t source);
// A motor and a bearing by id (0: none, the defaults), judged by verify().
DataMotor read_motor(EquipmentModel& model, int32_t id);
DataBearing read_bearing(EquipmentModel& model, int32_t id);

// The packet record of `packet`, sent by `module` to `aggregate`: the
// channels of the equipment, the telemetry of the packet's text and the
// module parameters of its type and the module's revision. A telemetry
// field that is no number raises the conversion's error.
DataParsing open_packet(EquipmentModel& model, const Module& module, param_info packet, bool history,
                        const Aggregate& aggregate, std::vector<visualization> visualizations);
