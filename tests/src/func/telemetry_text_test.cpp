// The telemetry text a module sends with a packet, in both its forms.
#include "func/telemetry_text.h"

#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/raised_message.h"

namespace {

using Telemetry = std::map<std::string, int32_t>;

TEST(ParsingTu, SplitsAtSemicolonsKeepingAtMostFourPieces) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"23;-70;5;36", {"23", "-70", "5", "36"}},   {"23;-70;5;36;", {"23", "-70", "5", "36"}},
        {"23;-70;5;36;1", {"23", "-70", "5", "36"}}, {"23;-70;5", {"23", "-70"}},
        {"23;-70;5;", {"23", "-70", "5", ""}},       {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        parsing_tu(c.text, pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(Telemetry, BothFormsOfTheText) {
    constexpr int32_t high = std::numeric_limits<int32_t>::max();
    constexpr int32_t low = std::numeric_limits<int32_t>::min();
    struct Case {
        std::string text;
        Telemetry expected;
    };
    const Case cases[] = {
        {"", {}},
        {"23;-70;5", {}},
        {"23;-70;5;36;99", {{"TEMP", 23}, {"RSSI", -70}, {"RESET_COUNT", 5}, {"U_BATTERY", 36}}},
        {" 7x; -1;0;2", {{"TEMP", 7}, {"RSSI", -1}, {"RESET_COUNT", 0}, {"U_BATTERY", 2}}},
        {R"([{"name_param": "temperature", "value": 21.9}, {"name_param": "rssi", "value": -3.7},
            {"name_param": "count0", "value": 4}, {"name_param": "battery", "value": 3},
            {"name_param": "state", "value": 1}, {"name_param": "other", "value": 8}])",
         {{"TEMP", 21}, {"RSSI", -3}, {"RESET_COUNT", 4}, {"U_BATTERY", 3}, {"STATE", 1}}},
        // Numbers beyond 32 bits saturate.
        {R"([{"name_param": "count0", "value": 1e12}, {"name_param": "rssi", "value": -1e12}])",
         {{"RESET_COUNT", high}, {"RSSI", low}}},
        // A '{' anywhere selects the JSON form; broken JSON gives nothing.
        {"23;-70;5;36{", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_telemetry(c.text, 1), c.expected) << c.text;
}

TEST(Telemetry, MalformedSemicolonTextRaisesConversionErrors) {
    EXPECT_THROW(parse_telemetry("a;-70;5;36", 1), std::invalid_argument);
    EXPECT_THROW(parse_telemetry("23;-70;5;", 1), std::invalid_argument);
    EXPECT_THROW(parse_telemetry("23;-70;99999999999;36", 1), std::out_of_range);
}

TEST(Telemetry, ConversionErrorsNameTheFieldThePacketAndTheText) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"a;-70;5;36", "telemetry field 1 (TEMP) of packet 35 is not a number: 'a'"},
        {"23;-70;5;", "telemetry field 4 (U_BATTERY) of packet 35 is not a number: ''"},
        {"23;99999999999;5;36", "telemetry field 2 (RSSI) of packet 35 is not a 32-bit number: '99999999999'"},
        // A line break in the text cannot split the error record.
        {"23;-70;x\ny;36", "telemetry field 3 (RESET_COUNT) of packet 35 is not a number: 'x\\x0Ay'"},
    };
    for (const auto& c : cases) EXPECT_EQ(raised_message([&] { parse_telemetry(c.text, 35); }), c.message) << c.text;
}

}  // namespace
