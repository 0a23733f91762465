// The runs of a measurement packet, one per control point of its equipment
// (or one without a control point): the control-point view (axis and phase
// letters, motor and bearing), the module adapter of the packet's module
// and packet type, the notifications the adapter asked for, the defects of
// the control point and the running state of the equipment. A packet of a
// module type without an adapter is logged and leaves no result. What each
// adapter returns is folded here, and only here, into the packet's results.
#pragma once

#include <map>
#include <string>

#include "pipeline/adapter_table.h"
#include "types/DataParsing.h"
#include "types/adapter_output.h"
#include "types/control_point_view.h"
#include "types/packet_results.h"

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
    const ModuleTypes& types;
};

// One run per control point of the equipment, in its order, or one run
// without a control point when it has none; with `notify_defects` each run
// for a control point is followed by its defect notifications.
PacketResults run_for_control_points(const DataParsing& packet, bool notify_defects, const RunServices& services);

// The view of `point` (the default control point for the run without one).
// Its letter maps start from `previous`'s: letters that the axis order does
// not name keep what an earlier control point of the packet gave them.
ControlPointView view_of(const DataParsing& packet, control_point point, bool with_control_point, EquipmentModel& model,
                         const ControlPointView& previous = {});
// One run for a view: the adapter's output folded into `found`; returns
// the defects this run found, for its control point's notifications.
std::map<int, int> run(const DataParsing& packet, const ControlPointView& view, PacketResults& found,
                       const RunServices& services);
// Adds an adapter's output to the packet's results: its results appended,
// its named values and defects written over the packet's, its answer kept,
// and the forecast settings it read with its results.
void fold(const AdapterOutput& output, PacketResults& found);
// Notifications of the defects a run found, on its control point.
void control_defects(const DataParsing& packet, const ControlPointView& view, const std::map<int, int>& run_defects,
                     NotificationStore& notices);
// Letters 0 to 2 of an axis-order text name the axes or phases of the
// first sensor, letters 3 to 5 those of the second.
void map_axis_letters(std::string text, LetterMap& axes_1, LetterMap& axes_2, LetterMap& phases_1, LetterMap& phases_2);
