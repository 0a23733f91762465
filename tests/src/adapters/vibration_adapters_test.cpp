// The vibration adapters on a plant of their own: FU_RAW rows built in the
// decoder's encodings from known sines, run through DataParsing against
// PostgreSQL, checked against closed forms of the lines they carry.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/vibro_common/level_gate.h"
#include "src/adapters/level_gate_line.h"
#include "src/adapters/vibration_rows.h"
#include "src/modules/output_bits/noise.h"
#include "support/packet_road.h"
#include "types/DataParsing.h"

namespace {

using namespace vibration_rows;

class VibrationAdapters : public PacketRoadTest {
protected:
    VibrationAdapters() { database.exec(kVibrationPlant); }

    void sensor_row(int id, Sensor s, const std::string& sub_channel, const std::vector<double>& g,
                    const std::string& settings = "") {
        insert_sensor_row(database, id, s, sub_channel, g, settings);
    }
    void axis_rows(int id, const Adapter& a, const std::vector<Line>& extra = {}) {
        insert_axis_rows(database, id, a, extra);
    }
};

int count_prefixed(const std::map<std::string, float>& values, const std::string& prefix) {
    int n = 0;
    for (const auto& [name, value] : values) n += name.rfind(prefix, 0) == 0;
    return n;
}

TEST_F(VibrationAdapters, MeasureThePlantSines) {
    int id = 100;
    for (const Adapter& a : kAdapters) {
        {
            const int kind = id % 2;  // every other adapter sees kind 1
            packet(id, a.source, a.type_mod, a.type_param, kind);
            axis_rows(id, a);
            const auto parsing = run(id);
            ASSERT_EQ(parsing->results.size(), 1u) << a.name;
            const calc_result& result = parsing->results[0];
            const auto& v = result.values;
            const uint32_t base = kind == 1 && a.type_mod <= 12 ? 2u : 0u;
            EXPECT_EQ(result.status_calc, base) << a.name;
            EXPECT_EQ(result.channel, parsing->aggregate.control_points.front().channel_ids.front());
            EXPECT_EQ(result.control_point, 211);
            EXPECT_NEAR(v.at("FRM"), kRotor, 0.01) << a.name;
            const int axes = a.one_axis ? 1 : (a.type_mod == 6 ? 2 : 3);
            EXPECT_EQ(count_prefixed(v, "ACC_") + count_prefixed(v, "VEL_") + count_prefixed(v, "DSP_"), 24 * axes)
                << a.name;
            for (int k = 0; k < (a.one_axis ? 1 : a.axes); ++k) {
                const std::string axis = a.one_axis ? "" : std::string("_") + "XYZ"[k];
                const double vk = velocity(kAmplitude[k], kRotor);
                EXPECT_NEAR(v.at("ACC_RMS_CF_1" + axis), kAmplitude[k] / std::sqrt(2.0), 0.01 * kAmplitude[k])
                    << a.name << axis;
                EXPECT_NEAR(v.at("AFRM_1" + axis), vk, 0.03 * vk) << a.name << axis;
                EXPECT_NEAR(v.at("IMBALANCE" + axis), vk, 0.03 * vk) << a.name << axis;
                EXPECT_NEAR(v.at("VEL_RMS_CF_4" + axis), vk / std::sqrt(2.0), 0.03 * vk) << a.name << axis;
            }
            EXPECT_EQ(v.count("BEARING_OUTER_RING"), 1u) << a.name;
            EXPECT_EQ(v.count("OIL_WHIRL_INSTABILITY"), 0u) << a.name;
            // X carries twice the 1x line of Y: the ratio rule's warning.
            const std::map<int, int> defects = a.keeps_defects ? std::map<int, int>{{1, 1}} : std::map<int, int>{};
            EXPECT_EQ(parsing->defects, defects) << a.name;
            ++id;
        }
    }
}

// The defects of the 1x ratio rule reach DEFECTS and notification "2001"
// only where the adapter keeps the module's defect codes; with bearing type
// 3 a subsynchronous line at 0.44 of the rotor frequency on X and Y is the
// oil whirl, and no rolling-bearing name is stored.
TEST_F(VibrationAdapters, DefectsAndOilWhirlThroughThePacketRoad) {
    database.exec("UPDATE control_point_bearing SET bearing_id = 502 WHERE control_point_id = 211");
    constexpr double kWhirl = 0.05;  // g
    constexpr double kWhirlFrequency = 0.44 * kRotor;
    int i = 0;
    for (const Adapter& a : kAdapters) {
        const int id = 400 + i;
        const std::string shown = std::to_string(731 + i);  // the adapter's channel 331 + i
        const std::string bearing_shown = std::to_string(741 + i);
        packet(id, a.source, a.type_mod, a.type_param);
        axis_rows(id, a, {{kWhirlFrequency, kWhirl}});
        process(id);

        const double whirl = velocity(kWhirl, kWhirlFrequency) * (a.axes > 1 ? std::sqrt(2.0) : 1.0);
        const auto stored = database.exec("SELECT value FROM result_base WHERE visualization_id = " + shown);
        ASSERT_EQ(stored.size(), 1u) << a.name;
        EXPECT_NEAR(stored[0][0].as<double>(), whirl, 0.03 * whirl) << a.name;
        EXPECT_EQ(count("SELECT count(*) FROM result_base WHERE visualization_id = " + bearing_shown), 0) << a.name;

        const auto defect =
            database.exec("SELECT defect_code, defect_type FROM defects WHERE id = " + std::to_string(id));
        const auto notices = database.exec("SELECT type_message_id, channel_id, control_point_id FROM notification "
                                           "WHERE message_code = '2001' AND source = " +
                                           std::to_string(a.source));
        if (a.keeps_defects) {
            ASSERT_EQ(defect.size(), 1u) << a.name;
            EXPECT_EQ(defect[0][0].as<int>(), 1);
            EXPECT_EQ(defect[0][1].as<int>(), 1);
            ASSERT_EQ(notices.size(), 1u) << a.name;
            EXPECT_EQ(notices[0][0].as<int>(), 2);  // level 1
            EXPECT_EQ(notices[0][1].as<int>(), 331 + i);
            EXPECT_EQ(notices[0][2].as<int>(), 211);
        } else {
            EXPECT_TRUE(defect.empty()) << a.name;
            EXPECT_TRUE(notices.empty()) << a.name;
        }
        ++i;
    }
}

// A damaged outer race on the plant's bearing (12.5 mm balls on a 65 mm
// pitch, 9 balls, 15 degrees: BPFO 3.6641 times the 25 Hz rotor): the
// rotor line of the axis, a resonance of 0.2 g at 1250 Hz (the middle of
// the envelope band at 4000 Hz) half modulated at BPFO, and 0.02 g of noise.
std::vector<double> outer_race_record(double rotor_amplitude, std::uint64_t seed) {
    const double bpfo = (1 - 12.5 / 65.0 * std::cos(kPi * 15 / 180.0)) * 9 / 2.0 * kRotor;
    std::vector<double> g = acceleration({{kRotor, rotor_amplitude}});
    output_bits::noise noise(seed);
    for (int k = 0; k < kN; ++k) {
        const double t = k / kFd;
        g[static_cast<std::size_t>(k)] +=
            0.2 * (1.0 + 0.5 * std::cos(2 * kPi * bpfo * t)) * std::cos(2 * kPi * 1250.0 * t) + 0.02 * noise.gaussian();
    }
    return g;
}

std::string prominence_setting(const char* value) {
    return std::string(R"([{"name_param": "bearing_prominence", "sub_1_packet": "", "value": )") + value + "}]";
}

// Every vibration adapter publishes the four prominences and, with the
// packet's "bearing_prominence", raises code 11 for the outer race, whose
// line stands out more than twice the setting (level 2); a setting the line
// does not reach, none, 1 or one that is not a number raise nothing. The
// module's own defect codes stay beside it.
TEST_F(VibrationAdapters, BearingDefectCodesFromTheProminences) {
    struct Setting {
        const char* text;  // "" for none
        bool raises;
    } settings[] = {{"5", true}, {"", false}, {"1000000", false}, {"1", false}, {"nan", false}};
    int id = 1100;
    for (const Adapter& a : kAdapters) {
        for (const Setting& s : settings) {
            SCOPED_TRACE(std::string(a.name) + ", setting " + s.text);
            packet(id, a.source, a.type_mod, a.type_param, 0, *s.text ? prominence_setting(s.text) : "");
            const char* letters[] = {"x", "y", "z"};
            for (int k = 0; k < a.axes; ++k) {
                sensor_row(id, a.sensor, letters[k], outer_race_record(kAmplitude[k], 10 * id + k));
            }
            const auto parsing = run(id);
            ASSERT_EQ(parsing->results.size(), 1u);
            const auto& v = parsing->results[0].values;
            EXPECT_GE(v.at("BEARING_OUTER_RING_PROMINENCE"), 10.0);
            for (const char* other : {"BEARING_INNER_RING_PROMINENCE", "FTF_PROMINENCE", "BSF_PROMINENCE"}) {
                EXPECT_LT(v.at(other), 5.0) << other;
            }
            std::map<int, int> defects = a.keeps_defects ? std::map<int, int>{{1, 1}} : std::map<int, int>{};
            if (s.raises) defects[11] = 2;
            EXPECT_EQ(parsing->defects, defects);
            ++id;
        }
    }
}

// Through the packet road with "bearing_prominence" 5 in MODULE_PARAM and
// the codes visible in LIST_OF_MESSAGES: DEFECTS keeps the smallest code of
// the packet (the 1x ratio rule's 1 where the adapter keeps the module's
// codes, else 11), and notification "2011" is raised at level 2.
TEST_F(VibrationAdapters, BearingDefectCodesThroughThePacketRoad) {
    database.exec("INSERT INTO list_of_messages (code, visible, description) VALUES "
                  "('2011', true, 'outer ring'), ('2013', true, 'ball'), ('2014', true, 'cage') "
                  "ON CONFLICT (code) DO UPDATE SET visible = true");
    int id = 1200;
    for (const Adapter* a : {&kAdapters[1], &kAdapters[3]}) {
        SCOPED_TRACE(a->name);
        database.exec("INSERT INTO module_param (name, value, type_module, type_param, module_revision, "
                      "type_settings, sub_1_packet) VALUES ('bearing_prominence', 5, " +
                      std::to_string(a->type_mod) + ", 0, 1, 1, '')");
        packet(id, a->source, a->type_mod, a->type_param);
        const char* letters[] = {"x", "y", "z"};
        for (int k = 0; k < a->axes; ++k)
            sensor_row(id, a->sensor, letters[k], outer_race_record(kAmplitude[k], k + 1));
        process(id);
        const auto defect =
            database.exec("SELECT defect_code, defect_type FROM defects WHERE id = " + std::to_string(id));
        ASSERT_EQ(defect.size(), 1u);
        EXPECT_EQ(defect[0][0].as<int>(), a->keeps_defects ? 1 : 11);
        const auto notices = database.exec("SELECT message_code, type_message_id FROM notification WHERE source = " +
                                           std::to_string(a->source) + " AND message_code LIKE '201%'");
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0][0].as<std::string>(), "2011");
        EXPECT_EQ(notices[0][1].as<int>(), 3);  // level 2
        ++id;
    }
}

