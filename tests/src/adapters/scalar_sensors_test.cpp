// The scalar-sensor adapters on the fixture plant: each packet goes the
// main loop's road (decoding, adapter, result writing, latest values, data
// error check) against PostgreSQL.
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/Calculation.h"
#include "service/packet_sequence.h"
#include "supervision/ModuleWork.h"
#include "support/packet_road.h"
#include "trend/packet_jobs.h"
#include "types/DataParsing.h"

namespace {

// Sources 2001 to 2007 of module types 2, 8, 11, 103, 104, 106 and 105 on
// control point 201 (channels 321 to 327); the type-8 module also measures
// control point 202 through channel 328.
const char* const kScalarPlant = R"SQL(
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel) VALUES
    (21, 2001, 2, 1, 1, 10, NULL, false),
    (22, 2002, 8, 1, 1, 10, NULL, false),
    (23, 2003, 11, 1, 1, 10, NULL, false),
    (24, 2004, 103, 1, 1, 10, NULL, false),
    (25, 2005, 104, 1, 1, 10, NULL, false),
    (26, 2006, 106, 1, 1, 10, NULL, false),
    (27, 2007, 105, 1, 1, 10, NULL, false);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES
    (321, 2001, '', ''), (322, 2002, '', ''), (323, 2003, '', ''), (324, 2004, '', ''),
    (325, 2005, '', ''), (326, 2006, '', ''), (327, 2007, '', ''), (328, 2002, 't2', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES
    (321, 201, true), (322, 201, true), (323, 201, true), (324, 201, true),
    (325, 201, true), (326, 201, true), (327, 201, true), (328, 202, true);
INSERT INTO observed_param (name, type_corridor) VALUES
    ('PRESSURE', 1), ('SENSOR_T1', 1), ('SENSOR_T2', 1), ('TEMPERATURE', 1), ('HUMIDITY', 1),
    ('U_BATTERY', 1), ('RSSI', 1), ('VALVE_STATUS', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend) VALUES
    (621, 2001, 1, 321, 201, 'PRESSURE', 100, 200, 300, 1, true, false, false),
    (622, 2002, 1, 322, 201, 'SENSOR_T1', 100, 200, 300, 1, true, false, false),
    (623, 2002, 1, 328, 202, 'SENSOR_T2', 100, 200, 300, 1, true, false, false),
    (624, 2003, 1, 323, 201, 'TEMPERATURE', 100, 200, 300, 1, true, false, false),
    (625, 2004, 1, 324, 201, 'TEMPERATURE', 100, 200, 300, 1, true, false, false),
    (626, 2005, 1, 325, 201, 'U_BATTERY', 100, 200, 300, 1, true, false, false),
    (627, 2005, 1, 325, 201, 'RSSI', 100, 200, 300, 1, true, false, false);
SELECT create_result_partition(v) FROM generate_series(621, 627) AS v;
INSERT INTO list_of_messages (code, visible, description) VALUES ('28', true, 'temperature sensor fault'),
    ('26', true, 'data error of a numeric module');
)SQL";

// The reading the fault tests send as a missing temperature sensor: as the first sample of module
// 8, module 5 or module 11 it comes back as NaN with status bit 0x20000000.
constexpr double kNoSensor = -32767.0;

// Seconds of a UTC time on the fixture's day, 2026-03-05.
int64_t utc_seconds(int hour, int minute, int second) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from zero, so 126 and 2 are 2026 and March.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm reads the fields as UTC regardless of the machine's zone, so the expected key texts
    // such as "2026-3-5 7:4:8" hold everywhere.
    return static_cast<int64_t>(timegm(&t));
}

// Each test starts from the packet-road database with the scalar plant loaded; the helpers only
// append raw rows to a packet made by packet(), and must be called before run() or process() read
// that packet.
class ScalarSensors : public PacketRoadTest {
protected:
    // Runs once per test, so every test sees the seven modules, eight channels and seven active
    // visualizations 621 to 627.
    ScalarSensors() { database.exec(kScalarPlant); }

