// One run of the packet for a control point: axis and phase letters, motor
// and bearing, the module adapter of the packet's module and packet type,
// and the running state of the equipment.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "adapters/adapter_frame.h"
#include "pipeline/Aggregate.h"
#include "storage/DataBase.h"
#include "pipeline/DataBearing.h"
#include "pipeline/DataMotor.h"
#include "pipeline/DataParsing.h"
#include "pipeline/Module.h"
#include "PrintLog.h"

void DataParsing::setControlPoint(control_point point) {
    current_control_point = std::move(point);
}

void DataParsing::run(bool with_control_point) {
    std::string axis_text = axis_order;
    if (with_control_point) {
        axis_text.clear();
        for (const auto& c : channels)
            if (c.raw_param.empty()) axis_text = c.axis_order;
    }
    map_axis_letters(axis_text, axis_map_1, axis_map_2, phase_map_1, phase_map_2);

    DataMotor motor(db, current_control_point.motor_id);
    const auto& bearings = current_control_point.bearing_ids;
    DataBearing bearing(db, bearings.empty() ? 0 : bearings.front());

    run_defects.clear();
    if (invalid) {
        logger->print("no data in fu_raw\n");
        return;
    }
    // A result takes its control point's first channel.
    if (with_control_point && current_control_point.channel_ids.empty()) {
        logger->print("no channel for control point " + std::to_string(current_control_point.id) + "\n");
        return;
    }

    // The adapters add to `defects`; keep apart what this run produces so
    // that its notifications name only this control point's defects.
    std::map<int, int> packet_defects = std::move(defects);
    defects.clear();
    dispatch(&motor, &bearing);
    run_defects = defects;
    for (const auto& [code, level] : run_defects) packet_defects.insert_or_assign(code, level);
    defects = std::move(packet_defects);

    if (with_control_point) updateAggregateMode();
}

// Entries the text does not name keep their content.
void DataParsing::map_axis_letters(std::string text, std::map<std::string, std::string>& axes_1,
                                   std::map<std::string, std::string>& axes_2,
                                   std::map<std::string, std::string>& phases_1,
                                   std::map<std::string, std::string>& phases_2) {
    static constexpr const char* axes[] = {"x", "y", "z"};
    static constexpr const char* phases[] = {"a", "b", "c"};
    const std::size_t used = std::min<std::size_t>(text.size(), 6);
    for (std::size_t position = 0; position < used; ++position) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[position])));
        const std::string value(1, letter);
        const std::size_t slot = position % 3;
        if (letter >= 'x' && letter <= 'z')
            (position < 3 ? axes_1 : axes_2)[axes[slot]] = value;
        else if (letter >= 'a' && letter <= 'c')
            (position < 3 ? phases_1 : phases_2)[phases[slot]] = value;
    }
}

// Whether a channel of the current control point carries one of the rows.
bool DataParsing::channelNamesRawRow() const {
    for (const auto& c : channels) {
        if (c.control_point_id != current_control_point.id) continue;
        for (const auto& row : raws)
            if (c.raw_param.find(row.sub_channel) != std::string::npos) return true;
    }
    return false;
}

// Calls the adapter of the module and packet type, keeping its answer in
// `calculated`; when none fits, `calculated` keeps its value.
void DataParsing::dispatch(DataMotor* motor, DataBearing* bearing) {
    const bool names_raw_row = module->multichannel && channelNamesRawRow();
    run_values.clear();
    switch (select_adapter(type_mod, type_param, module->multichannel, names_raw_row)) {
        case Adapter::none: return;
        case Adapter::module1: calculated = computeModule1(motor, bearing); return;
        case Adapter::module2: calculated = computeModule2(); return;
        case Adapter::module3: calculated = computeModule3(motor, bearing); return;
        case Adapter::module5: calculated = computeModule5(motor, bearing); return;
        case Adapter::module6: calculated = computeModule6(motor, bearing); return;
        case Adapter::module6_single: calculated = computeModule6_single(motor, bearing); return;
        case Adapter::module7: calculated = computeModule7(motor, bearing); return;
        case Adapter::module8: calculated = computeModule8(); return;
        case Adapter::module10: calculated = computeModule10(motor, bearing); return;
        case Adapter::module11: calculated = computeModule11(); return;
        case Adapter::module101: calculated = computeModule101(motor, bearing); return;
        case Adapter::module102: calculated = computeModule102(motor, bearing); return;
        case Adapter::module103: calculated = computeModule103(); return;
        case Adapter::module104: calculated = computeModule104(); return;
        case Adapter::module105: calculated = computeModule105(); return;
        case Adapter::module106: calculated = computeModule106(); return;
    }
}

// Records whether the equipment runs, from the named value "SPEED" of the
// module types whose adapters deliver it.
void DataParsing::updateAggregateMode() {
    if (!calculated || history || results.empty()) return;
    if (type_mod != 1 && type_mod != 9 && type_mod != 10) return;
    const calc_result& first = results.front();
    if (first.status_calc == 1 || first.values.count("SPEED") == 0) return;
    const auto speed = values.find("SPEED");
    if (speed == values.end() || std::isnan(speed->second)) return;

    const int mode = speed->second > 10.0f ? 1 : 2;
    db->writeAggregateMode(aggregate->id, mode);
    logger->print("aggregate: " + std::to_string(aggregate->id) + ", state: " +
                  (mode == 1 ? "running" : "not running") + "\n");
}