// CONFIG exactly 0x80000000 is the statistics-only mode: the table names and
// no defect. With another bit beside it the module still computes only the
// table, and the diagnostic names carry the NaN it leaves.
TEST_F(VibrationAdapters, StatisticsOnlyConfigWords) {
    struct Case {
        const Adapter& adapter;
        const char* config;
        bool statistics_only;
    };
    const Case cases[] = {{kAdapters[2], "0x80000000", true}, {kAdapters[1], "0x80000010", false}};
    int id = 500;
    for (const Case& c : cases) {
        const Adapter& a = c.adapter;
        ++id;
        database.exec("UPDATE module SET config = '" + std::string(c.config) +
                      "' WHERE source = " + std::to_string(a.source));
        packet(id, a.source, a.type_mod, a.type_param);
        axis_rows(id, a);
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u) << c.config;
        const auto& v = parsing->results[0].values;
        const int table = count_prefixed(v, "ACC_") + count_prefixed(v, "VEL_") + count_prefixed(v, "DSP_");
        EXPECT_EQ(table, 24 * (a.type_mod == 6 ? 2 : 3)) << c.config;
        EXPECT_NEAR(v.at("ACC_RMS_CF_1_X"), kAmplitude[0] / std::sqrt(2.0), 0.01 * kAmplitude[0]) << c.config;
        EXPECT_TRUE(parsing->defects.empty()) << c.config;
        if (c.statistics_only) {
            EXPECT_EQ(static_cast<int>(v.size()), table) << c.config;
            continue;
        }
        for (const char* name : {"FRM", "BEARING_OUTER_RING", "BEARING_INNER_RING", "BSF", "FTF", "AFRM_1_X",
                                 "AFRM_3_Y", "IMBALANCE_X", "IMBALANCE_Y"})
            EXPECT_TRUE(std::isnan(v.at(name))) << c.config << " " << name;
    }
}

