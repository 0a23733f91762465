// The packet's own texts and tables that need no database: the telemetry
// text, the accepted pairs of packet and module type, and the axis-order
// letters.
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/DataParsing.h"
#include "support/raised_message.h"

namespace {

using Telemetry = std::map<std::string, int32_t>;
using Letters = std::map<std::string, std::string>;

TEST(ParsingTu, SplitsAtSemicolonsKeepingAtMostFourPieces) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"23;-70;5;36", {"23", "-70", "5", "36"}},
        {"23;-70;5;36;", {"23", "-70", "5", "36"}},
        {"23;-70;5;36;1", {"23", "-70", "5", "36"}},
        {"23;-70;5", {"23", "-70"}},
        {"23;-70;5;", {"23", "-70", "5", ""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        DataParsing::parsing_tu(c.text, pieces);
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
    for (const auto& c : cases) EXPECT_EQ(DataParsing::parse_telemetry(c.text, 1), c.expected) << c.text;
}

TEST(Telemetry, MalformedSemicolonTextRaisesConversionErrors) {
    EXPECT_THROW(DataParsing::parse_telemetry("a;-70;5;36", 1), std::invalid_argument);
    EXPECT_THROW(DataParsing::parse_telemetry("23;-70;5;", 1), std::invalid_argument);
    EXPECT_THROW(DataParsing::parse_telemetry("23;-70;99999999999;36", 1), std::out_of_range);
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
    for (const auto& c : cases)
        EXPECT_EQ(raised_message([&] { DataParsing::parse_telemetry(c.text, 35); }), c.message) << c.text;
}

TEST(ProcessedPair, PacketAndModuleTypes) {
    struct Case {
        int type_param;
        int type_mod;
        bool processed;
    };
    const Case cases[] = {
        {0, 1, true},    {8, 9, true},     {9, 1, false},    {8, 4, false},   {21, 3, true},  {22, 3, false},
        {6, 5, true},    {7, 7, false},    {10, 10, true},   {11, 10, false}, {1, 11, true},  {2, 11, false},
        {4, 101, true},  {4, 102, true},   {5, 101, false},  {0, 101, false}, {1, 106, true}, {2, 103, false},
        {200, 77, true}, {201, 104, true}, {202, 104, false}, {999, 12, true}, {-1, 12, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataParsing::processed_pair(c.type_param, c.type_mod), c.processed)
            << "packet type " << c.type_param << ", module type " << c.type_mod;
}

TEST(AxisLetters, PositionsNameTheSensorsAxesAndPhases) {
    const Letters axes = {{"x", "x"}, {"y", "y"}, {"z", "z"}};
    const Letters phases = {{"a", "a"}, {"b", "b"}, {"c", "c"}};
    struct Case {
        std::string text;
        Letters axes_1, axes_2, phases_1, phases_2;
    };
    const Case cases[] = {
        {"zxy", {{"x", "z"}, {"y", "x"}, {"z", "y"}}, axes, phases, phases},
        {"XYZzyx", axes, {{"x", "z"}, {"y", "y"}, {"z", "x"}}, phases, phases},
        {"cabBCA", axes, axes, {{"a", "c"}, {"b", "a"}, {"c", "b"}}, {{"a", "b"}, {"b", "c"}, {"c", "a"}}},
        // Seventh letter ignored; other characters change nothing.
        {"yq-zzzx", {{"x", "y"}, {"y", "y"}, {"z", "z"}}, {{"x", "z"}, {"y", "z"}, {"z", "z"}}, phases, phases},
        {"", axes, axes, phases, phases},
    };
    for (const auto& c : cases) {
        Letters axes_1 = axes, axes_2 = axes, phases_1 = phases, phases_2 = phases;
        DataParsing::map_axis_letters(c.text, axes_1, axes_2, phases_1, phases_2);
        EXPECT_EQ(axes_1, c.axes_1) << c.text;
        EXPECT_EQ(axes_2, c.axes_2) << c.text;
        EXPECT_EQ(phases_1, c.phases_1) << c.text;
        EXPECT_EQ(phases_2, c.phases_2) << c.text;
    }
}

TEST(AxisLetters, EntriesNotNamedKeepEarlierContent) {
    Letters axes_1 = {{"x", "x"}, {"y", "y"}, {"z", "z"}}, axes_2 = axes_1;
    Letters phases_1 = {{"a", "a"}, {"b", "b"}, {"c", "c"}}, phases_2 = phases_1;
    DataParsing::map_axis_letters("zxy", axes_1, axes_2, phases_1, phases_2);
    DataParsing::map_axis_letters("y", axes_1, axes_2, phases_1, phases_2);
    EXPECT_EQ(axes_1, (Letters{{"x", "y"}, {"y", "x"}, {"z", "y"}}));
}

}  // namespace
