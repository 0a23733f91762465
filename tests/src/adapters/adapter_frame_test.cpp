// The routines every module adapter shares, without a database: adapter
// choice, status base, option word, defects copy, calibration settings and
// the guarded module call.
#include "adapters/adapter_frame.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "adapters/module_registry.h"
#include "pipeline/adapter_table.h"
#include "adapters/module_adapters.h"
#include "log/PrintLog.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The adapter the table chooses for a packet; `names_raw_row`: a channel of
// the current control point carries one of the packet's raw rows.
ModuleAdapter chosen_adapter(int type_mod, int type_param, bool multichannel, bool names_raw_row) {
    DataParsing packet;
    packet.type_mod = type_mod;
    packet.type_param = type_param;
    packet.module.multichannel = multichannel;
    ControlPointView view;
    view.point.id = 7;
    packet.channels = {channel{1, 7, names_raw_row ? "vibro_x" : "vibro_y", "", true}};
    raw row;
    row.sub_channel = "vibro_x";
    packet.raws = {row};
    const ModuleTypes table = module_registry();
    const AdapterEntry* entry = adapter_of(packet, view, table);
    return entry == nullptr ? nullptr : entry->adapter;
}

TEST(AdapterChoice, ByModuleTypePacketTypeAndChannels) {
    struct Case {
        int type_mod;
        int type_param;
        bool multichannel;
        bool names_raw_row;
        ModuleAdapter adapter;
    };
    const Case cases[] = {
        {1, 1, false, false, computeModule1},
        {9, 8, false, false, computeModule1},
        {9, 200, false, false, computeModule1},
        {1, 3, true, false, computeModule1},
        {2, 1, false, false, computeModule2},
        {2, 201, false, false, computeModule2},
        {5, 4, false, false, computeModule5},
        {5, 5, false, false, computeModule5},
        {5, 2, false, false, nullptr},
        {5, 6, false, false, nullptr},
        {6, 1, false, false, computeModule6},
        {6, 6, false, true, computeModule6},
        {6, 3, true, true, computeModule6_single},
        {6, 3, true, false, nullptr},
        {6, 7, false, false, nullptr},
        {6, 200, true, true, nullptr},
        {7, 4, false, false, computeModule7},
        {7, 2, false, false, nullptr},
        {3, 1, false, false, computeModule3},
        {3, 8, false, false, computeModule3},
        {3, 9, false, false, nullptr},
        {3, 12, false, false, nullptr},
        {3, 14, false, false, nullptr},
        {3, 15, false, false, computeModule3},
        {3, 21, false, false, computeModule3},
        {3, 200, false, false, computeModule3},
        {8, 1, false, false, computeModule8},
        {8, 200, false, false, computeModule8},
        {10, 9, false, false, computeModule10},
        {10, 10, false, false, computeModule10},
        {10, 1, false, false, nullptr},
        {10, 200, false, false, nullptr},
        {11, 1, false, false, computeModule11},
        {11, 200, false, false, nullptr},
        {101, 4, false, false, computeModule101},
        {101, 200, false, false, computeModule101},
        {102, 4, false, false, computeModule102},
        {103, 1, false, false, computeModule103},
        {104, 200, false, false, computeModule104},
        {105, 201, false, false, computeModule105},
        {106, 1, false, false, computeModule106},
        {12, 1, false, false, computeModule6_single},
        {12, 1, true, false, computeModule6_single},
        {12, 2, false, false, nullptr},
        {4, 1, false, false, nullptr},
        {107, 1, false, false, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosen_adapter(c.type_mod, c.type_param, c.multichannel, c.names_raw_row), c.adapter)
            << "module type " << c.type_mod << ", packet type " << c.type_param << ", multichannel " << c.multichannel
            << ", naming channel " << c.names_raw_row;
}

TEST(AdapterStatus, BaseByKindOnlyForModuleTypesUpTo12) {
    struct Case {
        int type_mod;
        int kind;
        uint32_t base;
    };
    // A temperature fault adds 1: type 8 gives 1 or 3, type 103 always 1.
    const Case cases[] = {{8, 0, 0},   {8, 1, 2},   {8, 2, 0},   {1, 1, 2},  {12, 1, 2},
                          {103, 0, 0}, {103, 1, 0}, {101, 1, 0}, {106, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(status_base(c.type_mod, c.kind), c.base) << "module type " << c.type_mod << ", kind " << c.kind;
}

TEST(AdapterStatus, OptionWordAndStatisticsOnlyMode) {
    struct Case {
        uint32_t config;
        int type_bearing;
        uint32_t word;
        bool statistics_only;
    };
    const Case cases[] = {
        {0x2A, 3, 0x3A, false},
        {0x2A, 1, 0x2A, false},
        {0x3A, 3, 0x3A, false},
        {0x80000000u, 3, 0x80000010u, true},  // the test reads the word as read
        {0x80000000u, 0, 0x80000000u, true},
        {0x80000004u, 0, 0x80000004u, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(option_word(c.config, c.type_bearing), c.word) << std::hex << c.config;
        EXPECT_EQ(statistics_only(c.config), c.statistics_only) << std::hex << c.config;
    }
}

TEST(AdapterDefects, CodesWithTheirLevels) {
    std::array<uint32_t, 20> status{};
    status[0] = 12;
    status[10] = 1;
    status[2] = 5;
    status[12] = 2;
    status[4] = 12;  // a later equal code overwrites the level
    status[14] = 3;
    status[9] = 7;
    status[19] = 0;
    status[11] = 9;  // word 1 holds no code: its level is not taken
    std::map<int, int> defects{{40, 1}};
    copy_defects(status, defects);
    EXPECT_EQ(defects, (std::map<int, int>{{5, 2}, {7, 0}, {12, 3}, {40, 1}}));
}

raw row_of(int form, std::string sub_channel, std::map<std::string, double> settings) {
    raw row;
    row.param_type_id = form;
    row.sub_channel = std::move(sub_channel);
    row.settings_map = std::move(settings);
    return row;
}

module_param module_param_of(std::string name, float value, std::string sub_1_packet, int type_param = 0) {
    module_param param;
    param.name = std::move(name);
    param.value = value;
    param.sub_1_packet = std::move(sub_1_packet);
    param.type_param = type_param;
    return param;
}

TEST(AdapterSettings, PlacesInOrderWhileTheValueIsMissing) {
    struct Case {
        const char* what;
        std::vector<raw> raws;
        std::vector<param_setting> settings;
        std::vector<module_param> params;
        SettingQuery query;
        double value;
    };
    const auto g_del_x = SettingQuery{"g_del", SettingChannel::axis("x"), SettingTest::below(1.0), 2, kEveryPlace};
    const auto ku_magnet =
        SettingQuery{"ku", SettingChannel::named("magnet"), SettingTest::below(1e-7), 1, kEveryPlace};
    const auto fd = SettingQuery{"fd", SettingChannel::packet(), SettingTest::zero(), 0, kModuleParams};
    const Case cases[] = {
        {"raw row first",
         {row_of(2, "x", {{"g_del", 500}})},
         {{"g_del", 800, "vibro_x"}},
         {module_param_of("g_del", 900, "x")},
         g_del_x,
         500},
        {"raw row of another axis or form ignored",
         {row_of(2, "y", {{"g_del", 500}}), row_of(1, "x", {{"g_del", 600}})},
         {},
         {},
         g_del_x,
         0},
        {"packet setting when below the floor",
         {row_of(2, "x", {{"g_del", 0.5}})},
         {{"g_del", 800, "vibro_x"}},
         {module_param_of("g_del", 900, "x")},
         g_del_x,
         800},
        {"module parameter when still missing",
         {row_of(2, "x", {{"g_del", 0.5}})},
         {{"g_del", 0.9, "x"}},
         {module_param_of("g_del", 900, "vibro_x")},
         g_del_x,
         900},
        {"still missing after every place", {}, {{"g_del", 0.9, "x"}}, {}, g_del_x, 0.9},
        {"last match wins within a place",
         {row_of(2, "x", {{"g_del", 700}}), row_of(2, "x", {{"g_del", 710}})},
         {},
         {},
         g_del_x,
         710},
        {"last packet setting wins",
         {},
         {{"g_del", 800, "x"}, {"g_del", 810, "vibro_y"}, {"g_del", 820, "x"}},
         {},
         g_del_x,
         820},
        {"empty sub_1_packet names no channel",
         {},
         {{"g_del", 800, ""}},
         {module_param_of("g_del", 900, "")},
         g_del_x,
         0},
        {"NaN counts as missing", {row_of(2, "x", {{"g_del", nan}})}, {{"g_del", 800, "x"}}, {}, g_del_x, 800},
        {"infinite counts as missing",
         {row_of(2, "x", {{"g_del", HUGE_VAL}})},
         {{"g_del", 800, "x"}},
         {},
         g_del_x,
         800},
        {"named channel by the whole text", {}, {{"ku", 0.2, "magnet"}, {"ku", 0.3, "x_magnet"}}, {}, ku_magnet, 0.2},
        {"ku below its floor",
         {row_of(1, "", {{"ku", 5e-8}})},
         {},
         {module_param_of("ku", 0.4f, "magnet")},
         ku_magnet,
         static_cast<double>(0.4f)},
        {"whole-packet setting by packet type",
         {row_of(2, "x", {{"fd", 2000}})},
         {{"fd", 1000, ""}},
         {module_param_of("fd", 1000, "", 0), module_param_of("fd", 4000, "", 9), module_param_of("fd", 3000, "", 4)},
         fd,
         3000},
        {"whole-packet setting of another packet type ignored",
         {},
         {},
         {module_param_of("fd", 4000, "vibro", 9)},
         fd,
         0},
    };
    for (const auto& c : cases) {
        const SettingSources sources{c.raws, c.settings, c.params, 4};
        EXPECT_EQ(lookup_setting(c.query, sources), c.value) << c.what;
    }
}

TEST(AdapterSettings, ZeroTestTakesAnyOtherValue) {
    EXPECT_TRUE(SettingTest::zero().missing(0.0));
    EXPECT_FALSE(SettingTest::zero().missing(-5.0));
    EXPECT_TRUE(SettingTest::zero().missing(nan));
    EXPECT_FALSE(SettingTest::below(1.0).missing(1.0));
    EXPECT_TRUE(SettingTest::below(1.0).missing(0.999));
}

TEST(AdapterCall, LogsAroundTheCallAndCatchesExceptions) {
    struct Case {
        bool call_throws;
        bool mapping_throws;
        bool result;
        const char* log;
        bool mapped;
    };
    const Case cases[] = {
        {false, false, true, "calculation\n", true},
        {true, false, false, "calculation\nexceptions in the method vibro_zt430_2_pd id=7 \n", false},
        {false, true, false, "calculation\n\nexceptions in the method vibro_zt430_2_pd id=7 \n", false},
    };
    for (const auto& c : cases) {
        PrintLog log(true, false, "");
        bool mapped = false;
        testing::internal::CaptureStdout();
        const bool result = guarded_module_call(
            log, "vibro_zt430_2_pd", 7,
            [&] {
                if (c.call_throws) throw std::runtime_error("module");
            },
            [&] {
                if (c.mapping_throws) throw std::bad_alloc();
                mapped = true;
            });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(mapped, c.mapped);
    }
}

}  // namespace