    // A raw row of `form`: 32-bit samples (encoding 6 signed, 7 float).
    void samples(int id, int form, const std::vector<double>& values, int c_type = 6) {
        std::string hex;
        for (const double v : values) {
            // Encoding 7 keeps the float's bit pattern; otherwise the double is truncated to int32
            // and reinterpreted, so -150 travels as 0xFFFFFF6A and decodes back as signed -150.
            const uint32_t bits = c_type == 7 ? std::bit_cast<uint32_t>(static_cast<float>(v))
                                              : static_cast<uint32_t>(static_cast<int32_t>(v));
            hex += little_endian(bits, 4);
        }
        // One call is one raw row; calling twice for the same packet and form adds a second row
        // rather than extending the first.
        row(id, form, c_type, "", hex);
    }
    // A time-stamped series of unsigned 32-bit values (form 7).
    void series(int id, const std::vector<std::pair<int64_t, double>>& entries) {
        // Each entry is an 8-byte time followed by a 4-byte value, with no separator between
        // entries.
        std::string hex;
        for (const auto& [time, value] : entries)
            hex += little_endian(static_cast<uint64_t>(time), 8) +
                   little_endian(static_cast<uint32_t>(static_cast<int64_t>(value)), 4);
        // Form 7 with encoding 6: unsigned integer values, which the module-11 test reads back as
        // signed, so 4294967096 arrives as -200.
        row(id, 7, 6, "", hex);
    }
    // A text-form row: the value name followed by a float value.
    void named(int id, const std::string& name, float value) {
        std::string hex;
        // Each character becomes one byte; the value's four bytes follow directly, so the decoder
        // must find where the name ends on its own.
        for (const char c : name) hex += little_endian(static_cast<unsigned char>(c), 1);
        row(id, 15, 7, "", hex + little_endian(std::bit_cast<uint32_t>(value), 4));
    }
    long hardware_status(long source) {
        const auto rows = database.exec("SELECT hardware_status FROM module WHERE source = " + std::to_string(source));
        // A NULL hardware_status reads as 0; rows[0] assumes the module row exists.
        return rows[0][0].is_null() ? 0 : rows[0][0].as<long>();
    }
};