// A text-form row of a parameter packet: the name, then its float value.
std::string named_reading(const std::string& name, float value) {
    std::string hex;
    for (const char c : name) hex += little_endian(static_cast<unsigned char>(c), 1);
    return hex + little_endian(std::bit_cast<uint32_t>(value), 4);
}

// Parameter packets of types 101 and 102: named readings, "U_BATTERY"
// clamped to 0..100, type 101's axis letters through the axis order, and the
// velocity rule above 20 mm/s (all three axes present on type 101).
TEST_F(VibrationAdapters, ParameterPacketsOfTypes101And102) {
    struct Case {
        const char* name;
        long source;
        int type_mod;
        int type_param;
        int kind;
        const char* axis_order;  // of the type-101 channel
        std::vector<std::pair<std::string, float>> readings;
        std::map<std::string, float> values;
        uint32_t code;
    };
    const Case cases[] = {
        {"102 battery above 100",
         3111,
         102,
         200,
         0,
         "",
         {{"U_BATTERY", 104.5f}, {"TEMP", -3.0f}},
         {{"U_BATTERY", 100.0f}, {"TEMP", -3.0f}},
         0},
        {"102 battery below 0", 3111, 102, 201, 1, "", {{"U_BATTERY", -0.2f}}, {{"U_BATTERY", 0.0f}}, 0},
        {"102 velocity 20", 3111, 102, 200, 0, "", {{"VEL_RMS_CF_4", 20.0f}}, {{"VEL_RMS_CF_4", 20.0f}}, 0},
        {"102 velocity 20.5", 3111, 102, 200, 1, "", {{"VEL_RMS_CF_4", 20.5f}}, {{"VEL_RMS_CF_4", 20.5f}}, 1},
        {"101 letters yxz",
         3110,
         101,
         200,
         0,
         "yxz",
         {{"U_BATTERY", 3.61f}, {"VEL_RMS_CF_4_X", 1.2f}},
         {{"U_BATTERY", 3.61f}, {"VEL_RMS_CF_4_Y", 1.2f}},
         0},
        {"101 letters as sent", 3110, 101, 200, 0, "", {{"VEL_RMS_CF_4_X", 1.2f}}, {{"VEL_RMS_CF_4_X", 1.2f}}, 0},
        {"101 three velocities",
         3110,
         101,
         201,
         1,
         "",
         {{"VEL_RMS_CF_4_X", 1.0f}, {"VEL_RMS_CF_4_Y", 20.5f}, {"VEL_RMS_CF_4_Z", 1.0f}},
         {{"VEL_RMS_CF_4_X", 1.0f}, {"VEL_RMS_CF_4_Y", 20.5f}, {"VEL_RMS_CF_4_Z", 1.0f}},
         1},
        {"101 two velocities",
         3110,
         101,
         200,
         0,
         "",
         {{"VEL_RMS_CF_4_X", 25.0f}, {"VEL_RMS_CF_4_Y", 1.0f}},
         {{"VEL_RMS_CF_4_X", 25.0f}, {"VEL_RMS_CF_4_Y", 1.0f}},
         0},
    };
    int id = 600;
    for (const Case& c : cases) {
        database.exec("UPDATE channel SET axis_order = '" + std::string(c.axis_order) + "' WHERE id = 335");
        packet(id, c.source, c.type_mod, c.type_param, c.kind);
        for (const auto& [name, value] : c.readings) row(id, 15, 7, "", named_reading(name, value));
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u) << c.name;
        const calc_result& result = parsing->results[0];
        EXPECT_EQ(result.values, c.values) << c.name;
        EXPECT_EQ(result.status_calc, c.code) << c.name;
        EXPECT_EQ(result.status_vector, 0u) << c.name;
        EXPECT_FALSE(result.has_raw_data) << c.name;
        ++id;
    }
}

// The velocity rule on the measured band velocity: A = 0.340 g at 25 Hz is
// 15 mm/s RMS (code 0), 0.567 g is 25 mm/s (code 1, values kept); the
// packet's kind adds nothing on these modules.
TEST_F(VibrationAdapters, VelocityRuleOfTypes101And102) {
    struct Case {
        const Adapter& adapter;
        double amplitude;  // g on X
        int kind;
        uint32_t code;
    };
    const Case cases[] = {{kAdapters[4], 0.340, 1, 0},
                          {kAdapters[4], 0.567, 0, 1},
                          {kAdapters[5], 0.340, 0, 0},
                          {kAdapters[5], 0.567, 1, 1}};
    int id = 700;
    for (const Case& c : cases) {
        const Adapter& a = c.adapter;
        packet(id, a.source, a.type_mod, a.type_param, c.kind);
        const char* letters[] = {"x", "y", "z"};
        for (int k = 0; k < a.axes; ++k)
            sensor_row(id, a.sensor, letters[k], acceleration({{kRotor, k == 0 ? c.amplitude : kAmplitude[k]}}));
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u) << a.name;
        const calc_result& result = parsing->results[0];
        const double rms = velocity(c.amplitude, kRotor) / std::sqrt(2.0);
        const std::string name = a.one_axis ? "VEL_RMS_CF_4" : "VEL_RMS_CF_4_X";
        EXPECT_NEAR(result.values.at(name), rms, 0.03 * rms) << a.name;
        EXPECT_EQ(result.status_calc, c.code) << a.name << " " << c.amplitude;
        EXPECT_EQ(count_prefixed(result.values, "AFRM_1"), a.one_axis ? 1 : 3) << a.name;
        ++id;
    }
}

// A packet the adapter refuses: one log line, no result.
struct Rejection {
    const char* name;
    long source;
    int type_mod;
    int type_param;
    const char* setup;                              // SQL run once the packet is stored
    std::vector<std::pair<std::string, int>> rows;  // sub-channel and sample count
    const char* row_settings;                       // settings of the first row
    const char* line;
};

