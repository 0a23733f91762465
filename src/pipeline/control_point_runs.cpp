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

// Calls the adapter of the module and packet type, keeping its answer in
// `calculated`; when none fits, `calculated` keeps its value.
void dispatch(DataParsing& packet, const RunServices& services) {
    packet.run_values.clear();
    packet.notices.clear();
    if (const AdapterEntry* entry = adapter_of(packet, services.adapters))
        packet.calculated = entry->adapter(packet, services.log);
}

// The notifications the adapter asked for, in its order.
void raise_requested_notices(const DataParsing& packet, const RunServices& services) {
    for (const NoticeRequest& request : packet.notices) {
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
// module types whose adapters deliver it.
void update_aggregate_mode(const DataParsing& packet, const RunServices& services) {
    if (!packet.calculated || packet.history || packet.results.empty()) return;
    if (packet.type_mod != 1 && packet.type_mod != 9 && packet.type_mod != 10) return;
    const calc_result& first = packet.results.front();
    if (first.status_calc == 1 || first.values.count("SPEED") == 0) return;
    const auto speed = packet.values.find("SPEED");
    if (speed == packet.values.end() || std::isnan(speed->second)) return;

    const int mode = speed->second > 10.0f ? 1 : 2;
    services.statuses.writeAggregateMode(packet.aggregate.id, mode);
    services.log.print("aggregate: " + std::to_string(packet.aggregate.id) +
                       ", state: " + (mode == 1 ? "running" : "not running") + "\n");
}

}  // namespace

void run_for_control_points(DataParsing& packet, bool notify_defects, const RunServices& services) {
    if (packet.aggregate.control_points.empty()) {
        run(packet, false, services);
        return;
    }
    for (const control_point& point : packet.aggregate.control_points) {
        setControlPoint(packet, point);
        run(packet, true, services);
        if (notify_defects) control_defects(packet, services.notices);
    }
}

void setControlPoint(DataParsing& packet, control_point point) { packet.current_control_point = std::move(point); }

void run(DataParsing& packet, bool with_control_point, const RunServices& services) {
    std::string axis_text = packet.axis_order;
    if (with_control_point) {
        axis_text.clear();
        for (const auto& c : packet.channels)
            if (c.raw_param.empty()) axis_text = c.axis_order;
    }
    map_axis_letters(axis_text, packet.axis_map_1, packet.axis_map_2, packet.phase_map_1, packet.phase_map_2);

    const control_point& point = packet.current_control_point;
    packet.motor = read_motor(services.model, point.motor_id);
    packet.bearing = read_bearing(services.model, point.bearing_ids.empty() ? 0 : point.bearing_ids.front());

    packet.run_defects.clear();
    if (packet.invalid) {
        services.log.print("no data in fu_raw\n");
        return;
    }
    // A result takes its control point's first channel.
    if (with_control_point && point.channel_ids.empty()) {
        services.log.print("no channel for control point " + std::to_string(point.id) + "\n");
        return;
    }

    // The adapters add to `defects`; keep apart what this run produces so
    // that its notifications name only this control point's defects.
    std::map<int, int> packet_defects = std::move(packet.defects);
    packet.defects.clear();
    dispatch(packet, services);
    raise_requested_notices(packet, services);
    packet.run_defects = packet.defects;
    for (const auto& [code, level] : packet.run_defects) packet_defects.insert_or_assign(code, level);
    packet.defects = std::move(packet_defects);

    if (with_control_point) update_aggregate_mode(packet, services);
}

void control_defects(const DataParsing& packet, NotificationStore& notices) {
    const auto& ids = packet.current_control_point.channel_ids;
    Notice raised = notice_of(packet, ids.empty() ? 0 : ids.front(), packet.current_control_point.id);
    for (const auto& [code, level] : packet.run_defects) {
        raised.level = level + 1;
        notices.raise(message_code::defect(code), raised);
    }
}

// Entries the text does not name keep their content.
void map_axis_letters(std::string text, std::map<std::string, std::string>& axes_1,
                      std::map<std::string, std::string>& axes_2, std::map<std::string, std::string>& phases_1,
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
