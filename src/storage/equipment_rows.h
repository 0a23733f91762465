// The rows of the equipment model's readers converted into the readers'
// results, alike for the rows of a statement (pqxx::result) and for rows
// the model in memory keeps (vectors of CopiedRow, or records converted when
// they were read).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "storage/stored_values.h"
#include "types/types.h"

namespace storage {

// A flag column; a NULL flag reads as 0.
template <typename Column>
int32_t flag_of(const Column& column) {
    bool set = false;
    read_bool(column, set);
    return set ? 1 : 0;
}

// One channel row per link of a channel to a control point (or once,
// without link).
template <typename Row>
channel channel_of(const Row& row) {
    channel c;
    read_number(row["id"], c.id);
    read_number(row["control_point_id"], c.control_point_id);
    c.raw_param = read_text(row["raw_param"]);
    c.axis_order = read_text(row["axis_order"]);
    c.active = flag_of(row["active"]) == 1;  // NULL: not active
    return c;
}

// The configured columns of a visualization of `source`; the columns the
// service writes itself are read by stored_values_into.
template <typename Row>
visualization visualization_of(const Row& row, long source) {
    visualization v;
    read_number(row["id"], v.id);
    v.name_param = read_text(row["name_param"]);
    read_number(row["green"], v.green);
    read_number(row["yellow"], v.yellow);
    read_number(row["orange"], v.orange);
    read_number(row["kz"], v.kz);
    v.active = flag_of(row["active"]);
    v.middle = flag_of(row["middle"]);
    v.trend = flag_of(row["trend"]);
    read_number(row["channel_id"], v.channel_id);
    read_number(row["control_point_id"], v.control_point_id);
    read_bool(row["rul_active"], v.rul_active);
    read_number(row["type_corridor"], v.type_corridor);
    read_number(row["corridor_zero"], v.corridor_zero);
    read_bool(row["corridor_active"], v.corridor_active);
    read_number(row["type_param"], v.type_param);
    v.message_settings = read_text(row["message_settings"]);
    v.source = source;
    return v;
}

// The latest values, the time of the latest value and the stored forecast.
template <typename Row>
void stored_values_into(const Row& row, visualization& v) {
    read_number(row["latest_middle_value"], v.latest_middle_value);
    read_number(row["latest_raw_value"], v.latest_raw_value);
    v.rul_data = read_text(row["rul_data"]);
    v.value_at = read_text(row["value_at"]);
}

template <typename Row>
module_param module_param_of(const Row& row) {
    module_param p;
    p.name = read_text(row["name"]);
    read_number(row["value"], p.value);
    read_number(row["type_module"], p.type_module);
    read_number(row["type_param"], p.type_param);
    read_number(row["module_revision"], p.module_revision);
    read_number(row["type_settings"], p.type_settings);
    p.sub_1_packet = read_text(row["sub_1_packet"]);
    return p;
}

// A control point's id and significance coefficient (NULL gives 0).
template <typename Row>
std::pair<int, float> coefficient_of(const Row& row) {
    return {number_or_zero<int>(row["id"]), number_or_zero<float>(row["significance_coefficient"])};
}

template <typename Rows>
void read_aggregate_rows(const Rows& rows, int& aggregate_id, int& node_id, int& type_aggregate_id,
                         int& type_equipment_id, int& status_type, int& rul_days, std::string& trend_start,
                         std::string& name, std::string& organization_alias) {
    for (const auto& row : rows) {
        read_number(row["id"], aggregate_id);
        read_number(row["node_id"], node_id);
        read_number(row["type_aggregate_id"], type_aggregate_id);
        read_number(row["type_equipment_id"], type_equipment_id);
        read_number(row["status_type"], status_type);
        read_number(row["rul_days"], rul_days);
        trend_start = read_text(row["trend_start"]);
        name = read_text(row["name"]);
        organization_alias = read_text(row["organization_alias"]);
    }
}

template <typename Rows>
void read_bearing_rows(const Rows& rows, double& ball_diameter, int& count_balls, int& type_bearing,
                       double& inner_diameter, double& external_diameter, double& angle) {
    for (const auto& row : rows) {
        read_number(row["ball_diameter"], ball_diameter);
        read_number(row["count_balls"], count_balls);
        read_number(row["type_bearing"], type_bearing);
        read_number(row["inner_diameter"], inner_diameter);
        read_number(row["external_diameter"], external_diameter);
        read_number(row["angle"], angle);
    }
}

// The integer part of each motor column that is not NULL; false, with the
// columns before the bad one read, when a column is no number or out of
// range.
template <typename Rows>
bool read_motor_rows(const Rows& rows, int& power, int& speed, int& i, int& u, int& p2, int& class_vibro) {
    const std::pair<const char*, int*> targets[] = {
        {"power", &power}, {"speed", &speed}, {"i", &i}, {"u", &u}, {"p2", &p2}, {"class_vibro", &class_vibro}};
    try {
        for (const auto& row : rows) {
            for (const auto& [column, target] : targets) {
                const std::string text = read_text(row[column]);
                if (!text.empty()) *target = std::stoi(text);
            }
        }
    } catch (const std::logic_error&) {  // std::stoi: no number, or out of range
        return false;
    }
    return true;
}

// The module columns of a source's MODULE rows, the last row winning: the
// option word's text is returned (NULL keeps `option`).
template <typename Rows>
std::string read_module_rows(const Rows& rows, std::string option, int& type_module, int& gateway_id, int& revision,
                             int& broadcasting_period, bool& multichannel, int& module_id) {
    for (const auto& row : rows) {
        read_number(row["type_module"], type_module);
        read_number(row["broadcasting_period"], broadcasting_period);
        read_number(row["gateway_id"], gateway_id);
        if (!is_null(row["config"])) option = read_text(row["config"]);
        read_bool(row["multichannel"], multichannel);
        read_number(row["revision"], revision);
        read_number(row["id"], module_id);
    }
    return option;
}

// The aggregate, UTC offset and organization of a module's active channel
// links, the last link winning.
template <typename Rows>
void read_module_link_rows(const Rows& rows, int& aggregate_id, std::string& utc, std::string& organization_alias) {
    for (const auto& row : rows) {
        read_number(row["aggregate_id"], aggregate_id);
        utc = utc_offset(row["utc_value"]);
        organization_alias = read_text(row["alias_name"]);
    }
}

}  // namespace storage