const Rejection kRejections[] = {
    {"type 6 unequal rows", 3006, 6, 1, "", {{"x", 4096}, {"y", 4095}}, "", "error length arrays: 4096 : 4095\n"},
    {"type 5 unequal rows",
     3005,
     5,
     4,
     "",
     {{"x", 4096}, {"y", 4096}, {"z", 4000}},
     "",
     "error length arrays: 4096 : 4096 : 4000\n"},
    {"type 7 unequal rows",
     3007,
     7,
     4,
     "",
     {{"x", 1024}, {"y", 1024}, {"z", 1000}},
     "",
     "error length arrays: 1024 : 1024 : 1000\n"},
    {"type 101 unequal rows",
     3110,
     101,
     4,
     "",
     {{"x", 4096}, {"y", 4096}, {"z", 2048}},
     "",
     "error length arrays: 4096 : 4096 : 2048\n"},
    {"type 7 one raw row", 3007, 7, 4, "", {{"x", 1024}}, "", "error length arrays: 1024\n"},
    {"type 6 waveform without row", 3006, 6, 1, "", {{"x", 16}, {"q", 16}}, "", "error length arrays: 16 : 0\n"},
    {"type 101 row of other length",
     3110,
     101,
     4,
     "",
     {{"x", 16}, {"y", 16}, {"z", 16}, {"y", 8}},
     "",
     "error length arrays: 8 : 16\n"},  // N from the last row "y"
    {"type 5 fd missing",
     3005,
     5,
     4,
     "DELETE FROM module_param WHERE name = 'fd' AND type_module = 5",
     {{"x", 16}, {"y", 16}, {"z", 16}},
     "",
     "no data  g_del_x  in param_info.param_settings or param_module\n"},
    {"type 101 fd missing",
     3110,
     101,
     4,
     "DELETE FROM module_param WHERE name = 'fd' AND type_module = 101",
     {{"x", 16}, {"y", 16}, {"z", 16}},
     "",
     ""},
    {"type 102 fd -1",
     3111,
     102,
     4,
     "UPDATE module_param SET value = -1 WHERE name = 'fd' AND type_module = 102",
     {{"x", 16}},
     "",
     "error data: fd:-1\n"},
    {"type 5 sensitivity 0.5",
     3005,
     5,
     4,
     "UPDATE module_param SET value = 0.5 WHERE name = 'g_del' AND type_module = 5 AND sub_1_packet = 'y'",
     {{"x", 16}, {"y", 16}, {"z", 16}},
     "",
     "no data  g_del_x  in param_info.param_settings or param_module\n"},
    {"type 6 Y missing",
     3006,
     6,
     1,
     "",
     {{"x", 16}, {"y", 16}},
     R"([{"name_param": "g_del", "value": 800}])",
     "no data  g_del_x  in param_info.param_settings or param_module\n"},
    {"type 7 FS 0.5",
     3007,
     7,
     4,
     "UPDATE module_param SET value = 0.5 WHERE name = 'FS'",
     {{"x", 16}, {"y", 16}, {"z", 16}},
     "",
     "error data: FS or fd:0.5 : 4000\n"},
    {"type 7 FS 16 fd 60000",
     3007,
     7,
     4,
     "UPDATE module_param SET value = 16 WHERE name = 'FS'; "
     "UPDATE module_param SET value = 60000 WHERE name = 'fd' AND type_module = 7",
     {{"x", 16}, {"y", 16}, {"z", 16}},
     "",
     "error data: FS or fd:16 : 60000\n"},
    {"type 7 FS nan in the packet settings",
     3007,
     7,
     4,
     "DELETE FROM module_param WHERE name = 'FS'; UPDATE param_info SET param_settings = "
     "'[{\"name_param\": \"FS\", \"sub_1_packet\": \"\", \"value\": nan}]' WHERE id = 1000",
     {{"x", 16}, {"y", 16}, {"z", 16}},
     "",
     "no data FS or fd in param_info.param_settings or param_module\n"},
    {"type 6 g_del nan in the packet settings",
     3006,
     6,
     1,
     "DELETE FROM module_param WHERE name = 'g_del'; UPDATE param_info SET param_settings = "
     "'[{\"name_param\": \"g_del\", \"sub_1_packet\": \"x\", \"value\": nan}, "
     "{\"name_param\": \"g_del\", \"sub_1_packet\": \"y\", \"value\": 100}]' WHERE id = 1000",
     {{"x", 16}, {"y", 16}},
     "",
     "no data  g_del_x  in param_info.param_settings or param_module\n"},
    {"type 5 g_del of an empty sub_1_packet skipped",
     3005,
     5,
     4,
     "DELETE FROM module_param WHERE name = 'g_del'; UPDATE param_info SET param_settings = "
     "'[{\"name_param\": \"g_del\", \"sub_1_packet\": \"\", \"value\": 100}]' WHERE id = 1000",
     {{"x", 16}, {"y", 16}, {"z", 16}},
     "",
     "no data  g_del_x  in param_info.param_settings or param_module\n"},
    {"type 12 unknown raw_param",
     3012,
     12,
     1,
     "UPDATE channel SET raw_param = 'vibro_z' WHERE id = 334",
     {{"x", 16}},
     "",
     "error data: raw_param:vibro_z\n"},
    {"type 12 y missing",
     3012,
     12,
     1,
     "UPDATE channel SET raw_param = 'vibro_y' WHERE id = 334",
     {{"y", 16}},
     "",
     "no data  g_del_y  in param_info.param_settings or param_module\n"},
};

class VibrationRejections : public VibrationAdapters, public testing::WithParamInterface<Rejection> {};

TEST_P(VibrationRejections, LogOneLineAndGiveNoResult) {
    const Rejection& r = GetParam();
    packet(1000, r.source, r.type_mod, r.type_param);
    if (*r.setup) database.exec(r.setup);
    bool first = true;
    for (const auto& [sub_channel, count] : r.rows) {
        sensor_row(1000, Sensor::kw87x, sub_channel, std::vector<double>(static_cast<std::size_t>(count), 0.1),
                   first ? r.row_settings : "");
        first = false;
    }
    std::unique_ptr<PacketRun> parsing;
    EXPECT_EQ(run_log(1000, parsing), r.line);
    EXPECT_TRUE(parsing->results.empty());
    EXPECT_FALSE(parsing->calculated);
}

