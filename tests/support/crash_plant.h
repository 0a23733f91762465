// A plant whose packets take the main loop's roads, for the tests that end
// the service in the middle of its work and compare what it stored with an
// uninterrupted run. On the vibration plant of the service tests:
//   11  pressure packet of three series entries (source 2001, control point
//       201), moving medians over stored history, control-point and
//       equipment status of aggregate 100
//   12  vibration packet of module type 6 (source 3006, control point 211):
//       defect 1 with notification "2001", trends and monotonicities of six
//       values over stored history, a remaining-life forecast with its
//       notification; equipment status of aggregate 110
//   13  temperature packet of module type 5 with the sensor's fault marker
//       (source 3005): notification "28" and hardware bit 1
//   14  electrical packet of module type 3 (source 3101, control point 221):
//       equipment status of aggregate 120
//   15  pressure packet whose first entry is stored already: notification
//       "27", the second entry stored
//   16  vibration packet the adapter rejects (one axis of two)
//   17  no packet
//   18  packet of a source this instance does not process (1001)
//   19  pressure packet received two days ahead: notification "13"
// Packets after the first measurement packet of an aggregate are of kind 1,
// which compute no equipment status: the status slot of an aggregate starts
// empty after a restart, so only the first packet of each may compute one.
// The instance's row holds progress 10 and switches the supervision and the
// recalculation check off.
#pragma once

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/packet_road.h"
#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/vibration_service_plant.h"

namespace crash_plant {

using namespace vibration_rows;

inline constexpr int kFirstPacket = 11;
inline constexpr int kStopId = 20;
// Samples of a vibration record: half a second, so that it computes quickly.
inline constexpr int kShortRecord = 1000;

// Modules 2001 (pressure, type 2) and 3101 (electrical, type 3, real data,
// phase voltages, wattmeter scheme 4) with their channels; the six values
// of the vibration module's trends; history of the pressure and of the six
// values with FRM. Thresholds such that the pressure is yellow.
inline constexpr const char* kCrashPlant = R"SQL(
INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (120, 1, 'Drive 1', 3, 1, 1, 30, NULL);
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES (221, 120, 'Feeder', 1.0);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel) VALUES
    (41, 2001, 2, 1, 1, 10, NULL, false),
    (42, 3101, 3, 1, 1, 10, '0x40001', false);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES (341, 2001, '', ''), (361, 3101, '', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (341, 201, true), (361, 221, true);
INSERT INTO motor (id, power, speed, i, u, p2, class_vibro) VALUES (402, 5, 2910, 10, 400, 1, 1);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (221, 402);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (221, 501);
INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet)
    SELECT 'rn', 24.9, 3, 0, 1, 1, s FROM unnest(ARRAY['au', 'bu', 'cu', 'ai', 'bi', 'ci']) AS s;
INSERT INTO observed_param (name, type_corridor) VALUES
    ('PRESSURE', 1), ('U_A', 1), ('I_A', 1), ('P', 1), ('THD_U_A', 1),
    ('AFRM_1_X', 1), ('AFRM_1_Y', 1), ('VEL_RMS_CF_1_X', 1), ('VEL_RMS_CF_1_Y', 1), ('ACC_RMS_CF_1_X', 1),
    ('ACC_RMS_CF_1_Y', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend, rul_active, message_settings) VALUES
    (841, 2001, 1, 341, 201, 'PRESSURE', 1, 4, 20, 1, true, true, false, false, NULL),
    (861, 3101, 1, 361, 221, 'U_A', 1000, 2000, 3000, 1, true, false, false, false, NULL),
    (862, 3101, 1, 361, 221, 'I_A', 1000, 2000, 3000, 1, true, false, false, false, NULL),
    (863, 3101, 1, 361, 221, 'P', 1000, 2000, 3000, 1, true, false, false, false, NULL),
    (864, 3101, 1, 361, 221, 'THD_U_A', 1000, 2000, 3000, 1, true, false, false, false, NULL),
    (871, 3006, 1, 332, 211, 'AFRM_1_X', 10, 20, 30, 1, true, true, true, true,
     '{"rulActive": [{"codeMessage": "R1", "recommendations": [1]}]}'),
    (872, 3006, 1, 332, 211, 'AFRM_1_Y', 100, 200, 300, 1, true, false, true, false, NULL),
    (873, 3006, 1, 332, 211, 'VEL_RMS_CF_1_X', 100, 200, 300, 1, true, false, true, false, NULL),
    (874, 3006, 1, 332, 211, 'VEL_RMS_CF_1_Y', 100, 200, 300, 1, true, false, true, false, NULL),
    (875, 3006, 1, 332, 211, 'ACC_RMS_CF_1_X', 100, 200, 300, 1, true, false, true, false, NULL),
    (876, 3006, 1, 332, 211, 'ACC_RMS_CF_1_Y', 100, 200, 300, 1, true, false, true, false, NULL);
