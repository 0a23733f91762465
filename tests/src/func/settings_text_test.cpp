#include "func/settings_text.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/raised_message.h"

namespace {

using Numbers = std::map<std::string, std::vector<int64_t>>;
using Texts = std::map<std::string, std::string>;
using Flags = std::map<std::string, bool>;
using Messages = std::map<std::string, std::vector<int32_t>>;

}  // namespace

TEST(ParamSettings, ReadsTheStoredLayout) {
    const std::string text = R"([{"name_param": "fd", "sub_1_packet": "acc", "value": 2000}, )"
                             R"({"name_param": "k", "sub_1_packet": "", "value": null}, )"
                             R"({"name_param": "fd", "value": -12.5}, )"
                             R"({"sub_1_packet": "mag", "value": 3e2}])";
    const auto settings = parse_param_settings(text);
    ASSERT_EQ(settings.size(), 4u);
    EXPECT_EQ(settings[0].name_param, "fd");
    EXPECT_EQ(settings[0].sub_1_packet, "acc");
    EXPECT_EQ(settings[0].value, 2000.0);
    EXPECT_EQ(settings[1].name_param, "k");
    EXPECT_EQ(settings[1].sub_1_packet, "");
    EXPECT_EQ(settings[1].value, 0.0);
    EXPECT_EQ(settings[2].name_param, "fd");
    EXPECT_EQ(settings[2].sub_1_packet, "");
    EXPECT_EQ(settings[2].value, -12.5);
    EXPECT_EQ(settings[3].name_param, "");
    EXPECT_EQ(settings[3].sub_1_packet, "mag");
    EXPECT_EQ(settings[3].value, 300.0);
}

TEST(ParamSettings, EmptyArrayAndMissingBlank) {
    EXPECT_TRUE(parse_param_settings("[]").empty());
    // The scanner skips the blank that the stored layout puts after a colon.
    const auto settings = parse_param_settings(R"([{"name_param": "a", "sub_1_packet": "b", "value":12.5}])");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].value, 2.5);
}

TEST(ParamSettings, MalformedTextsRaise) {
    EXPECT_THROW(parse_param_settings("[x]"), std::out_of_range);
    EXPECT_THROW(parse_param_settings("x"), std::out_of_range);
    // The last "}" stands before the last two characters.
    EXPECT_THROW(parse_param_settings(R"([{"name_param": "a", "value": 1}]   )"), std::out_of_range);
    EXPECT_THROW(parse_param_settings(R"([{"name_param": "a", "sub_1_packet": "b"}])"), std::invalid_argument);
    EXPECT_THROW(parse_param_settings(R"([{"name_param": "a", "value": "7"}])"), std::invalid_argument);
    EXPECT_THROW(parse_param_settings(R"([{"name_param": "a", "value": none}])"), std::invalid_argument);
}

TEST(ParamSettings, ErrorsNameTheEntryAndTheValueText) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {R"([{"name_param": "fd", "sub_1_packet": "", "value": 1}, {"name_param": "k", "value": "7"}])",
         R"(settings entry 2 ('k'): value is not a number: '"7"')"},
        {R"([{"name_param": "fd", "value": 1e999}])",
         "settings entry 1 ('fd'): value is beyond the range of a double: '1e999'"},
        {R"([{"name_param": "a", "sub_1_packet": "b"}])", R"(settings entry 1 ('a') has no "value")"},
    };
    for (const auto& c : cases) EXPECT_EQ(raised_message([&] { parse_param_settings(c.text); }), c.message) << c.text;
}

TEST(SettingsRaw, KeepsNamedNumbersLastOneWins) {
    testing::internal::CaptureStdout();
    const auto settings = json_parse_settings_raw(
        R"( [{"name_param":"fd","value":2000}, {"name_param":"fd","value":4000},)"
        R"( {"name_param":"","value":1}, {"name_param":"k","value":"3"}, 5, [],)"
        R"( {"name_param":"t","value":-1.5,"unit":"C"}, {"name_param":"n"}, {"name_param":"\u00e9","value":2}] )");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::map<std::string, double> expected{{"fd", 4000.0}, {"t", -1.5}, {"\xE9", 2.0}};
    EXPECT_EQ(settings, expected);
}

