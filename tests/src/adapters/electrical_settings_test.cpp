#include "adapters/electrical_settings.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "adapters/adapter_frame.h"

namespace {

raw phase_row(int form, const std::string& letter, std::map<std::string, double> settings) {
    raw row;
    row.param_type_id = form;
    row.sub_channel = letter;
    row.settings_map = std::move(settings);
    return row;
}

TEST(ElectricalSettings, FallbacksByRangeFlags) {
    const std::vector<module_param> params = {
        {"rk", 7.0f, 3, 0, 1, 1, "au"}, {"rn", 24.9f, 3, 0, 1, 1, "bi"}, {"rk", 9.0f, 3, 0, 1, 1, ""}};
    struct Case {
        const char* name;
        std::vector<raw> rows;
        std::string text;
        std::vector<param_setting> settings;
        double u_rk_a, i_rk_a, i_rk_b, i_rn_b, u_ku_a;
    };
    const std::vector<Case> cases = {
        {"valid rows only",
         {phase_row(5, "a", {{"rk", 10}, {"ku", 2}, {"rn", 500}})},
         "x",
         {{"rk", 5, "ai"}},
         10,
         0,
         0,
         0,
         2},
        {"rk 2000: packet settings for every key, no module parameters",
         {phase_row(5, "a", {{"rk", 2000}, {"ku", 2}})},
         "x",
         {{"rk", 5, "ai"}, {"ku", 3, "au"}},
         0,
         5,
         0,
         0,
         3},
        {"ku 0.05 likewise", {phase_row(6, "b", {{"ku", 0.05}})}, "x", {{"rk", 4, "bi"}}, 0, 0, 4, 0, 0},
        {"rn 200 in the packet settings: module parameters untested",
         {phase_row(5, "a", {{"rk", 2000}})},
         "x",
         {{"rn", 200, "bi"}, {"rk", 5, "ai"}},
         7,
         5,
         0,
         static_cast<double>(24.9f),
         0},
        {"no settings text: straight to the module parameters",
         {phase_row(5, "a", {{"ku", 0.05}})},
         "",
         {{"rk", 5, "ai"}},
         7,
         0,
         0,
         static_cast<double>(24.9f),
         0},
        {"none in the rows: neither fallback", {phase_row(5, "a", {})}, "x", {{"rk", 5, "ai"}}, 0, 0, 0, 0, 0},
        {"empty sub_1_packet names no channel",
         {phase_row(5, "a", {{"rk", 0}})},
         "x",
         {{"rk", 5, ""}, {"rk", 6, "i"}},
         0,
         0,
         0,
         0,
         0},
        {"NaN fails the row test",
         {phase_row(5, "a", {{"rk", std::numeric_limits<double>::quiet_NaN()}})},
         "x",
         {{"rk", 8, "au"}},
         8,
         0,
         0,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ElectricalSettings s = gather_electrical_settings(c.rows, c.text, c.settings, params);
        EXPECT_EQ(channel_setting(s.voltage.rk, "a"), c.u_rk_a);
        EXPECT_EQ(channel_setting(s.current.rk, "a"), c.i_rk_a);
        EXPECT_EQ(channel_setting(s.current.rk, "b"), c.i_rk_b);
        EXPECT_EQ(channel_setting(s.current.rn, "b"), c.i_rn_b);
        EXPECT_EQ(channel_setting(s.voltage.ku, "a"), c.u_ku_a);
    }
}

TEST(ElectricalSettings, NamesByPacketType) {
    const std::vector<std::string> voltages = {"U_AB", "U_BC",    "U_CA",    "U_A",    "U_B",
                                               "U_C",  "THD_U_A", "THD_U_B", "THD_U_C"};
    const std::vector<std::string> currents = {"I_A", "I_B", "I_C", "THD_I_A", "THD_I_B", "THD_I_C"};
    std::vector<std::string> all = voltages;
    all.insert(all.end(), currents.begin(), currents.end());
    const auto with_p = [](std::vector<std::string> names) {
        names.push_back("P");
        return names;
    };
    const std::map<int, std::vector<std::string>> expected = {
        {1, {"U_A", "P"}},  {15, {"U_A", "P"}}, {2, {"U_B", "P"}},     {16, {"U_B", "P"}},    {3, {"U_C", "P"}},
        {17, {"U_C", "P"}}, {5, {"I_A", "P"}},  {18, {"I_A", "P"}},    {6, {"I_B", "P"}},     {19, {"I_B", "P"}},
        {7, {"I_C", "P"}},  {20, {"I_C", "P"}}, {4, with_p(voltages)}, {8, with_p(currents)}, {21, with_p(all)},
        {200, {"P"}},       {201, {"P"}}};
    ElectricalOutputs outputs{};
    outputs.P = 2500.0;
    for (const auto& [type, names] : expected) {
        const auto values = electrical_values(type, outputs);
        std::vector<std::string> written;
        for (const auto& [name, value] : values) written.push_back(name);
        EXPECT_EQ(written, names) << type;
        EXPECT_EQ(values.back().second, 2.5);
    }
}

TEST(ElectricalSettings, LowCurrentRuleAndBearingBit) {
    constexpr uint32_t on = 0x100000u;
    EXPECT_TRUE(below_running_current(on, 2.9, 10));
    EXPECT_FALSE(below_running_current(on, 3.0, 10));
    EXPECT_FALSE(below_running_current(on, std::numeric_limits<double>::quiet_NaN(), 10));
    EXPECT_FALSE(below_running_current(0, 2.9, 10));
    EXPECT_EQ(option_word(0x80000000u, 3), 0x80000010u);
    EXPECT_EQ(option_word(0x80000000u, 1), 0x80000000u);
}

}  // namespace
