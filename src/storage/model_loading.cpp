// The configured part of the equipment model read into memory.
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/equipment_rows.h"
#include "storage/equipment_snapshot.h"

using storage::CopiedRow;
using storage::number_or_zero;

namespace {

// One snapshot of every table: the model is consistent in itself.
const char* const kSnapshotBegin = "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY";

// The rows of each reader for every key at once, in the order in which a
// reader's own statement finds the rows of one key: that of the table's
// rows (ctid), or by id for the tables whose rows the service updates
// itself (an update moves a row, but not its place in the indexes).
const storage::Statement kModules{
    "model_modules",
    "SELECT SOURCE, TYPE_MODULE, BROADCASTING_PERIOD, GATEWAY_ID, CONFIG, MULTICHANNEL, REVISION, ID FROM "
    "MODULE ORDER BY ID"};
// The inner JOIN on channel_contol_point with active = true drops every module that has no channel
// with an active link. Ordering by module.id, then ctid, fixes the order of each module's rows.
const storage::Statement kModuleLinks{
    "model_module_links",
    "SELECT module.source AS module_source, cp.aggregate_id, oo.utc_value, oo.alias_name FROM module LEFT JOIN "
    "channel ch ON module.source = ch.source JOIN channel_contol_point ccp ON (ch.id = ccp.channel_id AND "
    "active = true) LEFT JOIN control_point cp ON ccp.control_point_id = cp.id LEFT JOIN aggregate a ON "
    "cp.aggregate_id = a.id LEFT JOIN observed_node o ON a.node_id = o.id LEFT JOIN organization_object oo ON "
    "o.organization_alias = oo.alias_name ORDER BY module.id, ch.ctid, ccp.ctid"};
const storage::Statement kChannels{
    "model_channels",
    "SELECT CHANNEL.SOURCE, CHANNEL.ID, ccp.CONTROL_POINT_ID, RAW_PARAM, AXIS_ORDER, ccp.ACTIVE FROM CHANNEL "
    "LEFT JOIN CHANNEL_CONTOL_POINT ccp ON CHANNEL.ID = ccp.CHANNEL_ID ORDER BY CHANNEL.ctid, ccp.ctid"};
// This statement has no ORDER BY, so the rows of one control point come in whatever order the join
// produces them.
const storage::Statement kAggregates{
    "model_aggregates",
    "SELECT cp.id AS control_point_id, aggregate.id, node_id, type_aggregate_id, type_equipment_id, status_type, "
    "rul_days, trend_start, aggregate.name, organization_alias FROM control_point cp JOIN aggregate ON "
    "aggregate.id = cp.aggregate_id JOIN observed_node on2 ON aggregate.node_id = on2.id"};
// Control points without an aggregate are excluded, so none of them is grouped under key 0 by
// number_or_zero.
const storage::Statement kCoefficients{
    "model_coefficients",
    "SELECT aggregate_id, id, significance_coefficient FROM CONTROL_POINT WHERE aggregate_id IS NOT NULL "
    "ORDER BY id"};
const storage::Statement kPointMotors{"model_point_motors",
                                      "SELECT control_point_id, motor_id FROM control_point_motor ORDER BY ctid"};
const storage::Statement kPointBearings{"model_point_bearings",
                                        "SELECT control_point_id, bearing_id FROM control_point_bearing ORDER BY ctid"};
const storage::Statement kMotors{"model_motors", "SELECT ID, POWER, SPEED, I, U, P2, CLASS_VIBRO FROM MOTOR"};
const storage::Statement kBearings{
    "model_bearings",
    "SELECT ID, BALL_DIAMETER, COUNT_BALLS, TYPE_BEARING, INNER_DIAMETER, EXTERNAL_DIAMETER, ANGLE FROM BEARING"};
// Rows lacking a module type or revision are excluded, so none of them enters the (type, revision)
// map under a zero part.
const storage::Statement kModuleParams{
    "model_module_params",
    "SELECT name, value, type_module, type_param, module_revision, type_settings, sub_1_packet FROM "
    "MODULE_PARAM WHERE TYPE_MODULE IS NOT NULL AND MODULE_REVISION IS NOT NULL ORDER BY ctid"};
// The inner join keeps only visualizations whose NAME_PARAM names an observed_param row, and rows
// without a source are excluded.
const storage::Statement kVisualizations{
    "model_visualizations",
    "SELECT VISUALIZATION.SOURCE, VISUALIZATION.ID, VISUALIZATION.NAME_PARAM, VISUALIZATION.GREEN, "
    "VISUALIZATION.YELLOW, VISUALIZATION.ORANGE, VISUALIZATION.KZ, VISUALIZATION.ACTIVE, VISUALIZATION.MIDDLE, "
    "VISUALIZATION.TREND, CHANNEL_ID, CONTROL_POINT_ID, RUL_ACTIVE, op.TYPE_CORRIDOR, "
    "VISUALIZATION.CORRIDOR_ZERO, VISUALIZATION.CORRIDOR_ACTIVE, VISUALIZATION.TYPE_PARAM, "
    "VISUALIZATION.MESSAGE_SETTINGS FROM VISUALIZATION JOIN observed_param op ON visualization.name_param = "
    "op.name WHERE VISUALIZATION.SOURCE IS NOT NULL ORDER BY VISUALIZATION.ID"};
const storage::Statement kShownMessages{"model_shown_messages",
                                        "SELECT CODE FROM LIST_OF_MESSAGES WHERE VISIBLE = true"};
const storage::Statement kRecommendations{
    "model_recommendations",
    "SELECT id, message_code, type_message_id FROM RECOMMENDATION WHERE enabled = true ORDER BY ctid"};

// The copied rows of a result, by the key of their column `key`.
template <typename Key>
std::map<Key, std::vector<CopiedRow>> copied_by(const pqxx::result& rows, const char* key) {
    // std::map groups the rows by key. Within one key, rows keep the result's order, which is why
    // each statement's ORDER BY matters.
    std::map<Key, std::vector<CopiedRow>> by_key;
    for (const auto& row : rows) by_key[number_or_zero<Key>(row[key])].emplace_back(row);
    return by_key;
}

// The ids of column `id` by the key of column `key`.
std::map<int, std::vector<int>> ids_by(const pqxx::result& rows, const char* key, const char* id) {
    std::map<int, std::vector<int>> by_key;
    for (const auto& row : rows) by_key[number_or_zero<int>(row[key])].push_back(number_or_zero<int>(row[id]));
    return by_key;
}

}  // namespace

