// The packet's tables that need no database: the accepted pairs of packet
// and module type, and the axis-order letters.
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/module_registry.h"
#include "pipeline/control_point_runs.h"
#include "pipeline/packet_admission.h"

namespace {

using Letters = std::map<std::string, std::string>;

TEST(ProcessedPair, PacketAndModuleTypes) {
    struct Case {
        int type_param;
        int type_mod;
        bool processed;
    };
    const Case cases[] = {
        {0, 1, true},    {8, 9, true},     {9, 1, false},     {8, 4, false},   {21, 3, true},  {22, 3, false},
        {6, 5, true},    {7, 7, false},    {10, 10, true},    {11, 10, false}, {1, 11, true},  {2, 11, false},
        {4, 101, true},  {4, 102, true},   {5, 101, false},   {0, 101, false}, {1, 106, true}, {2, 103, false},
        {200, 77, true}, {201, 104, true}, {202, 104, false}, {999, 12, true}, {-1, 12, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processed_pair(module_registry(), c.type_param, c.type_mod), c.processed)
            << "packet type " << c.type_param << ", module type " << c.type_mod;
}

// The rule of processed pairs as one expression, written before the module
// types had rows: the registry's rows admit exactly the same pairs.
bool written_rule(int tp, int tm) {
    const auto in = [](int value, int low, int high) { return value >= low && value <= high; };
    return (in(tp, 0, 8) && (tm == 1 || tm == 2 || tm == 8 || tm == 9)) || (in(tp, 0, 21) && tm == 3) ||
           (in(tp, 0, 6) && in(tm, 5, 7)) || (in(tp, 0, 10) && tm == 10) || (in(tp, 0, 1) && tm == 11) ||
           (tp == 4 && (tm == 101 || tm == 102)) || (tp == 1 && in(tm, 103, 106)) || tp == 200 || tp == 201 || tm == 12;
}

TEST(ProcessedPair, RegistryAdmitsEveryPairTheRuleNames) {
    const ModuleTypes types = module_registry();
    std::vector<int> packet_types{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 999};
    for (int tp = -2; tp <= 203; ++tp) packet_types.push_back(tp);
    std::vector<int> module_types{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 999};
    for (int tm = -2; tm <= 108; ++tm) module_types.push_back(tm);
    int differing = 0;
    for (const int tp : packet_types)
        for (const int tm : module_types)
            if (processed_pair(types, tp, tm) != written_rule(tp, tm)) {
                ADD_FAILURE() << "packet type " << tp << ", module type " << tm;
                if (++differing == 10) return;
            }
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
        map_axis_letters(c.text, axes_1, axes_2, phases_1, phases_2);
        EXPECT_EQ(axes_1, c.axes_1) << c.text;
        EXPECT_EQ(axes_2, c.axes_2) << c.text;
        EXPECT_EQ(phases_1, c.phases_1) << c.text;
        EXPECT_EQ(phases_2, c.phases_2) << c.text;
    }
}

TEST(AxisLetters, EntriesNotNamedKeepEarlierContent) {
    Letters axes_1 = {{"x", "x"}, {"y", "y"}, {"z", "z"}}, axes_2 = axes_1;
    Letters phases_1 = {{"a", "a"}, {"b", "b"}, {"c", "c"}}, phases_2 = phases_1;
    map_axis_letters("zxy", axes_1, axes_2, phases_1, phases_2);
    map_axis_letters("y", axes_1, axes_2, phases_1, phases_2);
    EXPECT_EQ(axes_1, (Letters{{"x", "y"}, {"y", "x"}, {"z", "y"}}));
}

}  // namespace
