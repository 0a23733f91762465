// A small plant for the service tests, in a database of its own: one
// organization with a gateway and a vibration module (source 7001, type 9)
// whose channel 70 measures at control point 700 of aggregate 7, with the
// telemetry values shown as visualizations 801..805. Telemetry packets
// ("temperature;rssi;count;battery") and measurement packets without raw
// data can be added by id.
#pragma once

#include <string>

#include "support/test_database.h"

class ServicePlant {
public:
    static constexpr long kSource = 7001;

    ServicePlant() { db.exec(kPlantSql); }

    // A telemetry packet received `hours` before now (negative: in the future).
    void telemetry(int id, double hours = 0) { packet(id, 0, hours, "23;-70;1;36"); }
    // A measurement packet (vibration, packet type 1) without raw rows.
    void measurement(int id, double hours) { packet(id, 1, hours, ""); }

    void packet(int id, int type_param, double hours, const std::string& tu_error, long source = kSource) {
        db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, kind) "
                "VALUES (" +
                std::to_string(id) + ", " + std::to_string(source) + ", 9, " + std::to_string(type_param) + ", " +
                hoursAgo(hours) + ", " + db.connection().quote(tu_error) + ", 0)");
    }

    // A second module (source 7002, channel 71 at the same control point)
    // with its telemetry values as visualizations 811..815, as an operator
    // adds one while the service runs.
    static constexpr long kSecondSource = 7002;
    void add_second_module() {
        db.exec(R"SQL(
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period) VALUES (2, 7002, 9, 1, 1, 10);
INSERT INTO channel (id, source) VALUES (71, 7002);
INSERT INTO channel_contol_point VALUES (71, 700, true);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param, active) VALUES
    (811, 7002, 2, 71, 700, 'RESET_COUNT', true),
    (812, 7002, 2, 71, 700, 'RSSI', true),
    (813, 7002, 2, 71, 700, 'U_BATTERY', true),
    (814, 7002, 2, 71, 700, 'TEMP', true),
    (815, 7002, 2, 71, 700, 'STATE', true);
SELECT create_result_partition(v) FROM generate_series(811, 815) AS v;
)SQL");
    }

    static std::string hoursAgo(double hours) {
        return "date_trunc('second', LOCALTIMESTAMP) - INTERVAL '" + std::to_string(hours) + " hours'";
    }

    // From now on every change of a recalculation request's state is noted,
    // in order, for `stateChanges`.
    void recordStateChanges() {
        db.exec(R"SQL(
CREATE TABLE state_change (n serial, id integer, state integer);
CREATE FUNCTION note_state_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO state_change (id, state) VALUES (NEW.id, NEW.state);
    RETURN NEW;
END $$;
CREATE TRIGGER note_state_change AFTER UPDATE OF state ON recalculation FOR EACH ROW
    WHEN (OLD.state IS DISTINCT FROM NEW.state) EXECUTE FUNCTION note_state_change();
)SQL");
    }
    // The states request `id` went through, blank-separated.
    std::string stateChanges(int id) {
        return text("SELECT string_agg(state::text, ' ' ORDER BY n) FROM state_change WHERE id=" + std::to_string(id));
    }

    int count(const std::string& sql) { return db.exec(sql)[0][0].as<int>(); }
    std::string text(const std::string& sql) {
        const pqxx::result rows = db.exec(sql);
        return rows.empty() || rows[0][0].is_null() ? "" : rows[0][0].c_str();
    }

    TestDatabase db;

    // The plant's rows, for a database of the test's own making.
    static constexpr const char* kPlantSql = R"SQL(
INSERT INTO organization_object (alias_name, utc_value) VALUES ('plant', 'UTC+0:00');
INSERT INTO observed_node (id, organization_alias) VALUES (1, 'plant');
INSERT INTO gateway (id, node_id, connection_status_control) VALUES (1, 1, 1);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period)
    VALUES (1, 7001, 9, 1, 1, 10);
INSERT INTO aggregate (id, node_id, name) VALUES (7, 1, 'Pump');
INSERT INTO control_point (id, aggregate_id, significance_coefficient) VALUES (700, 7, 1);
INSERT INTO channel (id, source) VALUES (70, 7001);
INSERT INTO channel_contol_point VALUES (70, 700, true);
INSERT INTO observed_param (name, type_corridor) VALUES
    ('RESET_COUNT', 1), ('RSSI', 1), ('U_BATTERY', 1), ('TEMP', 1), ('STATE', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param, active) VALUES
    (801, 7001, 2, 70, 700, 'RESET_COUNT', true),
    (802, 7001, 2, 70, 700, 'RSSI', true),
    (803, 7001, 2, 70, 700, 'U_BATTERY', true),
    (804, 7001, 2, 70, 700, 'TEMP', true),
    (805, 7001, 2, 70, 700, 'STATE', true);
SELECT create_result_partition(v) FROM generate_series(801, 805) AS v;
INSERT INTO list_of_messages (code, visible) VALUES ('13', true), ('4', true), ('26', true);
)SQL";
};