INSTANTIATE_TEST_SUITE_P(Adapters, VibrationRejections, testing::ValuesIn(kRejections),
                         [](const testing::TestParamInfo<Rejection>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Packet type 5 of module type 5: the temperature's first sample, stored
// unscaled; the sensor's fault marker gives NaN and notification "28" with
// the hardware bit, unless the packet is reprocessed or has no channel.
TEST_F(VibrationAdapters, TemperatureBranchOfType5) {
    struct Case {
        const char* name;
        long source;
        int kind;
        bool history;
        bool shown;  // "SENSOR_T1" active on the result's channel
        float reading;
        uint32_t code;
        bool notified;
    };
    constexpr float kNoSensor = -32767.0f;
    const Case cases[] = {
        {"fault", 3005, 0, false, true, kNoSensor, 1, true},
        {"fault kind 1", 3005, 1, false, true, kNoSensor, 3, true},
        {"fault reprocessed", 3005, 0, true, true, kNoSensor, 1, false},
        {"fault without channels", 3025, 0, false, true, kNoSensor, 1, false},
        {"reading", 3005, 0, false, true, 23.5f, 0, false},
        {"reading not shown", 3005, 1, false, false, 23.5f, 2, false},
        {"fault not shown", 3005, 0, false, false, kNoSensor, 0, false},
    };
    int id = 300;
    for (const Case& c : cases) {
        database.exec("DELETE FROM notification; UPDATE module SET hardware_status = 0; "
                      "UPDATE visualization SET active = " +
                      std::string(c.shown ? "true" : "false") + " WHERE name_param = 'SENSOR_T1'");
        packet(id, c.source, 5, 5, c.kind);
        row(id, 4, 7, "",
            little_endian(std::bit_cast<uint32_t>(c.reading), 4) + little_endian(std::bit_cast<uint32_t>(7.0f), 4));
        const auto parsing = run(id, c.history);
        ASSERT_EQ(parsing->results.size(), 1u) << c.name;
        const calc_result& result = parsing->results[0];
        EXPECT_EQ(result.status_calc, c.code) << c.name;
        const bool fault = c.shown && c.reading == kNoSensor;
        EXPECT_EQ(result.status_vector, fault ? 0x20000000u : 0u) << c.name;
        EXPECT_FALSE(result.has_raw_data);
        if (!c.shown)
            EXPECT_TRUE(result.values.empty()) << c.name;
        else if (fault)
            EXPECT_TRUE(std::isnan(result.values.at("SENSOR_T1"))) << c.name;
        else
            EXPECT_EQ(result.values, (std::map<std::string, float>{{"SENSOR_T1", 23.5f}})) << c.name;
        if (c.source == 3025) {
            EXPECT_EQ(result.channel, 339);
            EXPECT_EQ(result.control_point, 0);
        }

        const auto notices = database.exec("SELECT message_code, type_message_id, status, source, channel_id, "
                                           "control_point_id FROM notification");
        const auto hardware =
            database.exec("SELECT hardware_status FROM module WHERE source = " + std::to_string(c.source))[0][0];
        if (c.notified) {
            ASSERT_EQ(notices.size(), 1u) << c.name;
            EXPECT_EQ(notices[0][0].as<std::string>(), "28");
            EXPECT_EQ(notices[0][1].as<int>(), 2);
            EXPECT_EQ(notices[0][2].as<int>(), 1);
            EXPECT_EQ(notices[0][3].as<long>(), 3005);
            EXPECT_EQ(notices[0][4].as<int>(), 331);
            EXPECT_EQ(notices[0][5].as<int>(), 211);
            EXPECT_EQ(hardware.as<long>(), 2) << c.name;
        } else {
            EXPECT_TRUE(notices.empty()) << c.name;
            EXPECT_TRUE(hardware.is_null() || hardware.as<long>() == 0) << c.name;
        }
        ++id;
    }
}

// PARAM_SETTINGS in its stored layout: name, sub-channel text and value.
struct PacketSetting {
    const char* name;
    const char* sub_1_packet;
    double value;
};
std::string packet_settings(const std::vector<PacketSetting>& settings) {
    if (settings.empty()) return "";
    std::string text = "[";
    for (const PacketSetting& s : settings)
        text += std::string(text.size() > 1 ? ", " : "") + "{\"name_param\": \"" + s.name + "\", \"sub_1_packet\": \"" +
                s.sub_1_packet + "\", \"value\": " + std::to_string(s.value) + "}";
    return text + "]";
}
std::string row_setting(const char* name, double value) {
    return "[{\"name_param\": \"" + std::string(name) + "\", \"value\": " + std::to_string(value) + "}]";
}

// Where each adapter finds its sensitivity or full scale, read off the
// results: the rows were encoded with 100 mV/g (types 5, 6, 12) or a full
// scale of 4 g (type 7), so the band RMS of X scales with 100/g_del or FS/4
// of the values used; a module told fd finds the 25 Hz line, sampled at
// 4,000 Hz, at 25·fd/4000 Hz.
TEST_F(VibrationAdapters, SettingsPrecedence) {
    struct Case {
        const char* name;
        const Adapter& adapter;
        std::map<std::string, std::string> row_settings;  // by sub-channel
        std::vector<PacketSetting> packet;
        double fd;     // used, Hz
        double scale;  // of "ACC_RMS_CF_1(_X)"
    };
    const std::string g500 = row_setting("g_del", 500), g_half = row_setting("g_del", 0.5),
                      g800 = row_setting("g_del", 800), fd800 = row_setting("fd", 800),
                      fd3920 = row_setting("fd", 3920),
                      fd3920_fs2 =
                          "[{\"name_param\": \"fd\", \"value\": 3920}, {\"name_param\": \"FS\", \"value\": 2}]";
    const Case cases[] = {
        {"6: packet settings replace a row sensitivity below 1",
         kAdapters[1],
         {{"x", g_half}, {"y", g_half}},
         {{"g_del", "acc_x", 800}, {"g_del", "acc_y", 800}},
         kFd,
         100.0 / 800},
        {"6: a row sensitivity keeps the packet settings out",
         kAdapters[1],
         {{"x", g800}, {"y", g800}},
         {{"g_del", "x", 200}, {"g_del", "y", 200}},
         kFd,
         100.0 / 800},
        {"5: a row sensitivity keeps the module parameters out",
         kAdapters[0],
         {{"x", g500}, {"y", g500}, {"z", g500}},
         {},
         kFd,
         100.0 / 500},
        {"5: packet settings before the module parameters",
         kAdapters[0],
         {},
         {{"g_del", "x", 400}, {"g_del", "y", 400}, {"g_del", "z", 400}},
         kFd,
         100.0 / 400},
        {"7: packet settings replace the row fd while FS is missing",
         kAdapters[2],
         {{"x", fd800}, {"y", fd800}, {"z", fd800}},
         {{"FS", "", 8}, {"fd", "", 3920}},
         3920,
         2.0},
        {"7: a packet setting of 0 leaves the row fd as it is",
         kAdapters[2],
         {{"x", fd3920}, {"y", fd3920}, {"z", fd3920}},
         {{"FS", "", 2}, {"fd", "", 0}},
         3920,
         0.5},
        {"7: row fd and FS keep the packet settings out",
         kAdapters[2],
         {{"x", fd3920_fs2}, {"y", fd3920_fs2}, {"z", fd3920_fs2}},
         {{"FS", "", 16}, {"fd", "", 1000}},
         3920,
         0.5},
        {"12: a packet setting of the channel's name replaces a row sensitivity below 1",
         kAdapters[3],
         {{"x", g_half}},
         {{"g_del", "vibro_x", 200}},
         kFd,
         0.5},
        {"12: a row sensitivity keeps the packet settings out",
         kAdapters[3],
         {{"x", row_setting("g_del", 200)}},
         {{"g_del", "vibro_x", 400}},
         kFd,
         0.5},
        {"12: a packet setting of the bare letter is never used", kAdapters[3], {}, {{"g_del", "x", 400}}, kFd, 1.0},
    };
    int id = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Adapter& a = c.adapter;
        packet(id, a.source, a.type_mod, a.type_param, 0, packet_settings(c.packet));
        const char* letters[] = {"x", "y", "z"};
        for (int k = 0; k < a.axes; ++k) {
            const auto settings = c.row_settings.find(letters[k]);
            sensor_row(id, a.sensor, letters[k], acceleration({{kRotor, kAmplitude[k]}}),
                       settings == c.row_settings.end() ? "" : settings->second);
        }
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u);
        const auto& v = parsing->results[0].values;
        EXPECT_NEAR(v.at("FRM"), kRotor * c.fd / kFd, 0.01);
        const double rms = kAmplitude[0] / std::sqrt(2.0) * c.scale;
        EXPECT_NEAR(v.at(a.one_axis ? "ACC_RMS_CF_1" : "ACC_RMS_CF_1_X"), rms, 0.01 * rms);
        ++id;
    }
}

