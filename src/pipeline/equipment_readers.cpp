#include "pipeline/equipment_readers.h"

#include <algorithm>

#include "func/telemetry_text.h"
#include "log/PrintLog.h"
#include "storage/equipment_model.h"

namespace {

// Equipment of these types has no motor or bearing links.
bool has_machine_links(int32_t type_equipment_id) { return type_equipment_id != 8 && type_equipment_id != 11; }

void read_links(EquipmentModel& model, control_point& point) {
    const std::vector<int> motors = model.read_control_point_motors(point.id);
    if (!motors.empty()) point.motor_id = motors.front();
    point.bearing_ids = model.read_control_point_bearings(point.id);
}

}  // namespace

Module read_module(EquipmentModel& model, int64_t source) {
    Module m;
    m.source = source;
    model.readModule(source, m.config, m.type_module, m.gateway_id, m.revision, m.broadcasting_period, m.multichannel,
                     m.aggregate_id, m.utc, m.organization_alias, m.id);
    return m;
}

Aggregate read_aggregate(EquipmentModel& model, PrintLog& log, int64_t source, std::string date) {
    Aggregate a;
    a.source = source;
    a.date = std::move(date);
    model.readChannel(source, a.channels);
    if (a.channels.empty()) {
        log.print("no channels for module " + std::to_string(source) + "\n");
        a.no_channels = true;
        return a;
    }

    const auto linked = std::find_if(a.channels.begin(), a.channels.end(),
                                     [](const channel& c) { return c.control_point_id != 0 && c.active; });
    const int point = linked == a.channels.end() ? 0 : linked->control_point_id;
    int node_id = 0;
    model.readAggregate(point, a.id, node_id, a.type_aggregate_id, a.type_equipment_id, a.status_type, a.rul_days,
                        a.trend_start, a.name, a.organization_alias);
    if (a.id == 0) return a;

    model.readControlPoint(a.id, a.control_point_kz);
    for (const auto& c : a.channels) {
        if (!c.active) continue;
        control_point p;
        p.id = c.control_point_id;
        if (has_machine_links(a.type_equipment_id)) read_links(model, p);
        const auto listed = std::find_if(a.control_points.begin(), a.control_points.end(),
                                         [&](const control_point& q) { return q.id == c.control_point_id; });
        if (listed != a.control_points.end()) {
            listed->channel_ids.push_back(c.id);
        } else if (p.id != 0) {
            p.channel_ids = {c.id};
            a.control_points.push_back(p);
        }
    }
    return a;
}

Visualization read_visualizations(EquipmentModel& model, int64_t source) {
    Visualization v;
    v.source = source;
    model.readVisualization(source, v.visualizations);
    return v;
}

Visualization read_visualization_settings(EquipmentModel& model, int64_t source) {
    Visualization v;
    v.source = source;
    model.read_visualization_settings(source, v.visualizations);
    return v;
}

DataMotor read_motor(EquipmentModel& model, int32_t id) {
    DataMotor m;
    m.id = id;
    model.readMotor(id, m.power, m.speed, m.i, m.u, m.p2, m.class_vibro);
    m.valid = m.verify();
    return m;
}

DataBearing read_bearing(EquipmentModel& model, int32_t id) {
    DataBearing b;
    b.id = id;
    model.readBearing(id, b.ball_diameter, b.count_balls, b.type_bearing, b.inner_diameter, b.external_diameter,
                      b.angle);
    b.derive_geometry();
    b.valid = b.verify();
    return b;
}

DataParsing open_packet(EquipmentModel& model, const Module& module, param_info packet, bool history,
                        const Aggregate& aggregate, std::vector<visualization> visualizations) {
    DataParsing p;
    p.history = history;
    p.module = module;
    p.organization_alias = aggregate.organization_alias;
    p.packet = std::move(packet);
    p.packet_id = p.packet.id;
    p.aggregate = aggregate;
    p.visualizations = std::move(visualizations);
    if (!aggregate.control_points.empty()) {
        for (const auto& point : aggregate.control_points)
            for (const int id : point.channel_ids)
                for (const auto& c : aggregate.channels)
                    if (c.id == id) p.channels.push_back(c);
    } else {
        for (const auto& c : aggregate.channels) {
            if (!c.raw_param.empty()) continue;
            p.channel_id = c.id;
            p.axis_order = c.axis_order;
        }
    }
    p.receipt_date = p.packet.receipt_date;
    p.type_param = p.packet.type_param;
    p.type_mod = p.packet.type_mod;
    p.source = p.packet.source;

    p.telemetry = parse_telemetry(p.packet.tu_error, p.packet_id);
    model.readModuleParam(p.type_mod, module.revision, p.module_params);
    return p;
}