TEST_F(ScalarSensors, PressureSeriesGivesOneResultPerEntryInTimeOrder) {
    packet(10, 2001, 2, 1);
    // Key texts "... 7:4:10" < "... 7:4:8" < "... 7:4:9": time order is not text order.
    series(10, {{utc_seconds(7, 4, 9), 8388607}, {utc_seconds(7, 4, 10), 4194304}, {utc_seconds(7, 4, 8), 0}});
    // run() decodes and adapts without writing; process() below writes.
    const auto parsing = run(10);
    ASSERT_EQ(parsing->results.size(), 3u);
    const char* times[] = {"2026-3-5 7:4:8", "2026-3-5 7:4:9", "2026-3-5 7:4:10"};
    // Pressures in time order: raw 0 gives -1.25, raw 8388607 gives about 10.66, and 4194304, half
    // of 8388608, lands near half-way at 4.705, so the scale is linear.
    const float pressures[] = {-1.25f, static_cast<float>(10.659998580217362), 4.705f};
    for (std::size_t i = 0; i < 3; ++i) {
        const calc_result& result = parsing->results[i];
        EXPECT_EQ(result.receipt_date, times[i]);
        EXPECT_EQ(result.values, (std::map<std::string, float>{{"PRESSURE", pressures[i]}}));
        EXPECT_EQ(result.channel, 321);
        EXPECT_EQ(result.control_point, 201);
        EXPECT_EQ(result.status_calc, 0u);
        EXPECT_FALSE(result.has_raw_data);
    }

    process(10);
    const auto stored =
        database.exec("SELECT value FROM result_base WHERE visualization_id = 621 ORDER BY receipt_date");
    ASSERT_EQ(stored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(stored[static_cast<int>(i)][0].as<float>(), pressures[i]);
    const auto latest = database.exec("SELECT latest_raw_value, value_at FROM visualization WHERE id = 621");
    // The latest value belongs to the latest time, 7:4:10, not to the last entry sent, which was
    // 7:4:8 with -1.25.
    EXPECT_EQ(latest[0][0].as<float>(), 4.705f);
    // value_at comes back in PostgreSQL's zero-padded form, unlike the key texts above.
    EXPECT_EQ(latest[0][1].as<std::string>(), "2026-03-05 07:04:10");
}

TEST_F(ScalarSensors, PressureWithoutRawRowGivesNothing) {
    packet(11, 2001, 2, 1);
    const auto parsing = run(11);
    // A packet with no raw row yields no result and no error.
    EXPECT_TRUE(parsing->results.empty());
}

TEST_F(ScalarSensors, TemperatureFaultOfModule8) {
    struct Case {
        int kind;
        bool history;
        uint32_t code;
    };
    // Kind 1 raises the fault code from 1 to 3; the history case keeps code 1 but must leave no
    // notice and no hardware bit.
    const Case cases[] = {{0, false, 1}, {1, false, 3}, {0, true, 1}};
    int id = 20;
    for (const auto& c : cases) {
        // Cleared each pass so the notice and hardware checks see only the current case.
        database.exec("DELETE FROM notification; UPDATE module SET hardware_status = 0");
        packet(id, 2002, 8, 1, c.kind);
        // The first sample is SENSOR_T1 and the second SENSOR_T2; the trailing 6 and 7 do not show
        // up in either result.
        samples(id, 4, {kNoSensor, 5, 6, 7});
        const auto parsing = run(id, true);
        ASSERT_EQ(parsing->results.size(), 2u);
        EXPECT_TRUE(std::isnan(parsing->results[0].values.at("SENSOR_T1")));
        EXPECT_EQ(parsing->results[0].status_calc, c.code);
        EXPECT_EQ(parsing->results[0].status_vector, 0x20000000u);
        // T2 on control point 202 stays valid while T1 faults: the fault is per sensor.
        EXPECT_EQ(parsing->results[1].values, (std::map<std::string, float>{{"SENSOR_T2", 5.0f}}));

        process(id, c.history);
        const auto stored =
            database.exec("SELECT value, status_calc FROM result_base WHERE param_info_id = " + std::to_string(id) +
                          " AND visualization_id = 622");
        ASSERT_EQ(stored.size(), 1u);
        // The NaN is stored as NULL, with the fault code kept in status_calc.
        EXPECT_TRUE(stored[0][0].is_null());
        EXPECT_EQ(stored[0][1].as<unsigned>(), c.code);

        const auto notices = database.exec(
            "SELECT type_message_id, status, channel_id, control_point_id FROM notification WHERE message_code = '28'");
        // A sensor fault must not also be reported as a data error of a numeric module.
        EXPECT_EQ(count("SELECT count(*) FROM notification WHERE message_code = '26'"), 0);
        if (c.history) {
            EXPECT_TRUE(notices.empty());
            EXPECT_EQ(hardware_status(2002), 0);
        } else {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0][0].as<int>(), 2);
            EXPECT_EQ(notices[0][1].as<int>(), 1);
            EXPECT_EQ(notices[0][2].as<int>(), 322);
            EXPECT_EQ(notices[0][3].as<int>(), 201);
            // Hardware status 2 on the module marks the fault outside history processing.
            EXPECT_EQ(hardware_status(2002), 2);
        }
        ++id;
    }
}

TEST_F(ScalarSensors, Module8StoresReadingsFromMinus200On) {
    packet(30, 2002, 8, 1);
    // -150 and -200 are both stored as readings; the samples after the first two do not reach any
    // result.
    samples(30, 4, {-150, -200, 6, 7, 8, 9});
    const auto parsing = run(30);
    // Channel 328 links the same module to control point 202, so one packet gives two results.
    ASSERT_EQ(parsing->results.size(), 2u);  // control points 201 and 202
    EXPECT_EQ(parsing->results[0].values, (std::map<std::string, float>{{"SENSOR_T1", -150.0f}}));
    EXPECT_EQ(parsing->results[0].control_point, 201);
    EXPECT_EQ(parsing->results[1].values, (std::map<std::string, float>{{"SENSOR_T2", -200.0f}}));
    EXPECT_EQ(parsing->results[1].channel, 328);
    EXPECT_EQ(parsing->results[1].control_point, 202);
    for (const auto& result : parsing->results) {
        EXPECT_EQ(result.status_calc, 0u);
        EXPECT_EQ(result.status_vector, 0u);
    }
    // The packet-wide values merge the names of both results.
    EXPECT_EQ(parsing->values, (std::map<std::string, float>{{"SENSOR_T1", -150.0f}, {"SENSOR_T2", -200.0f}}));
}

