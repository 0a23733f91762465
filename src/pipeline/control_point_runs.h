// The runs of a measurement packet, one per control point of its equipment
// (or one without a control point): axis and phase letters, motor and
// bearing, the module adapter of the packet's module and packet type, the
// notifications the adapter asked for, the defects of the control point and
// the running state of the equipment.
#pragma once

#include <map>
#include <string>

#include "pipeline/adapter_table.h"
#include "types/DataParsing.h"

class EquipmentModel;
class NotificationStore;
class PrintLog;
class StatusStore;

// What a run reads and writes besides the packet.
struct RunServices {
    EquipmentModel& model;
    StatusStore& statuses;
    NotificationStore& notices;
    PrintLog& log;
    const AdapterTable& adapters;
};

// One run per control point of the equipment, in its order, or one run
// without a control point when it has none; with `notify_defects` each run
// for a control point is followed by its defect notifications.
void run_for_control_points(DataParsing& packet, bool notify_defects, const RunServices& services);

void setControlPoint(DataParsing& packet, control_point point);
// One run for the current control point (`with_control_point`) or for the
// module's own channel.
void run(DataParsing& packet, bool with_control_point, const RunServices& services);
// Notifications of the defects the last run found, on its control point.
void control_defects(const DataParsing& packet, NotificationStore& notices);
// Letters 0 to 2 of an axis-order text name the axes or phases of the
// first sensor, letters 3 to 5 those of the second.
void map_axis_letters(std::string text, std::map<std::string, std::string>& axes_1,
                      std::map<std::string, std::string>& axes_2, std::map<std::string, std::string>& phases_1,
                      std::map<std::string, std::string>& phases_2);
