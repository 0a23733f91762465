// A small plant for the telemetry and status tests: organization org1, one
// module (source 9001) with channel 90 on control point 100 of aggregate 1,
// telemetry visualizations 201..205 of that channel and control point, and
// message codes 501, 502 (shown) and 503 (hidden) with recommendations.
// Each plant lives in a database of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adapters/module_registry.h"
#include "log/PrintLog.h"
#include "pipeline/equipment_readers.h"
#include "storage/WorkPostgreSQL.h"
#include "support/test_database.h"

class TelemetryPlant {
public:
    static constexpr long kSource = 9001;
    static constexpr int kPacketId = 10;

    // With a log file name, the plant's storage and packets log into that file.
    explicit TelemetryPlant(const std::string& log_file = "");

    // A stored value of a visualization, `hours` before now.
    void stored(int visualization_id, int packet_id, double value, double hours);
    // An earlier telemetry packet of the module.
    void previousTelemetry(int packet_id, const std::string& tu_error);
    // The packet kPacketId, received now, read back and wrapped in its
    // per-packet object.
    DataParsing& packet(const std::string& tu_error, int type_mod = 9, bool history = false);

    // A visualization of channel 90 and control point 100.
    static visualization view(int id, const std::string& name, float yellow = 0, float orange = 0,
                              bool corridor_active = false, const std::string& settings = "");

    int count(const std::string& sql);
    std::string text(const std::string& sql);

    TestDatabase db;
    PrintLog log;
    WorkPostgreSQL storage;
    const ModuleTypes types = module_registry();

private:
    std::unique_ptr<DataParsing> parsing_;
};

namespace telemetry_plant_detail {

inline constexpr const char* kPlant = R"SQL(
INSERT INTO organization_object (alias_name, utc_value) VALUES ('org1', 'UTC+0:00');
INSERT INTO observed_node (id, organization_alias) VALUES (1, 'org1');
INSERT INTO gateway (id, node_id, connection_status_control) VALUES (1, 1, 1);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period)
    VALUES (1, 9001, 9, 1, 1, 10);
INSERT INTO aggregate (id, node_id, name) VALUES (1, 1, 'Fan');
INSERT INTO control_point (id, aggregate_id, significance_coefficient) VALUES (100, 1, 1);
INSERT INTO channel (id, source) VALUES (90, 9001);
INSERT INTO channel_contol_point VALUES (90, 100, true);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           active, corridor_active) VALUES
    (201, 9001, 2, 90, 100, 'RESET_COUNT', true, false),
    (202, 9001, 2, 90, 100, 'RSSI', true, false),
    (203, 9001, 2, 90, 100, 'U_BATTERY', true, false),
    (204, 9001, 2, 90, 100, 'TEMP', true, false),
    (205, 9001, 2, 90, 100, 'STATE', true, false);
SELECT create_result_partition(v) FROM generate_series(201, 205) AS v;
INSERT INTO list_of_messages (code, visible) VALUES
    ('11', true), ('29', true), ('4', true), ('501', true), ('502', true), ('503', false);
INSERT INTO recommendation (id, message_code, type_message_id, enabled) VALUES
    (1, '502', 2, true), (2, '502', 3, true), (3, '502', NULL, false);
)SQL";

inline std::string hoursAgo(double hours) {
    return "(now() AT TIME ZONE 'UTC') - INTERVAL '" + std::to_string(hours) + " hours'";
}

}  // namespace telemetry_plant_detail

inline TelemetryPlant::TelemetryPlant(const std::string& log_file)
    : log(false, !log_file.empty(), log_file), storage("", db.name(), "", "", &log) {
    db.exec(telemetry_plant_detail::kPlant);
}

inline void TelemetryPlant::stored(int visualization_id, int packet_id, double value, double hours) {
    db.exec("INSERT INTO result_base (param_info_id, receipt_date, source, value, "
            "visualization_id) VALUES (" +
            std::to_string(packet_id) + ", " + telemetry_plant_detail::hoursAgo(hours) + ", 9001, " +
            std::to_string(value) + ", " + std::to_string(visualization_id) + ")");
}

inline void TelemetryPlant::previousTelemetry(int packet_id, const std::string& tu_error) {
    db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error) "
            "VALUES (" +
            std::to_string(packet_id) + ", 9001, 9, 0, " + telemetry_plant_detail::hoursAgo(2) + ", " +
            db.connection().quote(tu_error) + ")");
}

inline DataParsing& TelemetryPlant::packet(const std::string& tu_error, int type_mod, bool history) {
    db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, "
            "kind) VALUES (" +
            std::to_string(kPacketId) + ", 9001, " + std::to_string(type_mod) + ", 0, now() AT TIME ZONE 'UTC', " +
            db.connection().quote(tu_error) + ", 0)");
    param_info record;
    storage.readParamInfo(kPacketId, record);
    const Module module = read_module(storage, kSource);
    const Aggregate aggregate = read_aggregate(storage, log, kSource, record.receipt_date);
    parsing_ = std::make_unique<DataParsing>(
        open_packet(storage, module, record, history, aggregate, std::vector<visualization>{}));
    return *parsing_;
}

inline visualization TelemetryPlant::view(int id, const std::string& name, float yellow, float orange,
                                          bool corridor_active, const std::string& settings) {
    visualization v;
    v.id = id;
    v.source = kSource;
    v.type_param = 2;
    v.channel_id = 90;
    v.control_point_id = 100;
    v.name_param = name;
    v.yellow = yellow;
    v.orange = orange;
    v.active = 1;
    v.corridor_active = corridor_active;
    v.message_settings = settings;
    return v;
}

inline int TelemetryPlant::count(const std::string& sql) { return db.exec(sql)[0][0].as<int>(); }

inline std::string TelemetryPlant::text(const std::string& sql) {
    const pqxx::result r = db.exec(sql);
    return r.empty() || r[0][0].is_null() ? "" : r[0][0].c_str();
}
