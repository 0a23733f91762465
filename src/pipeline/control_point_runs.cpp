#include "pipeline/control_point_runs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "log/PrintLog.h"
#include "pipeline/equipment_readers.h"
#include "storage/notification_store.h"
#include "storage/status_store.h"
#include "trend/packet_jobs.h"

namespace {

// The notifications the adapter asked for, in its order.
void raise_requested_notices(const DataParsing& packet, const AdapterOutput& output, const RunServices& services) {
    for (const NoticeRequest& request : output.notices) {
        if (request.kind == NoticeRequest::Kind::stored_forecast) {
            analyzeRul(packet, services.notices, services.log, request.forecast);
            continue;
        }
        Notice raised = notice_of(packet, request.channel, request.control_point);
        raised.status = 1;
        raised.level = 2;
        services.notices.raise(message_code::kTemperatureSensorFault, raised);
        services.statuses.setHardwareStatusModule(packet.source, 1);
    }
}

// Records whether the equipment runs, from the named value "SPEED" of the
// module types whose rows say they deliver it.
void update_aggregate_mode(const DataParsing& packet, const PacketResults& found, const RunServices& services) {
    if (!found.calculated || packet.history || found.results.empty()) return;
    const ModuleType* type = module_type(services.types, packet.type_mod);
    if (type == nullptr || !type->delivers_running_mode) return;
    const calc_result& first = found.results.front();
    if (first.status_calc == 1 || first.values.count("SPEED") == 0) return;
    const auto speed = found.values.find("SPEED");
    if (speed == found.values.end() || std::isnan(speed->second)) return;

    const int mode = speed->second > 10.0f ? 1 : 2;
    services.statuses.writeAggregateMode(packet.aggregate.id, mode);
    services.log.print("aggregate: " + std::to_string(packet.aggregate.id) +
                       ", state: " + (mode == 1 ? "running" : "not running") + "\n");
}

}  // namespace

PacketResults run_for_control_points(const DataParsing& packet, bool notify_defects, const RunServices& services) {
    PacketResults found;
    if (!has_adapter(services.types, packet.type_mod))
        services.log.print("module type " + std::to_string(packet.type_mod) + " has no adapter: packet " +
                           std::to_string(packet.packet_id) + " is not calculated\n");
    if (packet.aggregate.control_points.empty()) {
        run(packet, view_of(packet, control_point{}, false, services.model), found, services);
        return found;
    }
    ControlPointView view;
    for (const control_point& point : packet.aggregate.control_points) {
        view = view_of(packet, point, true, services.model, view);
        const std::map<int, int> run_defects = run(packet, view, found, services);
        if (notify_defects) control_defects(packet, view, run_defects, services.notices);
    }
    return found;
}

ControlPointView view_of(const DataParsing& packet, control_point point, bool with_control_point, EquipmentModel& model,
                         const ControlPointView& previous) {
    ControlPointView view;
    std::string axis_text = packet.axis_order;
    if (with_control_point) {
        axis_text.clear();
        for (const auto& c : packet.channels)
            if (c.raw_param.empty()) axis_text = c.axis_order;
    }
    view.axis_map_1 = previous.axis_map_1;
    view.axis_map_2 = previous.axis_map_2;
    view.phase_map_1 = previous.phase_map_1;
    view.phase_map_2 = previous.phase_map_2;
    map_axis_letters(axis_text, view.axis_map_1, view.axis_map_2, view.phase_map_1, view.phase_map_2);
    view.motor = read_motor(model, point.motor_id);
    view.bearing = read_bearing(model, point.bearing_ids.empty() ? 0 : point.bearing_ids.front());
    view.point = std::move(point);
    view.with_control_point = with_control_point;
    view.visualizations = packet.visualizations;
    return view;
}

std::map<int, int> run(const DataParsing& packet, const ControlPointView& view, PacketResults& found,
                       const RunServices& services) {
    if (packet.invalid) {
        services.log.print("no data in fu_raw\n");
        return {};
    }
    // A result takes its control point's first channel.
    if (view.with_control_point && view.point.channel_ids.empty()) {
        services.log.print("no channel for control point " + std::to_string(view.point.id) + "\n");
        return {};
    }
    // Where no adapter serves the packet, the packet's results stay as they
    // are, `calculated` included.
    AdapterOutput output;
    if (const AdapterEntry* entry = adapter_of(packet, view, services.types)) {
        output = entry->adapter(packet, view, services.log);
        raise_requested_notices(packet, output, services);
        fold(output, found);
    }
    if (view.with_control_point) update_aggregate_mode(packet, found, services);
    return output.defects;
}

void fold(const AdapterOutput& output, PacketResults& found) {
    found.results.insert(found.results.end(), output.results.begin(), output.results.end());
    for (const auto& [name, value] : output.values) found.values.insert_or_assign(name, value);
    for (const auto& [code, level] : output.defects) found.defects.insert_or_assign(code, level);
    found.calculated = output.calculated;
    if (!output.results.empty()) found.forecast = output.forecast;
}

void control_defects(const DataParsing& packet, const ControlPointView& view, const std::map<int, int>& run_defects,
                     NotificationStore& notices) {
    const auto& ids = view.point.channel_ids;
    Notice raised = notice_of(packet, ids.empty() ? 0 : ids.front(), view.point.id);
    for (const auto& [code, level] : run_defects) {
        raised.level = level + 1;
        notices.raise(message_code::defect(code), raised);
    }
}

// Entries the text does not name keep their content.
void map_axis_letters(std::string text, LetterMap& axes_1, LetterMap& axes_2, LetterMap& phases_1,
                      LetterMap& phases_2) {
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