// The module parameters' fd: the last one of type 0 or of the packet's type
// wins and another packet type's is passed over; types 6, 101 and 102 read
// it nowhere else, so an fd in the rows or the packet settings is a decoy
// too. The 25 Hz line is found at 25·3920/4000 = 24.50 Hz.
TEST_F(VibrationAdapters, SamplingFrequencyOfTheModuleParameters) {
    database.exec(
        "INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) "
        "VALUES ('fd', 3920, 6, 1, 1, 1, ''), ('fd', 1000, 6, 2, 1, 1, ''), ('fd', 3920, 7, 4, 1, 1, ''), "
        "('fd', 1000, 7, 5, 1, 1, ''), ('fd', 3920, 101, 4, 1, 1, ''), ('fd', 1000, 101, 200, 1, 1, ''), "
        "('fd', 3920, 102, 4, 1, 1, ''), ('fd', 1000, 102, 200, 1, 1, '')");
    const std::string fd1000 = row_setting("fd", 1000);
    int id = 850;
    for (const Adapter& a : {kAdapters[1], kAdapters[2], kAdapters[4], kAdapters[5]}) {
        SCOPED_TRACE(a.name);
        // Type 7 reads the rows and packet settings first: none for it.
        const bool decoys = a.type_mod != 7;
        packet(id, a.source, a.type_mod, a.type_param, 0, decoys ? packet_settings({{"fd", "", 1000}}) : "");
        const char* letters[] = {"x", "y", "z"};
        for (int k = 0; k < a.axes; ++k)
            sensor_row(id, a.sensor, letters[k], acceleration({{kRotor, kAmplitude[k]}}), decoys ? fd1000 : "");
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u);
        EXPECT_NEAR(parsing->results[0].values.at("FRM"), kRotor * 3920 / kFd, 0.01);
        ++id;
    }
}

// An axis order "yxz" on the module's channel hands the row "y" to the
// module as axis X and "x" as axis Y; type 102 measures the row "y" as its
// one axis, while type 12 keeps to the axis its channel names.
TEST_F(VibrationAdapters, AxisOrderOfTheChannel) {
    database.exec("UPDATE channel SET axis_order = 'yxz' WHERE id BETWEEN 331 AND 336");
    const double v_x = velocity(kAmplitude[0], kRotor), v_y = velocity(kAmplitude[1], kRotor);
    int id = 900;
    for (const Adapter& a : kAdapters) {
        SCOPED_TRACE(a.name);
        packet(id, a.source, a.type_mod, a.type_param);
        const char* letters[] = {"x", "y", "z"};
        for (int k = 0; k < std::max(a.axes, 2); ++k)
            sensor_row(id, a.sensor, letters[k], acceleration({{kRotor, kAmplitude[k]}}));
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u);
        const auto& v = parsing->results[0].values;
        if (a.one_axis) {
            const double expected = a.type_mod == 102 ? v_y : v_x;
            EXPECT_NEAR(v.at("IMBALANCE"), expected, 0.03 * expected);
        } else {
            EXPECT_NEAR(v.at("IMBALANCE_X"), v_y, 0.03 * v_y);
            EXPECT_NEAR(v.at("IMBALANCE_Y"), v_x, 0.03 * v_x);
        }
        ++id;
    }
}

// One axis per channel: a multichannel module of type 6, and a module of
// type 12 given a second channel, measure "vibro_x" on control point 211 and
// "vibro_y" on 212; each result holds the bearing names of its own control
// point (rolling bearing on 211, type 3 on 212).
TEST_F(VibrationAdapters, OneResultPerChannelOfTheOneAxisModules) {
    database.exec("INSERT INTO channel (id, source, raw_param, axis_order) VALUES (340, 3012, 'vibro_y', ''); "
                  "INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (340, 212, true); "
                  "INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, "
                  "sub_1_packet) VALUES ('g_del', 100, 12, 0, 1, 1, 'vibro_y')");
    const char* const rolling[] = {"BEARING_OUTER_RING", "BEARING_INNER_RING", "BSF", "FTF"};
    struct Case {
        long source;
        int type_mod;
        int channels[2];
    };
    int id = 950;
    for (const Case& c : {Case{3016, 6, {337, 338}}, Case{3012, 12, {334, 340}}}) {
        SCOPED_TRACE(c.type_mod);
        packet(id, c.source, c.type_mod, 1);
        sensor_row(id, Sensor::ads131_single, "x", acceleration({{kRotor, kAmplitude[0]}}));
        sensor_row(id, Sensor::ads131_single, "y", acceleration({{kRotor, kAmplitude[1]}}));
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            const calc_result& result = parsing->results[static_cast<std::size_t>(k)];
            const auto& v = result.values;
            EXPECT_EQ(result.channel, c.channels[k]);
            EXPECT_EQ(result.control_point, 211 + k);
            const double expected = velocity(kAmplitude[k], kRotor);
            EXPECT_NEAR(v.at("IMBALANCE"), expected, 0.03 * expected) << k;
            EXPECT_NEAR(v.at("FRM"), kRotor, 0.01) << k;
            EXPECT_EQ(v.count("OIL_WHIRL_INSTABILITY"), k == 1 ? 1u : 0u) << k;
            for (const char* name : rolling) EXPECT_EQ(v.count(name), k == 0 ? 1u : 0u) << k << " " << name;
        }
        ++id;
    }
}