SELECT create_result_partition(id) FROM visualization WHERE id BETWEEN 841 AND 876;
INSERT INTO list_of_messages (code, visible, description) VALUES
    ('13', true, 'packet time'), ('26', true, 'data error'), ('R1', true, 'remaining life');
INSERT INTO recommendation (id, message_code, type_message_id, enabled) VALUES (1, 'R1', 6, true);
INSERT INTO vsk_calculation (id, ip, lag, last_calculated, settings) VALUES (1, '', 0, 10,
    '{"analyze_module": 0, "control_task": 0, "calc_source": 1, "source": [2001, 3005, 3006, 3101]}');
)SQL";

inline void packet(TestDatabase& db, int id, long source, int type_mod, int type_param, int kind, double hours) {
    db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) VALUES (" +
            std::to_string(id) + ", " + std::to_string(source) + ", " + std::to_string(type_mod) + ", " +
            std::to_string(type_param) + ", " + ServicePlant::hoursAgo(hours) + ", " + std::to_string(kind) + ")");
}

// A pressure series row: entries of UTC seconds and counts (8388607 reads
// as 10.66 bar, 4194304 as 4.705, 0 as -1.25).
inline void pressure_series(TestDatabase& db, int id, const std::vector<std::pair<int64_t, uint32_t>>& entries) {
    std::string hex;
    for (const auto& [time, count] : entries)
        hex += little_endian(static_cast<uint64_t>(time), 8) + little_endian(count, 4);
    insert_raw_row(db, id, 7, 6, "", hex);
}

