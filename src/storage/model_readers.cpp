// Readers of the equipment model a packet is evaluated against.
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

using storage::read_bool;
using storage::read_number;
using storage::read_text;

void WorkPostgreSQL::readVisualization(long source, std::vector<visualization>& visualizations) {
    const pqxx::result rows =
        read("SELECT VISUALIZATION.ID, VISUALIZATION.NAME_PARAM, VISUALIZATION.GREEN, "
             "VISUALIZATION.YELLOW, VISUALIZATION.ORANGE, VISUALIZATION.KZ, VISUALIZATION.ACTIVE, "
             "VISUALIZATION.MIDDLE, VISUALIZATION.TREND, CHANNEL_ID, CONTROL_POINT_ID, "
             "LATEST_MIDDLE_VALUE, LATEST_RAW_VALUE, RUL_ACTIVE, op.TYPE_CORRIDOR, "
             "VISUALIZATION.CORRIDOR_ZERO, VISUALIZATION.CORRIDOR_ACTIVE, VISUALIZATION.TYPE_PARAM, "
             "VISUALIZATION.MESSAGE_SETTINGS, VISUALIZATION.RUL_DATA, VISUALIZATION.VALUE_AT FROM "
             "VISUALIZATION JOIN observed_param op on visualization.name_param = op.name WHERE SOURCE = " +
             std::to_string(source));
    // A NULL flag reads as 0.
    const auto flag = [](const pqxx::field& column) { return !column.is_null() && column.as<bool>() ? 1 : 0; };
    for (const auto& row : rows) {
        visualization v;
        read_number(row[0], v.id);
        v.name_param = read_text(row[1]);
        read_number(row[2], v.green);
        read_number(row[3], v.yellow);
        read_number(row[4], v.orange);
        read_number(row[5], v.kz);
        v.active = flag(row[6]);
        v.middle = flag(row[7]);
        v.trend = flag(row[8]);
        read_number(row[9], v.channel_id);
        read_number(row[10], v.control_point_id);
        read_number(row[11], v.latest_middle_value);
        read_number(row[12], v.latest_raw_value);
        read_bool(row[13], v.rul_active);
        read_number(row[14], v.type_corridor);
        read_number(row[15], v.corridor_zero);
        read_bool(row[16], v.corridor_active);
        read_number(row[17], v.type_param);
        v.message_settings = read_text(row[18]);
        v.rul_data = read_text(row[19]);
        v.value_at = read_text(row[20]);
        v.source = source;
        visualizations.push_back(std::move(v));
    }
}

void WorkPostgreSQL::readMotor(int id, int& power, int& speed, int& i, int& u, int& p2, int& class_vibro) {
    const pqxx::result rows =
        read("SELECT POWER, SPEED, I, U, P2, CLASS_VIBRO FROM MOTOR WHERE ID=" + std::to_string(id));
    int* const targets[] = {&power, &speed, &i, &u, &p2, &class_vibro};
    try {
        for (const auto& row : rows) {
            for (int k = 0; k < 6; ++k) {
                const std::string text = read_text(row[k]);
                if (!text.empty()) *targets[k] = std::stoi(text);
            }
        }
    } catch (const std::logic_error&) {  // std::stoi: no number, or out of range
        log->print("Invalid data in the table MOTOR\n");
    }
}

void WorkPostgreSQL::readBearing(int id, double& ball_diameter, int& count_balls, int& type_bearing,
                                 double& inner_diameter, double& external_diameter, double& angle) {
    const pqxx::result rows =
        read("SELECT BALL_DIAMETER, COUNT_BALLS, TYPE_BEARING, INNER_DIAMETER, EXTERNAL_DIAMETER, "
             "ANGLE FROM BEARING WHERE ID=" +
             std::to_string(id));
    for (const auto& row : rows) {
        read_number(row[0], ball_diameter);
        read_number(row[1], count_balls);
        read_number(row[2], type_bearing);
        read_number(row[3], inner_diameter);
        read_number(row[4], external_diameter);
        read_number(row[5], angle);
    }
}

void WorkPostgreSQL::readChannel(long source, std::vector<channel>& channels) {
    const pqxx::result rows =
        read("SELECT CHANNEL.ID, CHANNEL_CONTOL_POINT.CONTROL_POINT_ID, RAW_PARAM, AXIS_ORDER, "
             "CHANNEL_CONTOL_POINT.ACTIVE FROM CHANNEL LEFT JOIN CHANNEL_CONTOL_POINT ON CHANNEL.ID = "
             "CHANNEL_CONTOL_POINT.CHANNEL_ID WHERE SOURCE = " +
             std::to_string(source));
    for (const auto& row : rows) {
        channel c;
        read_number(row[0], c.id);
        read_number(row[1], c.control_point_id);
        c.raw_param = read_text(row[2]);
        c.axis_order = read_text(row[3]);
        c.active = !row[4].is_null() && row[4].as<bool>();
        channels.push_back(std::move(c));
    }
}

