// Adapters as functions of the packet as read and the control-point view:
// inputs built as literals, no database, the returned output checked
// against closed forms. And the fold of outputs into the packet's results.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/module_adapters.h"
#include "log/PrintLog.h"
#include "pipeline/control_point_runs.h"
#include "src/adapters/vibration_rows.h"

namespace {

using namespace vibration_rows;

constexpr int32_t kChannel = 301;
constexpr int32_t kControlPoint = 211;

// Equal maps of named values, NaN equal to NaN.
bool same_values(const std::map<std::string, float>& a, const std::map<std::string, float>& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [name, value] : a) {
        const auto other = b.find(name);
        if (other == b.end()) return false;
        if (!(value == other->second || (std::isnan(value) && std::isnan(other->second)))) return false;
    }
    return true;
}

// A packet of module type `type_mod` on equipment with one control point.
DataParsing packet_of(int type_mod, int type_param) {
    DataParsing packet;
    packet.packet_id = 7;
    packet.source = 3111;
    packet.type_mod = type_mod;
    packet.type_param = type_param;
    packet.receipt_date = packet.packet.receipt_date = "2026-03-05 07:05:00";
    packet.channels = {channel{kChannel, kControlPoint, "", "", true}};
    return packet;
}

ControlPointView view_of_point() {
    ControlPointView view;
    view.point.id = kControlPoint;
    view.point.channel_ids = {kChannel};
    view.with_control_point = true;
    view.motor.p2 = 2;  // 25 Hz is within the rotor search band of two pole pairs
    return view;
}

raw row_of(int form, const std::string& sub_channel, std::vector<double> samples) {
    raw row;
    row.param_type_id = form;
    row.sub_channel = sub_channel;
    row.samples = std::move(samples);
    return row;
}

// The kw87x counts (micro-g with an offset) of a sine of A g at the rotor
// frequency, sampled at the plant's rate.
std::vector<double> kw87x_counts(double A) {
    std::vector<double> counts;
    for (const double g : acceleration({{kRotor, A}}))
        counts.push_back(static_cast<double>(count_of(Sensor::kw87x, g)));
    return counts;
}

TEST(AdapterContract, OneAxisVibrationModuleReturnsItsLinesAndItsFault) {
    // The velocity RMS of the rotor line decides the kw870 fault: 0.340 g
    // at 25 Hz is 15 mm/s, 0.567 g is 25 mm/s (above 20 mm/s: fault 1).
    const struct {
        double amplitude;
        uint32_t status_calc;
    } cases[] = {{0.340, 0}, {0.567, 1}};
    for (const auto& c : cases) {
        DataParsing packet = packet_of(102, 4);
        packet.module_params = {module_param{"fd", static_cast<float>(kFd), 102, 0, 0, 0, ""}};
        packet.raws = {row_of(2, "x", kw87x_counts(c.amplitude))};
        PrintLog log(false, false, "");
        const AdapterOutput output = computeModule102(packet, view_of_point(), log);

        ASSERT_TRUE(output.calculated) << c.amplitude;
        ASSERT_EQ(output.results.size(), 1u);
        const calc_result& result = output.results[0];
        EXPECT_EQ(result.channel, kChannel);
        EXPECT_EQ(result.control_point, kControlPoint);
        EXPECT_EQ(result.param_info_id, 7);
        EXPECT_EQ(result.status_calc, c.status_calc) << c.amplitude;
        const auto& v = result.values;
        const double vk = velocity(c.amplitude, kRotor);
        EXPECT_NEAR(v.at("ACC_RMS_CF_1"), c.amplitude / std::sqrt(2.0), 0.01 * c.amplitude);
        EXPECT_NEAR(v.at("VEL_RMS_CF_4"), vk / std::sqrt(2.0), 0.03 * vk);
        EXPECT_NEAR(v.at("AFRM_1"), vk, 0.03 * vk);
        EXPECT_NEAR(v.at("FRM"), kRotor, 0.01);
        EXPECT_EQ(output.frm, static_cast<double>(v.at("FRM")));
        EXPECT_EQ(v.count("AFRM_1_X"), 0u);  // one axis: names without a letter
        // Every value of the run is the result's; the module's defect words
        // are not kept by this type.
        EXPECT_TRUE(same_values(output.values, v));
        EXPECT_TRUE(output.defects.empty());
        EXPECT_TRUE(output.notices.empty());
    }
}