// The limits of the defect rules: 2x and 3x lines of 1.8 mm/s on X and Y
// (equal 1x lines) lie above 0.35 of the default yellow limit 4.5 (1.575
// mm/s), which is the warning of code 3, and below 0.35 of a yellow limit of
// 6 (2.1 mm/s), which "VEL_RMS_CF_1_Y" with 3, 6 and 12 on the result's
// channel and control point sets.
TEST_F(VibrationAdapters, LimitsOfTheDefectRules) {
    constexpr double kLine = 1.8;  // mm/s
    const std::vector<Line> harmonics{{2 * kRotor, kLine * 2 * kPi * 2 * kRotor / 9800.0},
                                      {3 * kRotor, kLine * 2 * kPi * 3 * kRotor / 9800.0}};
    int id = 980;
    for (const bool limited : {false, true}) {
        if (limited)
            database.exec(
                "INSERT INTO observed_param (name, type_corridor) VALUES ('VEL_RMS_CF_1_Y', 1); "
                "INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param, "
                "green, yellow, orange, kz, active, middle, trend) "
                "SELECT 760 + c.id - 331, c.source, 1, c.id, 211, 'VEL_RMS_CF_1_Y', 3, 6, 12, 1, true, "
                "false, false FROM channel c WHERE c.id BETWEEN 331 AND 336");
        for (const Adapter& a : {kAdapters[1], kAdapters[2], kAdapters[4]}) {
            SCOPED_TRACE(std::string(a.name) + (limited ? " limited" : " defaults"));
            packet(id, a.source, a.type_mod, a.type_param);
            const char* letters[] = {"x", "y", "z"};
            for (int k = 0; k < a.axes; ++k) {
                std::vector<Line> lines{{kRotor, k < 2 ? kAmplitude[1] : kAmplitude[2]}};
                if (k < 2) lines.insert(lines.end(), harmonics.begin(), harmonics.end());
                sensor_row(id, a.sensor, letters[k], acceleration(lines));
            }
            const auto parsing = run(id);
            ASSERT_EQ(parsing->results.size(), 1u);
            const double v2 = parsing->results[0].values.at("AFRM_2_X");
            EXPECT_NEAR(v2, kLine, 0.03 * kLine);
            const std::map<int, int> none, warning{{3, 1}};
            EXPECT_EQ(parsing->defects, limited ? none : warning);
            ++id;
        }
    }
}

// The running-level gate of every vibration adapter: a machine at 0.3 mm/s
// is stopped by the built-in gate of 0.6 mm/s, which the status word and one
// log line say; a gate of 0.1 mm/s from MODULE_PARAM has it evaluated.
class LevelGateAdapters : public VibrationAdapters, public testing::WithParamInterface<Adapter> {
protected:
    void level_gate_param(int type_mod, double value, int type_param = 0) {
        database.exec("INSERT INTO module_param (name, value, type_module, type_param, module_revision, "
                      "type_settings, sub_1_packet) VALUES ('level_gate', " +
                      std::to_string(value) + ", " + std::to_string(type_mod) + ", " + std::to_string(type_param) +
                      ", 1, 1, '')");
    }
};