// Runs its own BEGIN and COMMIT on the session, so it refuses to run inside a unit of work. The
// whole model is built in a new snapshot object, and `model` is replaced only after the commit
// succeeds.
void WorkPostgreSQL::load_equipment_model() {
    if (unit) throw std::logic_error("the equipment model is read outside units of work");
    auto snapshot = std::make_unique<storage::EquipmentSnapshot>();
    // BEGIN is sent outside the try: if it fails there is no transaction to roll back.
    session.send(kSnapshotBegin);
    try {
        snapshot->modules = copied_by<int64_t>(session.read(kModules), "source");
        snapshot->module_links = copied_by<int64_t>(session.read(kModuleLinks), "module_source");
        for (const auto& row : session.read(kChannels))
            snapshot->channels[number_or_zero<int64_t>(row["source"])].push_back(storage::channel_of(row));
        snapshot->aggregates = copied_by<int>(session.read(kAggregates), "control_point_id");
        for (const auto& row : session.read(kCoefficients))
            snapshot->coefficients[number_or_zero<int>(row["aggregate_id"])].push_back(storage::coefficient_of(row));
        snapshot->point_motors = ids_by(session.read(kPointMotors), "control_point_id", "motor_id");
        snapshot->point_bearings = ids_by(session.read(kPointBearings), "control_point_id", "bearing_id");
        snapshot->motors = copied_by<int>(session.read(kMotors), "id");
        snapshot->bearings = copied_by<int>(session.read(kBearings), "id");
        // Parameters are grouped by the pair of module type and revision.
        for (const auto& row : session.read(kModuleParams)) {
            const module_param param = storage::module_param_of(row);
            snapshot->module_params[{param.type_module, param.module_revision}].push_back(param);
        }
        for (const auto& row : session.read(kVisualizations)) {
            const auto source = number_or_zero<int64_t>(row["source"]);
            snapshot->visualizations[source].push_back(storage::visualization_of(row, source));
        }
        for (const auto& row : session.read(kShownMessages))
            snapshot->shown_messages.insert(storage::read_text(row["code"]));
        for (const auto& row : session.read(kRecommendations)) {
            storage::EquipmentSnapshot::Recommendation r;
            r.id = number_or_zero<int>(row["id"]);
            // Null columns leave the Recommendation's own defaults in place.
            if (!row["message_code"].is_null()) r.message_code = storage::read_text(row["message_code"]);
            if (!row["type_message_id"].is_null()) r.type_message = number_or_zero<int>(row["type_message_id"]);
            snapshot->recommendations.push_back(std::move(r));
        }
        // COMMIT sits inside the try, so a failed commit also takes the rollback path and
        // rethrows.
        session.send("COMMIT");
    } catch (...) {
        // On a lost session no ROLLBACK is sent. A failing ROLLBACK is swallowed so that the
        // original exception, not the rollback's, is rethrown.
        if (!session.lost()) {
            try {
                session.send("ROLLBACK");
            } catch (const pqxx::failure&) {
                // The session ends, and its transaction with it.
            }
        }
        throw;
    }
    // Reached only after a successful COMMIT; any failure leaves the previous model in place.
    model = std::move(snapshot);
}

// Before any model is loaded, every source counts as known. Afterwards only sources that have a
// MODULE row do.
bool WorkPostgreSQL::knows_source(int64_t source) { return !model || model->modules.count(source) != 0; }
