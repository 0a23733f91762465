// A module setting added as docs/architecture.md says: one row of a table of
// settings, one field of the record it names, and one use of the field.
// Nothing else names the setting: the reader finds it in the packet settings
// and the module parameters, refuses and logs a value its check does not
// accept, and the docs check asks for its row in docs/diagnosing.md.
#include <cmath>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/module_settings.h"
#include "log/PrintLog.h"
#include "src/adapters/settings_docs.h"
#include "types/DataParsing.h"

namespace {

// The record: its default keeps the made-up module's behaviour.
struct MadeUpSettings {
    double made_up_limit = 0.0;

    bool operator==(const MadeUpSettings&) const = default;
};

bool positive(double v) { return std::isfinite(v) && v > 0.0; }

// The row.
constexpr adapters::SettingRow<MadeUpSettings> kRows[] = {
    {"made_up_limit",
     &MadeUpSettings::made_up_limit,
     "mm/s",
     {positive, "is not a positive number", "no limit"},
     "the level above which the made-up module raises its finding; none: no limit"},
};

// The use.
bool over_limit(double level, const MadeUpSettings& settings) {
    return settings.made_up_limit > 0.0 && level > settings.made_up_limit;
}

module_param parameter(float value) {
    module_param p;
    p.name = "made_up_limit";
    p.value = value;
    return p;
}

MadeUpSettings read_logged(const DataParsing& packet, std::string& logged) {
    PrintLog log(true, false, "");
    testing::internal::CaptureStdout();
    const MadeUpSettings settings = adapters::read_settings<MadeUpSettings>(
        packet, std::span<const adapters::SettingRow<MadeUpSettings>>(kRows), &log);
    logged = testing::internal::GetCapturedStdout();
    return settings;
}

TEST(MadeUpSetting, ReadFromThePacketSettingsThenTheModuleParameters) {
    struct Case {
        const char* what;
        std::vector<param_setting> packet;
        std::vector<module_param> module;
        double limit;
        bool over;  // a level of 4 mm/s
    } cases[] = {
        {"none: the module's behaviour", {}, {}, 0.0, false},
        {"a packet setting", {{"made_up_limit", 3, "vibro_x"}}, {}, 3.0, true},
        {"a module parameter", {}, {parameter(5)}, 5.0, false},
        {"the packet's first", {{"made_up_limit", 3, ""}}, {parameter(5)}, 3.0, true},
        {"a packet setting 0 is none", {{"made_up_limit", 0, ""}}, {parameter(5)}, 5.0, false},
    };
    for (const auto& c : cases) {
        DataParsing packet;
        packet.packet.settings = c.packet;
        packet.module_params = c.module;
        std::string logged;
        const MadeUpSettings settings = read_logged(packet, logged);
        EXPECT_EQ(settings, MadeUpSettings{c.limit}) << c.what;
        EXPECT_EQ(over_limit(4.0, settings), c.over) << c.what;
        EXPECT_EQ(logged, "") << c.what;
    }
}

TEST(MadeUpSetting, ARefusedValueIsLoggedAndReadAsTheDefault) {
    DataParsing packet;
    packet.packet.settings = {{"made_up_limit", -2, ""}};
    std::string logged;
    EXPECT_EQ(read_logged(packet, logged), MadeUpSettings{});
    EXPECT_EQ(logged, "made_up_limit -2 is not a positive number: no limit\n");
}

// The docs as they are lack its row, and the check says so until the row
// is there.
TEST(MadeUpSetting, TheDocsCheckAsksForItsRow) {
    std::ifstream in(DIAGNOSING_DOC);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<settings_docs::Cells> docs = settings_docs::docs_rows(text.str());
    std::vector<settings_docs::Cells> code = settings_docs::cells_of(adapters::module_settings_table());
    code.push_back(settings_docs::cells_of(kRows[0]));
    EXPECT_EQ(settings_docs::docs_problems(docs, code),
              std::vector<std::string>{"`made_up_limit`: missing from the docs"});
    docs.push_back({"`made_up_limit`", "mm/s", "0", "is not a positive number", "no limit",
                    "the level above which the made-up module raises its finding; none: no limit"});
    EXPECT_EQ(settings_docs::docs_problems(docs, code), std::vector<std::string>{});
}

}  // namespace
