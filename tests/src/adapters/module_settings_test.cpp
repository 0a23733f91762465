// The table of module settings and its reader: every setting read once,
// each value its check accepts handed on as it is, each other value
// replaced by the record's default and logged in the words of its row.
#include "adapters/module_settings.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "log/PrintLog.h"
#include "types/DataParsing.h"

namespace {

using adapters::VibrationSettings;

// The vibration settings of a packet whose settings text holds `entries`,
// with what the reader logged.
VibrationSettings read_logged(const std::vector<param_setting>& entries, std::string& logged) {
    DataParsing packet;
    packet.packet.settings = entries;
    PrintLog log(true, false, "");
    testing::internal::CaptureStdout();
    const VibrationSettings settings = adapters::vibration_settings(packet, log);
    logged = testing::internal::GetCapturedStdout();
    return settings;
}

TEST(ModuleSettings, EachKeyHasOneRow) {
    std::set<std::string> keys;
    for (const auto& row : adapters::module_settings_table()) EXPECT_TRUE(keys.insert(row.key).second) << row.key;
}

// A field of the record without a row would reach every module as its
// default whatever the plant set: each of the record's fields (all of them
// numbers) has its row.
TEST(ModuleSettings, EveryFieldOfTheVibrationRecordHasItsRow) {
    std::size_t rows = 0;
    for (const auto& row : adapters::module_settings_table())
        rows += std::holds_alternative<double VibrationSettings::*>(row.field) ? 1 : 0;
    EXPECT_EQ(rows * sizeof(double), sizeof(VibrationSettings));
}

TEST(ModuleSettings, NoSettingsReadAsTheRecordsDefaults) {
    std::string logged;
    EXPECT_EQ(read_logged({}, logged), VibrationSettings{});
    EXPECT_EQ(logged, "");
    EXPECT_EQ(read_logged({{"level_gate", 0, ""}, {"supply_hz", 0, ""}}, logged), VibrationSettings{});
    EXPECT_EQ(logged, "");
}

TEST(ModuleSettings, AcceptedValuesPassRefusedOnesAreLoggedAndReadAsTheDefault) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        double value;
        double read;       // the field's value after reading
        const char* line;  // the log line, "" none
    } cases[] = {
        {"level_gate", 0.1, 0.1, ""},
        {"level_gate", -1, 0.0, "level_gate -1 is not a positive number: the built-in gate used\n"},
        {"supply_hz", 60, 60, ""},
        {"supply_hz", 50, 50, ""},
        {"supply_hz", 55, 50, "supply_hz 55 is neither 50 nor 60: 50 Hz used\n"},
        {"bearing_method", 1, 1, ""},
        {"bearing_method", 3, 3, ""},
        {"bearing_method", 4, 0, "bearing_method 4 is neither 1, 2 nor 3: the option word's method used\n"},
        {"rotor_search", 1, 1, ""},
        {"rotor_search", 2, 0, "rotor_search 2 is not 1: the strongest line used\n"},
        {"shaft_min_hz", 12.5, 12.5, ""},
        {"shaft_min_hz", -5, 0, "shaft_min_hz -5 is not a positive number: the band's lower edge used\n"},
        {"shaft_max_hz", 40, 40, ""},
        {"shaft_max_hz", inf, 0, "shaft_max_hz infinity is not a positive number: the band's upper edge used\n"},
        {"zoom_method", 2, 2, ""},
        {"zoom_method", 3, 3, ""},
        {"zoom_method", 2.5, 0, "zoom_method 2.5 is neither 1, 2 nor 3: the direct sums used\n"},
        {"shaft_hz", 29.95, 29.95, ""},
        {"shaft_hz", -25, 0, "shaft_hz -25 is not a positive number: no constant speed\n"},
        {"bearing_prominence", 5, 5, ""},
        {"bearing_prominence", 1.01, 1.01, ""},
        {"bearing_prominence", 1, 0, "bearing_prominence 1 is not a number above 1: no bearing codes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        std::string logged;
        const VibrationSettings read = read_logged({{c.key, c.value, ""}}, logged);
        const auto& row =
            *std::find_if(adapters::module_settings_table().begin(), adapters::module_settings_table().end(),
                          [&](const auto& r) { return std::string(r.key) == c.key; });
        const auto field = std::get<double VibrationSettings::*>(row.field);
        EXPECT_EQ(read.*field, c.read);
        VibrationSettings others = read;
        others.*field = VibrationSettings{}.*field;
        EXPECT_EQ(others, VibrationSettings{});
        EXPECT_EQ(logged, c.line);
    }
}

// A value the packet settings do not give (not finite) leaves the module
// parameters to give it; one they give is checked as any other.
TEST(ModuleSettings, AModuleParameterIsCheckedAsAPacketSettingIs) {
    DataParsing packet;
    packet.packet.settings = {{"zoom_method", std::numeric_limits<double>::quiet_NaN(), ""}};
    module_param param;
    param.name = "zoom_method";
    param.value = 7.0f;
    packet.module_params = {param};
    PrintLog log(true, false, "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(adapters::vibration_settings(packet, log).zoom_method, 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "zoom_method 7 is neither 1, 2 nor 3: the direct sums used\n");
}

// Two refused settings log in the order of the table.
TEST(ModuleSettings, RefusalsAreLoggedInTheOrderOfTheTable) {
    std::string logged;
    read_logged({{"zoom_method", 9, ""}, {"supply_hz", 55, ""}}, logged);
    EXPECT_EQ(logged, "supply_hz 55 is neither 50 nor 60: 50 Hz used\n"
                      "zoom_method 9 is neither 1, 2 nor 3: the direct sums used\n");
}

}  // namespace
