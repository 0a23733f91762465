// Readers of the equipment model a packet is evaluated against.
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/equipment_rows.h"
#include "storage/equipment_snapshot.h"

using storage::EquipmentSnapshot;
using storage::integer;
using storage::number_or_zero;

namespace {

const std::string kVisualizationSettingsColumns =
    "SELECT VISUALIZATION.ID, VISUALIZATION.NAME_PARAM, VISUALIZATION.GREEN, VISUALIZATION.YELLOW, "
    "VISUALIZATION.ORANGE, VISUALIZATION.KZ, VISUALIZATION.ACTIVE, VISUALIZATION.MIDDLE, VISUALIZATION.TREND, "
    "CHANNEL_ID, CONTROL_POINT_ID, RUL_ACTIVE, op.TYPE_CORRIDOR, VISUALIZATION.CORRIDOR_ZERO, "
    "VISUALIZATION.CORRIDOR_ACTIVE, VISUALIZATION.TYPE_PARAM, VISUALIZATION.MESSAGE_SETTINGS";
const storage::Statement kVisualizations{
    "readVisualization",
    kVisualizationSettingsColumns +
        ", LATEST_MIDDLE_VALUE, LATEST_RAW_VALUE, VISUALIZATION.RUL_DATA, VISUALIZATION.VALUE_AT FROM "
        "VISUALIZATION JOIN observed_param op ON visualization.name_param = op.name WHERE SOURCE = $1::bigint"};
// The columns the service writes itself, beside a model in memory.
const storage::Statement kVisualizationStoredValues{
    "readVisualization_stored_values",
    "SELECT ID, LATEST_MIDDLE_VALUE, LATEST_RAW_VALUE, RUL_DATA, VALUE_AT FROM VISUALIZATION WHERE SOURCE = "
    "$1::bigint"};
const storage::Statement kVisualizationSettings{
    "read_visualization_settings",
    kVisualizationSettingsColumns +
        " FROM VISUALIZATION JOIN observed_param op ON visualization.name_param = op.name WHERE SOURCE = "
        "$1::bigint"};
const storage::Statement kMotor{"readMotor",
                                "SELECT POWER, SPEED, I, U, P2, CLASS_VIBRO FROM MOTOR WHERE ID = $1::integer"};
const storage::Statement kBearing{
    "readBearing",
    "SELECT BALL_DIAMETER, COUNT_BALLS, TYPE_BEARING, INNER_DIAMETER, EXTERNAL_DIAMETER, ANGLE FROM BEARING "
    "WHERE ID = $1::integer"};
const storage::Statement kChannels{
    "readChannel",
    "SELECT CHANNEL.ID, CHANNEL_CONTOL_POINT.CONTROL_POINT_ID, RAW_PARAM, AXIS_ORDER, CHANNEL_CONTOL_POINT.ACTIVE "
    "FROM CHANNEL LEFT JOIN CHANNEL_CONTOL_POINT ON CHANNEL.ID = CHANNEL_CONTOL_POINT.CHANNEL_ID "
    "WHERE SOURCE = $1::bigint"};
const storage::Statement kCoefficients{
    "readControlPoint", "SELECT id, significance_coefficient FROM CONTROL_POINT WHERE aggregate_id = $1::integer"};
const storage::Statement kModuleParams{
    "readModuleParam", "SELECT name, value, type_module, type_param, module_revision, type_settings, sub_1_packet FROM "
                       "MODULE_PARAM WHERE TYPE_MODULE = $1::integer AND MODULE_REVISION = $2::integer"};
const storage::Statement kAggregate{
    "readAggregate",
    "SELECT aggregate.id, node_id, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start, "
    "aggregate.name, organization_alias FROM aggregate JOIN observed_node on2 ON aggregate.node_id = on2.id "
    "WHERE aggregate.id = (SELECT aggregate_id FROM control_point WHERE id = $1::integer)"};
const storage::Statement kControlPointStatus{"readStatusElement",
                                             "SELECT status FROM control_point WHERE id = $1::integer"};
const storage::Statement kModuleLinks{
    "read_module_links",
    "SELECT channel_id, control_point_id FROM module JOIN channel c ON module.source = c.source JOIN "
    "channel_contol_point ccp ON c.id = ccp.channel_id JOIN control_point cp ON ccp.control_point_id = cp.id "
    "WHERE c.source = $1::bigint AND ccp.active"};
const storage::Statement kAggregateOfModule{
    "read_aggregate_of_module",
    "SELECT control_point.aggregate_id FROM module INNER JOIN channel ON module.source = channel.source "
    "INNER JOIN channel_contol_point ON channel.id = channel_contol_point.channel_id INNER JOIN control_point "
    "ON channel_contol_point.control_point_id = control_point.id WHERE module.source = $1::bigint"};
const storage::Statement kMotorsOfPoint{
    "read_control_point_motors", "SELECT motor_id FROM control_point_motor WHERE control_point_id = $1::integer"};
const storage::Statement kBearingsOfPoint{
    "read_control_point_bearings", "SELECT bearing_id FROM control_point_bearing WHERE control_point_id = $1::integer"};

// The first column of each row, one id per row (NULL gives 0).
std::vector<int> first_ids(const pqxx::result& rows) {
    std::vector<int> ids;
    for (const auto& row : rows) ids.push_back(number_or_zero<int>(row[0]));
    return ids;
}

}  // namespace