TEST_F(ScalarSensors, ControlPointWithoutChannelGetsNoAdapter) {
    packet(31, 2002, 8, 1);
    samples(31, 4, {20});
    PrintLog console(true, false, "");
    // Opened directly instead of through run() so the adapter can be handed a control point of the
    // test's own making.
    const auto parsing = opened.open(storage.get(), &console, 31);
    control_point bare;
    // Control point 203 has no channel_contol_point row in the plant.
    bare.id = 203;
    PacketResults found;
    testing::internal::CaptureStdout();
    ::run(*parsing, view_of(*parsing, bare, true, *storage), found, services(console));
    // The exact log line, newline included, is the only trace of the skipped control point.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no channel for control point 203\n");
    EXPECT_TRUE(found.results.empty());
}

TEST_F(ScalarSensors, TemperatureSeriesOfModule11) {
    packet(40, 2003, 11, 1);
    // -200 sent as its unsigned 32-bit pattern; the adapter must read it back as signed.
    series(40, {{utc_seconds(7, 0, 9), static_cast<double>(static_cast<uint32_t>(-200))}, {utc_seconds(7, 0, 10), 21}});
    const auto parsing = run(40);
    ASSERT_EQ(parsing->results.size(), 2u);
    EXPECT_EQ(parsing->results[0].receipt_date, "2026-3-5 7:0:9");
    EXPECT_EQ(parsing->results[0].values, (std::map<std::string, float>{{"TEMPERATURE", -200.0f}}));
    EXPECT_EQ(parsing->results[1].values, (std::map<std::string, float>{{"TEMPERATURE", 21.0f}}));

    // -200.5 cannot travel as an integer count: a float series.
    packet(41, 2003, 11, 1);
    std::string hex = little_endian(static_cast<uint64_t>(utc_seconds(7, 1, 0)), 8) +
                      little_endian(std::bit_cast<uint32_t>(-200.5f), 4);
    // Form 7 with encoding 7: a float series, which module 11 treats as a sensor fault and not as
    // -200.5.
    row(41, 7, 7, "", hex);
    const auto faulty = run(41);
    ASSERT_EQ(faulty->results.size(), 1u);
    EXPECT_TRUE(std::isnan(faulty->results[0].values.at("TEMPERATURE")));
    EXPECT_EQ(faulty->results[0].status_calc, 1u);
    EXPECT_EQ(faulty->results[0].status_vector, 0x20000000u);
    // The fault also leaves one notice "28" for the module.
    EXPECT_EQ(count("SELECT count(*) FROM notification WHERE message_code = '28' AND source = 2003"), 1);

    // Without a visualization: entries keep their times, carry no value.
    database.exec("UPDATE visualization SET active = false WHERE id = 624");
    packet(42, 2003, 11, 1);
    series(42, {{utc_seconds(7, 2, 0), 22}, {utc_seconds(7, 3, 0), 23}});
    const auto unshown = run(42);
    ASSERT_EQ(unshown->results.size(), 2u);
    EXPECT_EQ(unshown->results[0].receipt_date, "2026-3-5 7:2:0");
    EXPECT_EQ(unshown->results[1].receipt_date, "2026-3-5 7:3:0");
    // Entries still yield one result each with their times, but no value names.
    EXPECT_TRUE(unshown->results[0].values.empty());
}