TEST(SettingsRaw, UnparsableTextsPrintTheFailure) {
    for (const char* text :
         {"", "{}", "[{\"name_param\":\"a\",\"value\":1}", "[1e400]", "[{\"name_param\":\"\xC3\xA9\",\"value\":1}]"}) {
        SCOPED_TRACE(text);
        testing::internal::CaptureStdout();
        const auto settings = json_parse_settings_raw(text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to parse settings raw\n");
        EXPECT_TRUE(settings.empty());
    }
}

TEST(MessageSettings, ReadsOneSection) {
    const std::string text = R"({
        "corridorActive": [
            {"codeMessage": "13", "recommendations": [1, 2]},
            {"codeMessage": "14"},
            {"codeMessage": 15, "recommendations": [3]},
            "not an entry",
            {"codeMessage": "16", "recommendations": [7.9, -2.5, "x", 4], "level": 2},
            {"codeMessage": "13", "recommendations": [5]}
        ],
        "rulActive": [{"codeMessage": "40", "recommendations": [9]}],
        "other": {"codeMessage": "1"}
    })";
    testing::internal::CaptureStdout();
    EXPECT_EQ(json_parse_message_settings(text, "corridorActive"),
              (Messages{{"13", {5}}, {"14", {}}, {"16", {7, -2, 4}}}));
    EXPECT_EQ(json_parse_message_settings(text, "rulActive"), (Messages{{"40", {9}}}));
    EXPECT_TRUE(json_parse_message_settings(text, "missing").empty());
    EXPECT_TRUE(json_parse_message_settings(text, "other").empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MessageSettings, FailuresPrintTheMessage) {
    struct Case {
        const char* text;
        Messages expected;
        const char* printed;
    };
    const Case cases[] = {
        {"", {}, "failed to parse message settings\n"},
        {R"([{"codeMessage": "13"}])", {}, "failed to parse message settings\n"},
        {R"({"rulActive": [)", {}, "failed to parse message settings\n"},
        // A recommendation outside the 32-bit range is skipped, not converted.
        {R"({"rulActive": [{"codeMessage": "40", "recommendations": [3e9, 8]}]})",
         {{"40", {8}}},
         "failed to parse message settings\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStdout();
        EXPECT_EQ(json_parse_message_settings(c.text, "rulActive"), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

TEST(VskSettings, SortsMembersByKind) {
    Numbers numbers;
    Texts texts;
    Flags flags;
    testing::internal::CaptureStdout();
    json_parse_vsk_settings(R"({"source": [5, "a", 7], "calc_source": 1, "remainder": 2.9, "middle": -2.9,
        "log": true, "analyze_module": 0, "control_task": 600, "kafka_client_id": 7,
        "kafka_topic": "results", "kafka_enable": false, "nothing": null, "nested": {"a": 1}})",
                            numbers, texts, flags);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(numbers, (Numbers{{"source", {5, 7}},
                                {"calc_source", {1}},
                                {"remainder", {2}},
                                {"middle", {-2}},
                                {"analyze_module", {0}},
                                {"control_task", {600}},
                                {"kafka_client_id", {7}}}));
    EXPECT_EQ(texts, (Texts{{"kafka_topic", "results"}}));
    EXPECT_EQ(flags, (Flags{{"log", true}, {"kafka_enable", false}}));
}

TEST(VskSettings, EdgeCases) {
    struct Case {
        const char* text;
        Numbers numbers;
        Flags flags;
        const char* printed;
    };
    const Case cases[] = {
        {"{}", {}, {}, ""},
        // A number for a flag lands among the numbers.
        {R"({"log": 1})", {{"log", {1}}}, {}, ""},
        // An empty list leaves its key unset.
        {R"({"source": [], "middle": ["x"], "remainder": 1})", {{"remainder", {1}}}, {}, ""},
        // Numbers outside the 64-bit range are skipped with the message.
        {R"({"middle": 1e19, "source": [-1e19, 3], "log": false})",
         {{"source", {3}}},
         {{"log", false}},
         "failed to parse vsk settings\nfailed to parse vsk settings\n"},
        // No settings at all, as a new instance row has: nothing to say.
        {"", {}, {}, ""},
        {" ", {}, {}, "failed to parse vsk settings\n"},
        {"[1, 2]", {}, {}, "failed to parse vsk settings\n"},
        {R"({"log": tru})", {}, {}, "failed to parse vsk settings\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Numbers numbers;
        Texts texts;
        Flags flags;
        testing::internal::CaptureStdout();
        json_parse_vsk_settings(c.text, numbers, texts, flags);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(flags, c.flags);
        EXPECT_TRUE(texts.empty());
    }
}

TEST(VskSettings, UnparsableTextLeavesTheMapsAsTheyWere) {
    Numbers numbers{{"middle", {10}}};
    Texts texts{{"kafka_topic", "t"}};
    Flags flags{{"log", true}};
    testing::internal::CaptureStdout();
    json_parse_vsk_settings("not json", numbers, texts, flags);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to parse vsk settings\n");
    EXPECT_EQ(numbers, (Numbers{{"middle", {10}}}));
    EXPECT_EQ(texts, (Texts{{"kafka_topic", "t"}}));
    EXPECT_EQ(flags, (Flags{{"log", true}}));
}

TEST(WideText, NarrowingKeepsTheLowByte) {
    EXPECT_EQ(wstring_to_string(L"abc"), "abc");
    EXPECT_EQ(wstring_to_string(std::wstring{static_cast<wchar_t>(-61), static_cast<wchar_t>(0x416)}),
              std::string("\xC3\x16"));
}
