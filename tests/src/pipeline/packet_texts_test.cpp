// The packet's tables that need no database: the accepted pairs of packet
// and module type, and the axis-order letters.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
        EXPECT_EQ(processed_pair(c.type_param, c.type_mod), c.processed)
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