// The temperature of module type 11 with a stored forecast: orange 80.
class StoredForecast : public ScalarSensors {
protected:
    // Sets up message R1 with recommendation 2, and gives visualization 624 an orange limit of 80,
    // a value_at of 06:00 and message settings tying the remaining-life check to R1 and
    // recommendation 2.
    StoredForecast() {
        database.exec(
            "INSERT INTO list_of_messages (code, visible, description) VALUES ('R1', true, 'rul');"
            "INSERT INTO recommendation (id, message_code, type_message_id, enabled) VALUES (2, 'R1', 6, true);"
            "UPDATE visualization SET rul_active = true, orange = 80, value_at = '2026-03-05 06:00:00', "
            "message_settings = '{\"rulActive\": [{\"codeMessage\": \"R1\", \"recommendations\": [2]}]}' "
            "WHERE id = 624");
        packet(50, 2003, 11, 1);
        // A one-entry temperature packet for the tests that run the whole packet road.
        series(50, {{utc_seconds(7, 0, 9), 21}});
    }
    static std::string record(int64_t offset, float value) {
        // One stored forecast record: an 8-byte time offset in seconds, then a float value.
        return little_endian(static_cast<uint64_t>(offset), 8) + little_endian(std::bit_cast<uint32_t>(value), 4);
    }
    void store(const std::string& digits) {
        // Clears notifications first so each case counts only its own; the hex digits become bytes
        // through decode, and an empty string stores empty data.
        database.exec("DELETE FROM notification; UPDATE visualization SET rul_data = decode('" + digits +
                      "', 'hex') WHERE id = 624");
    }
    visualization temperature() {
        // Read back from the database each time, so rul_data reflects the latest store() call.
        for (const auto& v : read_visualizations(*storage, 2003).getData({1}, 323, 201))
            if (v.id == 624) return v;
        // Reached when 624 is absent from the read-back, for instance when it is inactive.
        throw std::runtime_error("no visualization 624");
    }
};

TEST_F(StoredForecast, ValuesAboveOrangeRaiseOneNotificationWithTheSpanInHours) {
    const struct {
        std::string digits;
        int rows;
        const char* hours;
    } cases[] = {
        {record(0, 79.9f) + record(600, 80.0f), 0, ""},
        {record(0, 79.9f) + record(7200000, 80.1f), 1, "2000"},
        {record(-7200, 80.1f) + record(-3600, 1.0f), 1, "1"},
        {record(600, 80.1f) + "0011", 1, "0"},
        {"", 0, ""},
    };
    const auto parsing = opened.open(storage.get(), &log, 50);
    for (const auto& c : cases) {
        store(c.digits);
        // Each case passes a freshly read visualization, so the analysis sees the data just
        // stored.
        analyzeRul(*parsing, *storage, log, temperature());
        const auto rows = database.exec("SELECT additional_info, date_of_creation, diagnostic_mode, type_message_id, "
                                        "status, recommendation_id, visualization_id, channel_id, control_point_id, "
                                        "source FROM notification WHERE message_code = 'R1'");
        ASSERT_EQ(static_cast<int>(rows.size()), c.rows) << c.digits;
        if (c.rows == 0) continue;
        EXPECT_EQ(rows[0][0].as<std::string>(), c.hours);
        // The notice is dated at the visualization's value_at, not at the time of the run.
        EXPECT_EQ(rows[0][1].as<std::string>(), "2026-03-05 06:00:00");
        EXPECT_FALSE(rows[0][2].as<bool>());
        EXPECT_EQ(rows[0][3].as<int>(), 6);
        EXPECT_EQ(rows[0][4].as<int>(), 0);
        EXPECT_EQ(rows[0][5].as<int>(), 2);
        EXPECT_EQ(rows[0][6].as<int>(), 624);
        EXPECT_EQ(rows[0][7].as<int>(), 323);
        EXPECT_EQ(rows[0][8].as<int>(), 201);
        EXPECT_EQ(rows[0][9].as<long>(), 2003);
    }
}

TEST_F(StoredForecast, TextOutsideTheFormatIsOnlyLogged) {
    PrintLog console(true, false, "");
    const auto parsing = opened.open(storage.get(), &console, 50);
    visualization v = temperature();
    // "\\x" is PostgreSQL's hex form of bytea; the trailing "zz" is not hexadecimal.
    v.rul_data = "\\x" + record(0, 90.0f) + "zz";
    testing::internal::CaptureStdout();
    analyzeRul(*parsing, *storage, console, v);
    const std::string out = testing::internal::GetCapturedStdout();
    // Matched as a substring, since the log may carry other lines.
    EXPECT_NE(out.find("remaining-life data of visualization 624 is not hexadecimal"), std::string::npos) << out;
    EXPECT_EQ(count("SELECT count(*) FROM notification"), 0);
}

