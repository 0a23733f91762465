// Telemetry control of telemetry packets against a real database.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "supervision/telemetry_control.h"
#include "support/temp_files.h"
#include "telemetry_plant.h"

namespace {

std::string telemetryJson(const std::string& entries) { return "[" + entries + "]"; }
std::string entry(const std::string& name, double value) {
    return "{\"name_param\": \"" + name + "\", \"value\": " + std::to_string(value) + "}";
}
std::string tu(int count0, int rssi, int battery) {
    return telemetryJson(entry("count0", count0) + ", " + entry("rssi", rssi) + ", " + entry("battery", battery));
}

// Codes raised for the module, in code order, joined by blanks.
std::string raisedCodes(TelemetryPlant& plant) {
    return plant.text("SELECT string_agg(message_code, ' ' ORDER BY message_code) "
                      "FROM notification WHERE source = 9001");
}
int hardwareStatus(TelemetryPlant& plant) { return plant.count("SELECT hardware_status FROM module WHERE id = 1"); }

TEST(TelemetryControl, JudgesResetCounterRadioLevelBatteryAndState) {
    struct Case {
        const char* what;
        std::function<void(TelemetryPlant&)> history;  // stored values, earlier packets
        std::string tu_error;
        int type_mod;
        bool reprocessing;
        bool with_reset_visualization;
        bool accepted;
        const char* codes;
        int hardware_bits;
    };
    // Oldest stored count of the day and the previous telemetry packet's count.
    const auto grew = [](double oldest, int previous) {
        return [=](TelemetryPlant& p) {
            p.stored(201, 1, oldest, 20);
            p.previousTelemetry(9, "23;-70;" + std::to_string(previous) + ";36");
        };
    };
    const auto latest = [](double value) { return [value](TelemetryPlant& p) { p.stored(201, 1, value, 1); }; };
    const auto nothing = [](TelemetryPlant&) {};
    const Case cases[] = {
        {"reset count 5 to 8 within a day", grew(5, 6), tu(8, -70, 36), 9, false, true, true, "11", 1 << 5},
        {"reset count 5 to 7 within a day", grew(5, 5), tu(7, -70, 36), 9, false, true, true, "11", 1 << 5},
        {"reset count 5 to 6 is one reset", grew(5, 5), tu(6, -70, 36), 9, false, true, true, "", 0},
        {"previous packet in JSON form gives no previous count",
         [](TelemetryPlant& p) {
             p.stored(201, 1, 5, 20);
             p.previousTelemetry(9, tu(6, -70, 36));
         },
         tu(8, -70, 36), 9, false, true, true, "", 0},
        {"no growth since the previous packet", grew(5, 8), tu(8, -70, 36), 9, false, true, true, "", 0},
        {"oldest stored count older than a day",
         [](TelemetryPlant& p) {
             p.stored(201, 1, 5, 25);
             p.previousTelemetry(9, "23;-70;6;36");
         },
         tu(8, -70, 36), 9, false, true, true, "", 0},
        {"counts beyond the stored cap compare capped", grew(9999, 12000), tu(12005, -70, 36), 9, false, true, true, "",
         0},
        {"reprocessing raises no reset notification", grew(5, 6), tu(8, -70, 36), 9, true, true, true, "", 0},
        {"RSSI 0 with unchanged reset count", latest(5), tu(5, 0, 36), 9, false, true, false, "29", 1 << 6},
        {"RSSI 0 after a reset", latest(5), tu(6, 0, 36), 9, false, true, true, "", 0},
        {"RSSI 0 with unchanged count beyond the cap", latest(9999), tu(12000, 0, 36), 9, false, true, false, "29",
         1 << 6},
        {"RSSI 0 and count 0 without a reset-count visualization", nothing, tu(0, 0, 36), 9, false, false, false, "29",
         1 << 6},
        {"empty battery", nothing, tu(5, -70, 0), 9, false, true, false, "29", 1 << 6},
        {"battery 0 of module type 3", nothing, tu(5, -70, 0), 3, false, true, true, "", 0},
        {"negative battery", nothing, tu(5, -70, -1), 9, false, true, false, "29", 1 << 6},
        {"negative reset count", nothing, tu(-2, -70, 36), 9, false, true, false, "29", 1 << 6},
        {"reprocessing raises no telemetry error", nothing, tu(5, -70, 0), 9, true, true, false, "", 0},
        {"without reset count nothing is judged", nothing, telemetryJson(entry("rssi", 0) + ", " + entry("battery", 0)),
         9, false, true, true, "", 0},
        {"without battery only counter and radio level are judged", nothing,
         telemetryJson(entry("count0", -3) + ", " + entry("rssi", -70)), 9, false, true, true, "", 0},
        {"module state", nothing, telemetryJson(entry("state", 2)), 9, false, true, true, "4", 0},
        {"module state while reprocessing", nothing,
         telemetryJson(entry("count0", 5) + ", " + entry("battery", 0) + ", " + entry("state", 2)), 9, true, true,
         false, "4", 0},
    };
    for (const Case& c : cases) {
        TelemetryPlant plant;
        c.history(plant);
        DataParsing& parsing = plant.packet(c.tu_error, c.type_mod, c.reprocessing);
        std::vector<visualization> views{TelemetryPlant::view(202, "RSSI"), TelemetryPlant::view(203, "U_BATTERY")};
        if (c.with_reset_visualization) views.push_back(TelemetryPlant::view(201, "RESET_COUNT"));
        EXPECT_EQ(control_tu(parsing, plant.types, plant.storage, plant.storage, plant.storage, plant.storage, plant.log, views),
                  c.accepted)
            << c.what;
        EXPECT_EQ(raisedCodes(plant), c.codes) << c.what;
        EXPECT_EQ(hardwareStatus(plant), c.hardware_bits) << c.what;
        // Every telemetry notification is an event of level 2 on the first
        // channel of the equipment.
        EXPECT_EQ(plant.count("SELECT COUNT(*) FROM notification WHERE NOT (type_message_id = 2 "
                              "AND status = 1 AND channel_id = 90 AND control_point_id = 100 AND "
                              "organization_alias = 'org1')"),
                  0)
            << c.what;
    }
}

// The receipt time goes into the reset-counter look-up as one quoted text:
// a time text that carries quotes of its own cannot widen the look-up's
// one-day window (here to ten days, which would reach the count stored
// 25 hours before and raise "11").
TEST(TelemetryControl, ReceiptTimeStaysOneTextInTheResetCounterLookUp) {
    TelemetryPlant plant;
    plant.stored(201, 1, 5, 25);
    plant.previousTelemetry(9, "23;-70;6;36");
    DataParsing& parsing = plant.packet(tu(8, -70, 36));
    const std::string time = parsing.receipt_date;
    parsing.receipt_date =
        time + "', 'yyyy-mm-dd hh24:mi:ss.ff6') - INTERVAL '10' DAY) AND " + "receipt_date < (TO_TIMESTAMP('" + time;
    control_tu(parsing, plant.types, plant.storage, plant.storage, plant.storage, plant.storage, plant.log,
               {TelemetryPlant::view(201, "RESET_COUNT")});
    EXPECT_EQ(raisedCodes(plant), "");
    EXPECT_EQ(hardwareStatus(plant), 0);
}

TEST(TelemetryControl, StateNotificationNamesTheSource) {
    TelemetryPlant plant;
    DataParsing& parsing = plant.packet(telemetryJson(entry("state", 1)));
    EXPECT_TRUE(control_tu(parsing, plant.types, plant.storage, plant.storage, plant.storage, plant.storage, plant.log, {}));
    EXPECT_EQ(plant.text("SELECT additional_info FROM notification WHERE message_code = '4'"), "9001");
}

TEST(TelemetryControl, StoresTelemetryAsOneResultWithLatestValues) {
    TelemetryPlant plant;
    DataParsing& parsing = plant.packet(tu(12000, -70, 36));
    visualization elsewhere = TelemetryPlant::view(301, "RSSI");
    elsewhere.channel_id = 91;  // another channel: not part of the result
    write_tu_msg(parsing, plant.storage, plant.storage, plant.log,
                 {TelemetryPlant::view(201, "RESET_COUNT"), TelemetryPlant::view(202, "RSSI"),
                  TelemetryPlant::view(203, "U_BATTERY"), TelemetryPlant::view(204, "TEMP"), elsewhere});

    EXPECT_EQ(plant.text("SELECT string_agg(visualization_id || '=' || value, ' ' ORDER BY "
                         "visualization_id) FROM result_base WHERE param_info_id = 10"),
              "201=9999 202=-70 203=36");
    EXPECT_EQ(plant.count("SELECT COUNT(*) FROM math_history WHERE param_info_id = 10 AND "
                          "NOT has_raw_data"),
              1);
    EXPECT_EQ(plant.count("SELECT latest_raw_value FROM visualization WHERE id = 201"), 9999);
    EXPECT_EQ(plant.count("SELECT COUNT(*) FROM visualization WHERE id = 204 AND "
                          "latest_raw_value IS NOT NULL"),
              0);
}

TEST(TelemetryControl, ThresholdsRaiseTheCodesOfTheMessageSettings) {
    const std::string settings =
        R"({"corridorActive": [{"codeMessage": "502", "recommendations": [3, 1, 2]},
                               {"codeMessage": "501"}, {"codeMessage": "503"}],
            "rulActive": [{"codeMessage": "504"}]})";
    struct Case {
        const char* what;
        std::function<void(TelemetryPlant&)> history;
        visualization view;
        std::string tu_error;
        bool reprocessing;
        // Raised rows as code:type:recommendation:info, in code order.
        const char* raised;
    };
    const auto none = [](TelemetryPlant&) {};
    const auto battery = [&](float yellow, float orange) {
        return TelemetryPlant::view(203, "U_BATTERY", yellow, orange, true, settings);
    };
    const auto rssi = TelemetryPlant::view(202, "RSSI", -80, -90, true, settings);
    const auto rssiHistory = [](double newer, double older) {
        return [=](TelemetryPlant& p) {
            p.stored(202, 9, newer, 1);
            p.stored(202, 8, older, 2);
            p.stored(202, 11, -100, 0.5);  // a later packet does not count
        };
    };
    visualization switched_off = battery(3.0f, 3.5f);
    switched_off.corridor_active = false;
    visualization without_section = battery(3.0f, 3.5f);
    without_section.message_settings = R"({"rulActive": [{"codeMessage": "502"}]})";
    visualization without_settings = battery(3.0f, 3.5f);
    without_settings.message_settings = "";

    const Case cases[] = {
        {"battery above orange", none, battery(3.0f, 3.5f), tu(5, -70, 4), false, "501:3::4 % 502:3:2:4 %"},
        {"battery below yellow, low values bad", none, battery(20, 10), tu(5, -70, 15), false,
         "501:2::15 % 502:2:1:15 %"},
        {"battery below orange, low values bad", none, battery(20, 10), tu(5, -70, 5), false, "501:3::5 % 502:3:2:5 %"},
        {"battery within thresholds", none, battery(3.0f, 3.5f), tu(5, -70, 2), false, ""},
        {"corridor switched off", none, switched_off, tu(5, -70, 4), false, ""},
        {"no corridorActive section", none, without_section, tu(5, -70, 4), false, ""},
        {"no message settings", none, without_settings, tu(5, -70, 4), false, ""},
        {"reprocessing", none, battery(3.0f, 3.5f), tu(5, -70, 4), true, ""},
        {"low radio level three times", rssiHistory(-82, -83), rssi, tu(5, -85, 36), false, "501:2:: 502:2:1:"},
        {"very low radio level three times", rssiHistory(-95, -92), rssi, tu(5, -95, 36), false, "501:3:: 502:3:2:"},
        {"low radio level after a good one", rssiHistory(-82, -75), rssi, tu(5, -85, 36), false, ""},
        {"low radio level with one reading stored", [](TelemetryPlant& p) { p.stored(202, 9, -85, 1); }, rssi,
         tu(5, -85, 36), false, ""},
    };
    for (const Case& c : cases) {
        TelemetryPlant plant;
        c.history(plant);
        DataParsing& parsing = plant.packet(c.tu_error, 9, c.reprocessing);
        tu_threshold_control(parsing, plant.storage, plant.storage, plant.log, {c.view});
        EXPECT_EQ(plant.text("SELECT string_agg(message_code || ':' || type_message_id || ':' || "
                             "COALESCE(recommendation_id::text, '') || ':' || "
                             "COALESCE(additional_info, ''), ' ' ORDER BY message_code) "
                             "FROM notification"),
                  c.raised)
            << c.what;
        EXPECT_EQ(plant.count("SELECT COUNT(*) FROM notification WHERE NOT (status = 0 AND "
                              "source = 9001 AND channel_id = 90 AND control_point_id = 100 AND "
                              "organization_alias = 'org1' AND NOT diagnostic_mode AND "
                              "visualization_id IS NULL AND gateway_id IS NULL)"),
                  0)
            << c.what;
    }
}

TEST(TelemetryControl, ThresholdLogLineFollowsEachNotification) {
    const std::filesystem::path dir = make_temp_directory("telemetry_threshold_order");
    const std::filesystem::path log_file = dir / "calc.log";
    TelemetryPlant plant(log_file.string());
    DataParsing& parsing = plant.packet(tu(5, -70, 4));
    std::filesystem::remove(log_file);  // only the lines of the threshold control

    tu_threshold_control(
        parsing, plant.storage, plant.storage, plant.log,
        {TelemetryPlant::view(203, "U_BATTERY", 3.0f, 3.5f, true,
                              R"({"corridorActive": [{"codeMessage": "502"}, {"codeMessage": "501"}]})")});

    const std::string lines = read_file(log_file);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(lines, "write table notification, org1, error: 501\n"
                     "recommendation for U_BATTERY: 4 error: 501\n"
                     "write table notification, org1, error: 502\n"
                     "recommendation for U_BATTERY: 4 error: 502\n");
}

}  // namespace