void WorkPostgreSQL::readVisualization(long source, std::vector<visualization>& visualizations) {
    if (!model) {
        for (const auto& row : statements().read(kVisualizations, {integer(source)})) {
            visualization v = storage::visualization_of(row, source);
            storage::stored_values_into(row, v);
            visualizations.push_back(std::move(v));
        }
        return;
    }
    std::vector<visualization> configured = EquipmentSnapshot::of(model->visualizations, int64_t{source});
    if (configured.empty()) return;
    for (const auto& row : statements().read(kVisualizationStoredValues, {integer(source)})) {
        const int id = number_or_zero<int>(row["id"]);
        for (visualization& v : configured)
            if (v.id == id) storage::stored_values_into(row, v);
    }
    visualizations.insert(visualizations.end(), configured.begin(), configured.end());
}

void WorkPostgreSQL::read_visualization_settings(long source, std::vector<visualization>& visualizations) {
    if (model) {
        const auto& configured = EquipmentSnapshot::of(model->visualizations, int64_t{source});
        visualizations.insert(visualizations.end(), configured.begin(), configured.end());
        return;
    }
    for (const auto& row : statements().read(kVisualizationSettings, {integer(source)}))
        visualizations.push_back(storage::visualization_of(row, source));
}

void WorkPostgreSQL::readMotor(int id, int& power, int& speed, int& i, int& u, int& p2, int& class_vibro) {
    const bool read_all =
        model ? storage::read_motor_rows(EquipmentSnapshot::of(model->motors, id), power, speed, i, u, p2, class_vibro)
              : storage::read_motor_rows(statements().read(kMotor, {integer(id)}), power, speed, i, u, p2, class_vibro);
    if (!read_all) log->print("Invalid data in the table MOTOR\n");
}

void WorkPostgreSQL::readBearing(int id, double& ball_diameter, int& count_balls, int& type_bearing,
                                 double& inner_diameter, double& external_diameter, double& angle) {
    if (model)
        storage::read_bearing_rows(EquipmentSnapshot::of(model->bearings, id), ball_diameter, count_balls, type_bearing,
                                   inner_diameter, external_diameter, angle);
    else
        storage::read_bearing_rows(statements().read(kBearing, {integer(id)}), ball_diameter, count_balls, type_bearing,
                                   inner_diameter, external_diameter, angle);
}

void WorkPostgreSQL::readChannel(long source, std::vector<channel>& channels) {
    if (model) {
        const auto& configured = EquipmentSnapshot::of(model->channels, int64_t{source});
        channels.insert(channels.end(), configured.begin(), configured.end());
        return;
    }
    for (const auto& row : statements().read(kChannels, {integer(source)}))
        channels.push_back(storage::channel_of(row));
}

void WorkPostgreSQL::readControlPoint(int aggregate_id, std::map<int, float>& coefficients) {
    // An id already in the map keeps its coefficient.
    if (model) {
        for (const auto& coefficient : EquipmentSnapshot::of(model->coefficients, aggregate_id))
            coefficients.insert(coefficient);
        return;
    }
    for (const auto& row : statements().read(kCoefficients, {integer(aggregate_id)}))
        coefficients.insert(storage::coefficient_of(row));
}

void WorkPostgreSQL::readModuleParam(int type_module, int revision, std::vector<module_param>& params) {
    if (model) {
        const auto& configured = EquipmentSnapshot::of(model->module_params, std::make_pair(type_module, revision));
        params.insert(params.end(), configured.begin(), configured.end());
        return;
    }
    for (const auto& row : statements().read(kModuleParams, {integer(type_module), integer(revision)}))
        params.push_back(storage::module_param_of(row));
}

void WorkPostgreSQL::readAggregate(int control_point_id, int& aggregate_id, int& node_id, int& type_aggregate_id,
                                   int& type_equipment_id, int& status_type, int& rul_days, std::string& trend_start,
                                   std::string& name, std::string& organization_alias) {
    if (model)
        storage::read_aggregate_rows(EquipmentSnapshot::of(model->aggregates, control_point_id), aggregate_id, node_id,
                                     type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start, name,
                                     organization_alias);
    else
        storage::read_aggregate_rows(statements().read(kAggregate, {integer(control_point_id)}), aggregate_id, node_id,
                                     type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start, name,
                                     organization_alias);
}

void WorkPostgreSQL::readStatusElement(int control_point_id, float& status) {
    for (const auto& row : statements().read(kControlPointStatus, {integer(control_point_id)}))
        storage::read_number(row["status"], status);
}

std::vector<std::pair<int, int>> WorkPostgreSQL::read_module_links(long source) {
    std::vector<std::pair<int, int>> links;
    for (const auto& row : statements().read(kModuleLinks, {integer(source)}))
        links.emplace_back(number_or_zero<int>(row["channel_id"]), number_or_zero<int>(row["control_point_id"]));
    return links;
}

int WorkPostgreSQL::read_aggregate_of_module(long source) {
    return storage::read_int(statements(), kAggregateOfModule, {integer(source)});
}

std::vector<int> WorkPostgreSQL::read_control_point_motors(int control_point_id) {
    if (model) return EquipmentSnapshot::of(model->point_motors, control_point_id);
    return first_ids(statements().read(kMotorsOfPoint, {integer(control_point_id)}));
}

std::vector<int> WorkPostgreSQL::read_control_point_bearings(int control_point_id) {
    if (model) return EquipmentSnapshot::of(model->point_bearings, control_point_id);
    return first_ids(statements().read(kBearingsOfPoint, {integer(control_point_id)}));
}