TEST_F(StoredForecast, TemperaturePacketRaisesItUnlessReprocessing) {
    store(record(600, 90.0f));
    // The run that passes true leaves no R1 notice; the plain run below leaves exactly one.
    run(50, true);
    EXPECT_EQ(count("SELECT count(*) FROM notification WHERE message_code = 'R1'"), 0);
    run(50);
    EXPECT_EQ(count("SELECT count(*) FROM notification WHERE message_code = 'R1'"), 1);
}

TEST_F(ScalarSensors, TemperatureOfModule103) {
    struct Case {
        double reading;
        int kind;
        bool fault;
    };
    // 300.0 passes and 300.5 faults; the fault keeps code 1 for kind 1 as well, and -40 with kind
    // 1 still gives code 0, so the kind adds nothing here.
    const Case cases[] = {{300.0, 0, false}, {300.5, 0, true}, {300.5, 1, true}, {-40.0, 1, false}};
    int id = 50;
    for (const auto& c : cases) {
        packet(id, 2004, 103, 1, c.kind);
        samples(id, 4, {c.reading}, 7);
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u);
        const calc_result& result = parsing->results[0];
        EXPECT_EQ(result.status_calc, c.fault ? 1u : 0u) << c.reading;  // no status base
        EXPECT_EQ(result.status_vector, c.fault ? 0x20000000u : 0u);
        if (c.fault)
            EXPECT_TRUE(std::isnan(result.values.at("TEMPERATURE")));
        else
            EXPECT_EQ(result.values.at("TEMPERATURE"), static_cast<float>(c.reading));
        ++id;
    }
    // Notifications are not cleared between cases: the two faulty cases together leave a single
    // notice "28" for source 2004.
    EXPECT_EQ(count("SELECT count(*) FROM notification WHERE message_code = '28' AND source = 2004"), 1);
}

TEST_F(ScalarSensors, ParameterPacketOfModule104) {
    packet(60, 2005, 104, 200);
    named(60, "U_BATTERY", 120.0f);
    named(60, "RSSI", -5.0f);
    PrintLog console(true, false, "");
    const auto parsing = opened.open(storage.get(), &console, 60);
    PacketResults found;
    testing::internal::CaptureStdout();
    ::run(*parsing, view_of(*parsing, opened.aggregate->control_points.front(), true, *storage), found,
          services(console));
    // The parameter path writes this one log line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "parameters from fu_raw\n");
    ASSERT_EQ(found.results.size(), 1u);
    // U_BATTERY 120 is clamped to 100; RSSI -5 passes unchanged, and both names share one result.
    EXPECT_EQ(found.results[0].values, (std::map<std::string, float>{{"RSSI", -5.0f}, {"U_BATTERY", 100.0f}}));
    EXPECT_FALSE(found.results[0].has_raw_data);
}

TEST_F(ScalarSensors, ReadingsOfModules104To106) {
    struct Case {
        long source;
        int type_mod;
        int form;
        const char* name;
    };
    // Each module type reads its own form: 104 humidity from form 13, 105 pressure from form 3,
    // 106 valve status from form 14.
    const Case cases[] = {{2005, 104, 13, "HUMIDITY"}, {2007, 105, 3, "PRESSURE"}, {2006, 106, 14, "VALVE_STATUS"}};
    int id = 70;
    for (const auto& c : cases) {
        packet(id, c.source, c.type_mod, 1);
        samples(id, c.form, {41, 99}, 7);
        samples(id, c.form, {42}, 7);  // the last row wins
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u);
        // 42 from the second row wins; the first row's 41 and 99 appear nowhere.
        EXPECT_EQ(parsing->results[0].values, (std::map<std::string, float>{{c.name, 42.0f}})) << c.name;
        ++id;
    }
    // Module type 106 without a valve row: a result without names.
    packet(id, 2006, 106, 1);
    // Form 4 is not the valve form of type 106, so the result carries no names.
    samples(id, 4, {42}, 7);
    const auto parsing = run(id);
    ASSERT_EQ(parsing->results.size(), 1u);
    EXPECT_TRUE(parsing->results[0].values.empty());
}

}  // namespace