TEST(AdapterContract, VibrationModuleRefusesAPacketWithoutRate) {
    DataParsing packet = packet_of(102, 4);
    packet.raws = {row_of(2, "x", kw87x_counts(0.3))};
    PrintLog log(false, false, "");
    const AdapterOutput output = computeModule102(packet, view_of_point(), log);
    EXPECT_FALSE(output.calculated);
    EXPECT_TRUE(output.results.empty());
    EXPECT_TRUE(output.values.empty());
}

TEST(AdapterContract, TemperatureModuleReturnsItsReadingOrAFaultToNotify) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        double reading;
        bool history;
        bool channels;
        float value;
        uint32_t status_calc;
        uint32_t status_vector;
        bool notice;
    } cases[] = {
        {"a reading", 45.5, false, true, 45.5f, 0, 0, false},
        {"a fault", 300.5, false, true, nan, 1, 0x20000000u, true},
        {"a fault reprocessed", 300.5, true, true, nan, 1, 0x20000000u, false},
        {"a fault without channels", 300.5, false, false, nan, 1, 0x20000000u, false},
    };
    for (const auto& c : cases) {
        DataParsing packet = packet_of(103, 1);
        packet.history = c.history;
        packet.channel_id = 90;
        if (!c.channels) packet.channels.clear();
        packet.raws = {row_of(4, "", {c.reading})};
        PrintLog log(false, false, "");
        const AdapterOutput output = computeModule103(packet, view_of_point(), log);

        ASSERT_TRUE(output.calculated) << c.what;
        ASSERT_EQ(output.results.size(), 1u) << c.what;
        const calc_result& result = output.results[0];
        EXPECT_EQ(result.channel, c.channels ? kChannel : 90) << c.what;
        EXPECT_EQ(result.control_point, c.channels ? kControlPoint : 0) << c.what;
        EXPECT_EQ(result.status_calc, c.status_calc) << c.what;
        EXPECT_EQ(result.status_vector, c.status_vector) << c.what;
        EXPECT_FALSE(result.has_raw_data);
        const float value = result.values.at("TEMPERATURE");
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(value)) << c.what;
        else
            EXPECT_EQ(value, c.value) << c.what;
        ASSERT_EQ(output.notices.size(), c.notice ? 1u : 0u) << c.what;
        if (c.notice) {
            EXPECT_EQ(output.notices[0].kind, NoticeRequest::Kind::sensor_fault);
            EXPECT_EQ(output.notices[0].channel, kChannel);
            EXPECT_EQ(output.notices[0].control_point, kControlPoint);
        }
    }
}

TEST(AdapterContract, ParameterPacketOfTheTemperatureModule) {
    DataParsing packet = packet_of(103, 200);
    raw battery = row_of(0, "", {120.0});
    battery.data = "U_BATTERY";
    raw rssi = row_of(0, "", {-5.0});
    rssi.data = "RSSI";
    packet.raws = {battery, rssi};
    PrintLog log(false, false, "");
    const AdapterOutput output = computeModule103(packet, view_of_point(), log);
    ASSERT_EQ(output.results.size(), 1u);
    // The battery level is a percentage.
    EXPECT_EQ(output.results[0].values, (std::map<std::string, float>{{"RSSI", -5.0f}, {"U_BATTERY", 100.0f}}));
    EXPECT_EQ(output.values, output.results[0].values);
}

TEST(AdapterContract, FoldAppendsResultsAndLaterWritesWin) {
    PacketResults found;
    AdapterOutput first;
    first.calculated = true;
    first.results.resize(1);
    first.values = {{"FRM", 25.0f}, {"SPEED", 1480.0f}};
    first.defects = {{12, 1}, {5, 0}};
    fold(first, found);

    AdapterOutput second;
    second.calculated = false;
    second.results.resize(2);
    second.values = {{"FRM", 24.5f}};
    second.defects = {{12, 2}};
    fold(second, found);

    EXPECT_EQ(found.results.size(), 3u);
    EXPECT_EQ(found.values, (std::map<std::string, float>{{"FRM", 24.5f}, {"SPEED", 1480.0f}}));
    EXPECT_EQ(found.defects, (std::map<int, int>{{5, 0}, {12, 2}}));
    EXPECT_FALSE(found.calculated);
}

}  // namespace