void WorkPostgreSQL::readControlPoint(int aggregate_id, std::map<int, float>& coefficients) {
    const pqxx::result rows = read("SELECT id, significance_coefficient FROM CONTROL_POINT WHERE aggregate_id = " +
                                   std::to_string(aggregate_id));
    for (const auto& row : rows) {
        // An id already in the map keeps its coefficient.
        coefficients.emplace(storage::number_or_zero<int>(row[0]), storage::number_or_zero<float>(row[1]));
    }
}

void WorkPostgreSQL::readModuleParam(int type_module, int revision, std::vector<module_param>& params) {
    const pqxx::result rows = read("SELECT name, value, type_module, type_param, module_revision, type_settings, "
                                   "sub_1_packet FROM MODULE_PARAM WHERE TYPE_MODULE = " +
                                   std::to_string(type_module) + " AND MODULE_REVISION = " + std::to_string(revision));
    for (const auto& row : rows) {
        module_param p;
        p.name = read_text(row[0]);
        read_number(row[1], p.value);
        read_number(row[2], p.type_module);
        read_number(row[3], p.type_param);
        read_number(row[4], p.module_revision);
        read_number(row[5], p.type_settings);
        p.sub_1_packet = read_text(row[6]);
        params.push_back(std::move(p));
    }
}

void WorkPostgreSQL::readAggregate(int control_point_id, int& aggregate_id, int& node_id, int& type_aggregate_id,
                                   int& type_equipment_id, int& status_type, int& rul_days, std::string& trend_start,
                                   std::string& name, std::string& organization_alias) {
    const pqxx::result rows = read("SELECT aggregate.id, node_id, type_aggregate_id, type_equipment_id, status_type, "
                                   "rul_days, trend_start, aggregate.name, organization_alias FROM aggregate JOIN "
                                   "observed_node on2 ON aggregate.node_id = on2.id WHERE aggregate.id = (SELECT "
                                   "aggregate_id FROM control_point WHERE id = " +
                                   std::to_string(control_point_id) + ")");
    for (const auto& row : rows) {
        read_number(row[0], aggregate_id);
        read_number(row[1], node_id);
        read_number(row[2], type_aggregate_id);
        read_number(row[3], type_equipment_id);
        read_number(row[4], status_type);
        read_number(row[5], rul_days);
        trend_start = read_text(row[6]);
        name = read_text(row[7]);
        organization_alias = read_text(row[8]);
    }
}

void WorkPostgreSQL::readStatusElement(int control_point_id, float& status) {
    const pqxx::result rows = read("SELECT status FROM control_point WHERE id = " + std::to_string(control_point_id));
    for (const auto& row : rows) read_number(row[0], status);
}

std::vector<std::pair<int, int>> WorkPostgreSQL::read_module_links(long source) {
    std::vector<std::vector<int>> rows;
    getValue("SELECT channel_id, control_point_id FROM module JOIN channel c on module.source = "
             "c.source JOIN channel_contol_point ccp on c.id = ccp.channel_id JOIN control_point cp on "
             "ccp.control_point_id = cp.id WHERE c.source = " +
                 std::to_string(source) + " and ccp.active",
             rows);
    std::vector<std::pair<int, int>> links;
    for (const auto& row : rows)
        if (row.size() == 2) links.emplace_back(row[0], row[1]);
    return links;
}

int WorkPostgreSQL::read_aggregate_of_module(long source) {
    return getValueInt("SELECT control_point.aggregate_id FROM module INNER JOIN channel ON module.source = "
                       "channel.source INNER JOIN channel_contol_point ON channel.id = "
                       "channel_contol_point.channel_id INNER JOIN control_point ON "
                       "channel_contol_point.control_point_id = control_point.id WHERE module.source = " +
                       std::to_string(source));
}

namespace {

// The first column of each row, one id per row.
std::vector<int> first_ids(const std::vector<std::vector<int>>& rows) {
    std::vector<int> ids;
    for (const auto& row : rows)
        if (!row.empty()) ids.push_back(row.front());
    return ids;
}

}  // namespace

std::vector<int> WorkPostgreSQL::read_control_point_motors(int control_point_id) {
    std::vector<std::vector<int>> rows;
    getValue("SELECT motor_id FROM control_point_motor WHERE control_point_id = " + std::to_string(control_point_id),
             rows);
    return first_ids(rows);
}

std::vector<int> WorkPostgreSQL::read_control_point_bearings(int control_point_id) {
    std::vector<std::vector<int>> rows;
    getValue(
        "SELECT bearing_id FROM control_point_bearing WHERE control_point_id = " + std::to_string(control_point_id),
        rows);
    return first_ids(rows);
}