TEST_P(LevelGateAdapters, QuietMachineStoppedByDefaultAndEvaluatedUnderTheSetting) {
    const Adapter& a = GetParam();
    for (const bool lowered : {false, true}) {
        SCOPED_TRACE(lowered ? "gate 0.1 mm/s" : "no setting");
        const int id = lowered ? 1101 : 1100;
        if (lowered) level_gate_param(a.type_mod, 0.1);
        packet(id, a.source, a.type_mod, a.type_param);
        insert_quiet_rows(database, id, a, 0.3);
        std::unique_ptr<PacketRun> parsing;
        const GateLines line = gate_lines(run_log(id, parsing));
        ASSERT_EQ(parsing->results.size(), 1u);
        const calc_result& result = parsing->results[0];
        const auto& v = result.values;
        EXPECT_EQ(result.status_calc, 0u);
        if (!lowered) {
            EXPECT_EQ(v.at("FRM"), 0.0f);
            EXPECT_TRUE(std::isnan(v.at("BEARING_OUTER_RING")));
            EXPECT_TRUE(std::isnan(v.at(a.one_axis ? "IMBALANCE" : "IMBALANCE_X")));
            EXPECT_EQ(result.status_vector, vibro_common::kBelowRunningLevel);
            EXPECT_EQ(line.count, 1);
            EXPECT_NEAR(line.level, 0.3, 0.011);
            EXPECT_EQ(line.gate, "0.60");
        } else {
            EXPECT_NEAR(v.at("FRM"), kRotor, 0.01);
            EXPECT_FALSE(std::isnan(v.at("BEARING_OUTER_RING")));
            const double expected = velocity(amplitude_for_level(0.3, a.axes), kRotor);
            EXPECT_NEAR(v.at(a.one_axis ? "IMBALANCE" : "IMBALANCE_X"), expected, 0.03 * expected);
            EXPECT_EQ(result.status_vector, 0u);
            EXPECT_EQ(line.count, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, LevelGateAdapters, testing::ValuesIn(kAdapters),
                         [](const testing::TestParamInfo<Adapter>& info) {
                             return "type_" + std::to_string(info.param.type_mod);
                         });

// The supply frequency of every vibration adapter: a four-pole motor on 60 Hz
// mains at 1,790 rpm is found with "supply_hz" 60 in MODULE_PARAM and
// missed without it (the 50 Hz band of two pole pairs ends at 26 Hz).
class SupplyAdapters : public VibrationAdapters, public testing::WithParamInterface<Adapter> {
protected:
    static constexpr double kRotor60 = 1790.0 / 60.0;

    void supply_param(int type_mod, double value) {
        database.exec("INSERT INTO module_param (name, value, type_module, type_param, module_revision, "
                      "type_settings, sub_1_packet) VALUES ('supply_hz', " +
                      std::to_string(value) + ", " + std::to_string(type_mod) + ", 0, 1, 1, '')");
    }
    void sixty_hertz_rows(int id, const Adapter& a) {
        const char* letters[] = {"x", "y", "z"};
        for (int k = 0; k < a.axes; ++k) sensor_row(id, a.sensor, letters[k], acceleration({{kRotor60, 0.1}}));
    }
};

TEST_P(SupplyAdapters, SixtyHertzMotorFoundWithTheSetting) {
    const Adapter& a = GetParam();
    for (const bool sixty : {false, true}) {
        SCOPED_TRACE(sixty ? "supply_hz 60" : "no setting");
        const int id = sixty ? 1301 : 1300;
        if (sixty) supply_param(a.type_mod, 60);
        packet(id, a.source, a.type_mod, a.type_param);
        sixty_hertz_rows(id, a);
        std::unique_ptr<PacketRun> parsing;
        const std::string log_text = run_log(id, parsing);
        ASSERT_EQ(parsing->results.size(), 1u);
        const auto& v = parsing->results[0].values;
        if (sixty) {
            EXPECT_NEAR(v.at("FRM"), kRotor60, 0.01);
            const double expected = velocity(0.1, kRotor60);
            EXPECT_NEAR(v.at(a.one_axis ? "IMBALANCE" : "IMBALANCE_X"), expected, 0.03 * expected);
        } else {
            EXPECT_GT(std::fabs(v.at("FRM") - kRotor60), 1.0);
        }
        EXPECT_EQ(log_text.find("supply_hz"), std::string::npos) << log_text;
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, SupplyAdapters, testing::ValuesIn(kAdapters),
                         [](const testing::TestParamInfo<Adapter>& info) {
                             return "type_" + std::to_string(info.param.type_mod);
                         });

// The multichannel module of type 6 passes the setting to each channel's run.
TEST_F(SupplyAdapters, MultichannelModuleWithTheSetting) {
    supply_param(6, 60);
    packet(1350, 3016, 6, 1);
    sensor_row(1350, Sensor::ads131_single, "x", acceleration({{kRotor60, 0.1}}));
    sensor_row(1350, Sensor::ads131_single, "y", acceleration({{kRotor60, 0.05}}));
    const auto parsing = run(1350);
    ASSERT_EQ(parsing->results.size(), 2u);
    for (const calc_result& result : parsing->results) EXPECT_NEAR(result.values.at("FRM"), kRotor60, 0.01);
}

// The setting is found as "level_gate" is: the packet settings before
// MODULE_PARAM; 50 and 60 are taken, any other value is 50 Hz with one log
// line naming it.
TEST_F(SupplyAdapters, SettingFromThePacketSettingsThenTheModuleParameters) {
    const Adapter& a = kAdapters[3];  // type 12, one axis
    struct Case {
        const char* name;
        std::vector<PacketSetting> packet;
        double module_param;  // 0: none
        bool sixty;
        const char* line;  // the log line, "" none
    };
    const Case cases[] = {
        {"packet setting 60", {{"supply_hz", "vibro_x", 60}}, 0, true, ""},
        {"packet setting 50 before the module parameters", {{"supply_hz", "", 50}}, 60, false, ""},
        {"packet setting 0 is none", {{"supply_hz", "", 0}}, 60, true, ""},
        {"packet setting 55", {{"supply_hz", "", 55}}, 60, false, "supply_hz 55 is neither 50 nor 60: 50 Hz used\n"},
        {"module parameter 59.5", {}, 59.5, false, "supply_hz 59.5 is neither 50 nor 60: 50 Hz used\n"},
        {"module parameter -60", {}, -60, false, "supply_hz -60 is neither 50 nor 60: 50 Hz used\n"},
    };
    int id = 1400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database.exec("DELETE FROM module_param WHERE name = 'supply_hz'");
        if (c.module_param != 0) supply_param(a.type_mod, c.module_param);
        packet(id, a.source, a.type_mod, a.type_param, 0, packet_settings(c.packet));
        sixty_hertz_rows(id, a);
        std::unique_ptr<PacketRun> parsing;
        const std::string log_text = run_log(id, parsing);
        ASSERT_EQ(parsing->results.size(), 1u);
        const double frm = parsing->results[0].values.at("FRM");
        EXPECT_EQ(std::fabs(frm - kRotor60) < 0.01, c.sixty) << frm;
        const std::size_t first = log_text.find("supply_hz");
        if (*c.line == 0) {
            EXPECT_EQ(first, std::string::npos) << log_text;
        } else {
            EXPECT_NE(log_text.find(c.line), std::string::npos) << log_text;
            EXPECT_EQ(log_text.find("supply_hz", first + 1), std::string::npos) << log_text;
        }
        ++id;
    }
}

// Where the gate comes from: the packet settings (any sub-channel text)
// before the module parameters of the packet's type or of every type; a
// packet setting of 0 or NaN is no setting, so the module parameters are
// read; a value of 0 or below that reaches the module is its built-in gate.
TEST_F(LevelGateAdapters, SettingFromThePacketSettingsThenTheModuleParameters) {
    const Adapter& a = kAdapters[3];  // type 12, one axis
    struct Case {
        const char* name;
        std::vector<PacketSetting> packet;
        std::vector<std::pair<double, int>> module_params;  // value and packet type
        const char* gate;                                   // as logged when the gate stops the packet; "" evaluated
    };
    const Case cases[] = {
        {"packet setting", {{"level_gate", "vibro_x", 0.1}}, {}, ""},
        {"packet setting before the module parameters", {{"level_gate", "", 0.2}}, {{5, 0}}, ""},
        {"the module parameters lose to a raised packet setting", {{"level_gate", "", 2}}, {{0.1, 0}}, "2.00"},
        {"packet setting 0 is none", {{"level_gate", "", 0}}, {{0.1, 0}}, ""},
        {"module parameter of the packet's type", {}, {{0.1, 1}}, ""},
        {"module parameter of another packet type", {}, {{0.1, 2}}, "0.60"},
        {"negative packet setting: the built-in gate", {{"level_gate", "", -1}}, {{0.1, 0}}, "0.60"},
    };
    int id = 1200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database.exec("DELETE FROM module_param WHERE name = 'level_gate'");
        for (const auto& [value, type_param] : c.module_params) level_gate_param(a.type_mod, value, type_param);
        packet(id, a.source, a.type_mod, a.type_param, 0, packet_settings(c.packet));
        insert_quiet_rows(database, id, a, 0.3);
        std::unique_ptr<PacketRun> parsing;
        const GateLines line = gate_lines(run_log(id, parsing));
        ASSERT_EQ(parsing->results.size(), 1u);
        const calc_result& result = parsing->results[0];
        if (*c.gate == 0) {
            EXPECT_NEAR(result.values.at("FRM"), kRotor, 0.01);
            EXPECT_EQ(result.status_vector, 0u);
            EXPECT_EQ(line.count, 0);
        } else {
            EXPECT_EQ(result.values.at("FRM"), 0.0f);
            EXPECT_EQ(result.status_vector, vibro_common::kBelowRunningLevel);
            EXPECT_EQ(line.count, 1);
            EXPECT_EQ(line.gate, c.gate);
        }
        ++id;
    }
}

}  // namespace