// The UTC text of seconds, as the series decoder makes receipt times.
inline std::string utc_text(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Three phases of 20,000-count voltages and 10,000-count currents lagging
// 20 degrees at 50 Hz, 10,000 samples a second, as the electrical adapter
// tests encode them; a short record of 0.4 s.
inline void electrical_rows(TestDatabase& db, int id) {
    constexpr int n = 4000;
    constexpr double fs = 10000.0;
    const char* letters[3] = {"a", "b", "c"};
    const double angles[3] = {0, -120, 120};
    const auto counts = [&](double amplitude, double degrees) {
        std::string hex;
        const double phi = degrees * kPi / 180.0;
        for (int k = 0; k < n; ++k) {
            const double w = 2.0 * kPi * 50.0 * k / fs;
            const double v = amplitude * (std::cos(w + phi) + 0.04 * std::cos(3.0 * (w + phi)));
            hex += little_endian(static_cast<uint32_t>(static_cast<int32_t>(std::round(v))), 4);
        }
        return hex;
    };
    for (int p = 0; p < 3; ++p) {
        insert_raw_row(db, id, 5, 6, letters[p], counts(20000.0, angles[p]),
                       R"([{"name_param": "rk", "value": 10}, {"name_param": "ku", "value": 100}])");
        insert_raw_row(db, id, 6, 6, letters[p], counts(10000.0, angles[p] - 20),
                       R"([{"name_param": "rk", "value": 10}, {"name_param": "ku", "value": 0.5}])");
    }
}

inline void load(TestDatabase& db) {
    vibration_service::load_vibration_plant(db);
    db.exec(kCrashPlant);
    // Seconds of a time `hours` before now.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const auto seconds_ago = [now](double hours) { return now - std::llround(hours * 3600); };

    // Pressure history: five readings an hour apart, the newest three hours ago.
    const int64_t first_entry = seconds_ago(2.5);
    for (int k = 0; k < 5; ++k)
        db.exec("INSERT INTO result_base (param_info_id, receipt_date, source, value, status_calc, visualization_id, "
                "has_raw_data) VALUES (" +
                std::to_string(5 + k) + ", '" + utc_text(seconds_ago(7.0 - k)) + "', 2001, " +
                std::to_string(2.0 + 0.5 * k) + ", 0, 841, false)");
    packet(db, 11, 2001, 2, 1, 0, 2.0);
    pressure_series(db, 11, {{first_entry, 4194304}, {first_entry + 600, 8388607}, {first_entry + 1200, 0}});

    // Trend history of the vibration module: 40 packets ten minutes apart
    // at the rotor frequency, their values rising towards the packet's.
    db.exec("INSERT INTO result_base (param_info_id, receipt_date, source, value, status_calc, visualization_id) "
            "SELECT -k, date_trunc('second', LOCALTIMESTAMP) - INTERVAL '2 hours' - k * INTERVAL '10 minutes', 3006, "
            "CASE WHEN v = 762 THEN 24 ELSE 18 + 0.15 * (40 - k) END, 0, v "
            "FROM generate_series(1, 40) AS k, unnest(ARRAY[762, 871, 872, 873, 874, 875, 876]) AS v");
    const Adapter& type6 = kAdapters[1];
    packet(db, 12, type6.source, type6.type_mod, type6.type_param, 0, 1.9);
    insert_sensor_row(db, 12, type6.sensor, "x", acceleration({{kRotor, kAmplitude[0]}}, kShortRecord));
    insert_sensor_row(db, 12, type6.sensor, "y", acceleration({{kRotor, kAmplitude[1]}}, kShortRecord));

    // The temperature sensor's fault marker, then 7 degrees.
    packet(db, 13, 3005, 5, 5, 1, 1.8);
    insert_raw_row(
        db, 13, 4, 7, "",
        little_endian(std::bit_cast<uint32_t>(-32767.0f), 4) + little_endian(std::bit_cast<uint32_t>(7.0f), 4));

    packet(db, 14, 3101, 3, 21, 0, 1.7);
    electrical_rows(db, 14);

    // The first entry's time is that of a stored reading.
    packet(db, 15, 2001, 2, 1, 1, 1.6);
    pressure_series(db, 15, {{seconds_ago(4.0), 8388607}, {first_entry + 1800, 4194304}});

    packet(db, 16, type6.source, type6.type_mod, type6.type_param, 1, 1.5);
    insert_sensor_row(db, 16, type6.sensor, "x", acceleration({{kRotor, kAmplitude[0]}}, kShortRecord));

    packet(db, 18, 1001, 1, 1, 0, 1.3);
    packet(db, 19, 2001, 2, 1, 1, -48.0);
    pressure_series(db, 19, {{first_entry + 2400, 4194304}});
}

// Every row the packets write, as text without generated ids and clock
// times, one table after the other, each in a fixed order:
// RESULT_BASE, MATH_HISTORY, DEFECTS, NOTIFICATION (the creation time of "13"
// is the clock's), STATUS_ELEMENT, the last status of each aggregate in
// STATUS_AGGREGATE, the statuses of control points, aggregates and modules,
// the latest values and stored forecasts of VISUALIZATION, the instance's
// progress and the recalculation requests.
inline std::string stored_rows(pqxx::connection& db) {
    static const char* const kTables[] = {
        "SELECT concat_ws('|', param_info_id, receipt_date, source, value, status_calc, visualization_id, "
        "has_raw_data, middle, trend, monotone) FROM result_base",
        "SELECT concat_ws('|', param_info_id, status_calc, status_vector, has_raw_data) FROM math_history",
        "SELECT concat_ws('|', id, defect_code, defect_type) FROM defects",
        "SELECT concat_ws('|', message_code, source, gateway_id, CASE WHEN message_code <> '13' THEN "
        "date_of_creation END, additional_info, type_message_id, status, active_days, organization_alias, "
        "recommendation_id, channel_id, control_point_id, visualization_id, diagnostic_mode) FROM notification",
        "SELECT concat_ws('|', source, status, param_info_id, channel_id, control_point_id) FROM status_element",
        "SELECT DISTINCT ON (aggregate_id) concat_ws('|', aggregate_id, status) FROM status_aggregate "
        "ORDER BY aggregate_id, calculated_at DESC, id DESC",
        "SELECT concat_ws('|', id, status, status_max, status_at) FROM control_point",
        "SELECT concat_ws('|', id, status, status_max, status_at, mode) FROM aggregate",
        "SELECT concat_ws('|', source, hardware_status, connection_status) FROM module",
        "SELECT concat_ws('|', id, latest_raw_value, latest_middle_value, latest_trend_value, "
        "latest_monotone_value, value_at, encode(rul_data, 'hex')) FROM visualization",
        "SELECT concat_ws('|', id, last_calculated, ip, version, settings) FROM vsk_calculation",
        "SELECT concat_ws('|', id, state, time_calculation) FROM recalculation",
    };
    std::string sql = "SELECT concat_ws(E'\\n'";
    for (const char* table : kTables) {
        sql += ", " + db.quote(std::string(table).substr(0, 60)) +
               ", (SELECT coalesce(string_agg(line, E'\\n' ORDER BY line), '') FROM (" + table + ") AS stored (line))";
    }
    return pqxx::nontransaction(db).exec(sql + ")")[0][0].c_str();
}
inline std::string stored_rows(TestDatabase& db) { return stored_rows(db.connection()); }

// One thread for the numeric modules: the tests run several services at once.
inline constexpr const char* kOneThread = "OMP_NUM_THREADS=1";

// The service's arguments for a run of the plant on `database` to its stop id.
inline std::vector<std::string> arguments(const std::string& database) {
    return {"-name", database, "-stop", std::to_string(kStopId)};
}

// What one run of the service stores on a copy of the plant, undisturbed.
inline std::string undisturbed_rows(TestDatabase& plant) {
    using namespace std::chrono_literals;
    TestDatabase copy(plant);
    ServiceProcess service(arguments(copy.name()), {kOneThread});
    EXPECT_EQ(service.wait(300s), 0) << service.output();
    return stored_rows(copy);
}

inline constexpr int kRequest = 9;

// The pressure packets 11 and 15 of the crash plant recalculated; the main
// loop has passed the plant's packets already and checks the queue every
// second.
inline constexpr const char* kRequestSql = R"SQL(
UPDATE vsk_calculation SET last_calculated = 19,
    settings = '{"analyze_module": 0, "control_task": 1, "calc_source": 1, "source": [2001, 3005, 3006, 3101]}';
INSERT INTO recalculation (id, source, time_start, time_stop, state, control) VALUES
    (9, 2001, LOCALTIMESTAMP - INTERVAL '3 hours', LOCALTIMESTAMP - INTERVAL '1 hour', 1, 1);
)SQL";

// What the request stores: the results of its source (values and moving
// medians), the processing records of its packets and its state. Its
// progress is the receipt time of its last packet; a worker killed after
// storing that packet leaves its successor no packet, and an empty request
// is finished at its stop time.
inline std::string request_rows(pqxx::connection& db) {
    return pqxx::nontransaction(db)
        .exec("SELECT concat_ws(E'\\n', "
              "(SELECT string_agg(concat_ws('|', param_info_id, receipt_date, value, status_calc, "
              "visualization_id, has_raw_data, middle), E'\\n' ORDER BY receipt_date, param_info_id) "
              "FROM result_base WHERE source = 2001), "
              "(SELECT string_agg(concat_ws('|', param_info_id, status_calc, status_vector, has_raw_data), "
              "E'\\n' ORDER BY param_info_id) FROM math_history WHERE param_info_id IN (11, 15)), "
              "(SELECT concat_ws('|', state, time_calculation IN ((SELECT receipt_date FROM param_info "
              "WHERE id = 15), time_stop)) FROM recalculation))")[0][0]
        .c_str();
}
inline std::string request_rows(TestDatabase& db) { return request_rows(db.connection()); }

}  // namespace crash_plant
