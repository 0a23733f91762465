// The adapters of the zt410 sensor modules (module types 1, 9 and 10) on a
// plant of their own: FU_RAW rows built in the decoder's encodings from a
// known motor (50 Hz supply, 2 % slip, 24.5 Hz rotor line), run through
// DataParsing against PostgreSQL and checked against closed forms.
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/zt410_frame.h"
#include "level_gate_line.h"
#include "modules/vibro_common/level_gate.h"
#include "src/modules/output_bits/noise.h"
#include "support/packet_road.h"
#include "types/DataParsing.h"
#include "zt410_rows.h"

namespace {

using namespace zt410_rows;

// Fixture for the zt410 adapters. Each test gets a fresh fixture, so the constructor loads
// kZt410Plant once per test and every test starts from the same plant rows. The helpers below add
// MODULE_PARAM rows, read a module's hardware status and insert whole LIS344 or IIS3DWB packets.
class Zt410Adapters : public PacketRoadTest {
protected:
    Zt410Adapters() { database.exec(kZt410Plant); }

    // Inserts one MODULE_PARAM row for revision 1 and type_settings 1, built by string
    // concatenation, so `name` and `sub_1_packet` must contain no single quote. The value goes
    // through std::to_string: 60 becomes '60.000000', and NAN becomes the "nan" text that the
    // "non-finite FS" case relies on. A type_param of 0 is the row the "every packet type" case
    // finds.
    void module_param(int type_module, const std::string& name, double value, const std::string& sub_1_packet,
                      int type_param = 0) {
        database.exec("INSERT INTO module_param (name, value, type_module, type_param, module_revision, "
                      "type_settings, sub_1_packet) VALUES ('" +
                      name + "', '" + std::to_string(value) + "', " + std::to_string(type_module) + ", " +
                      std::to_string(type_param) + ", 1, 1, '" + sub_1_packet + "')");
    }

    // Takes the first row for `source`, so a module with that source must exist or rows[0] is out
    // of range. A NULL status reads as 0, which the temperature test compares against when no
    // notice was raised.
    long hardware_status(long source) {
        const auto rows = database.exec("SELECT hardware_status FROM module WHERE source = " + std::to_string(source));
        return rows[0][0].is_null() ? 0 : rows[0][0].as<long>();
    }

    // Creates the packet header with type_param 8 and the given kind and settings, then inserts
    // the record's rows. `type_mod` defaults to 1, so the same helper serves the type 9 module at
    // source 4009.
    void lis344_packet(int id, long source, const Lis344Record& r, int kind = 0, const std::string& settings = "",
                       int type_mod = 1) {
        packet(id, source, type_mod, 8, kind, settings);
        insert_rows(database, id, r);
    }
    // Packets of module type 10 always carry type_param 9. This is why a MODULE_PARAM row with
    // type_param 9 is found in SamplingSettingsOfType10 while one with type_param 10 is not.
    void iis3dwb_packet(int id, long source, const Iis3dwbRecord& r, int kind = 0, const std::string& settings = "") {
        packet(id, source, 10, 9, kind, settings);
        insert_rows(database, id, r);
    }

    OpenedPacket opened;
};

// `rfind(prefix, 0) == 0` is a starts-with test, and the bool adds 0 or 1. For example,
// "ACC_RMS_CF_1_X" counts toward "ACC_" but "IMBALANCE_X" counts toward none.
int count_prefixed(const std::map<std::string, float>& values, const std::string& prefix) {
    int n = 0;
    for (const auto& [name, value] : values) n += name.rfind(prefix, 0) == 0;
    return n;
}

// Counts the acceleration, velocity and displacement table values together. Every record that is
// measured is expected to give 72 of them, whether or not the motor or diagnostics are evaluated.
int table_names(const std::map<std::string, float>& values) {
    return count_prefixed(values, "ACC_") + count_prefixed(values, "VEL_") + count_prefixed(values, "DSP_");
}

// The motor of every test: supply, rotor line, slip and speed.
void expect_the_motor(const std::map<std::string, float>& v, const std::string& label) {
    // FREAL must match the 50 Hz supply to 2 mHz. SPEED must be 60·FRM rpm to a relative 1e-6, and
    // SAD must be the slip 1 − 2·FRM/FREAL of a motor with two pole pairs. For example, FRM 24.5
    // and FREAL 50 give 1 − 0.98 = 0.02.
    EXPECT_NEAR(v.at("FREAL"), 50.0, 0.002) << label;
    EXPECT_NEAR(v.at("FRM"), kRotor, 0.01) << label;
    EXPECT_NEAR(v.at("SPEED"), 60.0 * v.at("FRM"), 1e-6 * v.at("SPEED")) << label;
    EXPECT_NEAR(v.at("SAD"), 1.0 - 2.0 * v.at("FRM") / v.at("FREAL"), 1e-6) << label;
}

// The axis lines of the plant's sines, each axis of amplitude `a`.
void expect_the_axes(const std::map<std::string, float>& v, const double (&a)[3], const std::string& label) {
    // A sine of amplitude A has RMS A/√2, checked on X only to 1 %. Both the rotor line AFRM_1 and
    // IMBALANCE on every axis must equal velocity(a[k]) to 3 %, so an axis map or sensitivity
    // error shows up on the axis it moves.
    EXPECT_NEAR(v.at("ACC_RMS_CF_1_X"), a[0] / std::sqrt(2.0), 0.01 * a[0] / std::sqrt(2.0)) << label;
    const char* axes[] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        const double expected = velocity(a[k]);
        EXPECT_NEAR(v.at(std::string("AFRM_1_") + axes[k]), expected, 0.03 * expected) << label << axes[k];
        EXPECT_NEAR(v.at(std::string("IMBALANCE_") + axes[k]), expected, 0.03 * expected) << label << axes[k];
    }
}

// ---------------------------------------------------------------- temperatures

TEST_F(Zt410Adapters, CaseTemperatureAndItsSensorFault) {
    // `history` runs the packet as a reprocessing, `fault` is the expected sensor fault, and
    // `notified` says whether exactly one code-28 notice and hardware status 2 must follow the two
    // packets of the case.
    struct Case {
        const char* name;
        long source;
        int type_mod, type_param;
        double reading;
        bool history;
        bool fault;
        bool notified;
    };
    // -100.0 is accepted while -100.5 is a fault, so the limit lies between them. A fault raises
    // no notice when reprocessed or when the module (4005) has no channels.
    const Case cases[] = {
        {"type 1 at -100.0", 4001, 1, 6, -100.0, false, false, false},
        {"type 10 at -100.0", 4010, 10, 10, -100.0, false, false, false},
        {"type 1 at -100.5", 4001, 1, 6, -100.5, false, true, true},
        {"type 10 at -100.5", 4010, 10, 10, -100.5, false, true, true},
        {"type 1 reprocessed", 4001, 1, 6, -100.5, true, true, false},
        {"type 1 without channels", 4005, 1, 6, -100.5, false, true, false},
    };
    // Each case uses two consecutive packet ids, one per kind.
    int id = 10;
    for (const Case& c : cases) {
        // Clears notices and hardware status so each case counts only its own notices. Without
        // this, an earlier case's notice would satisfy or break the next case's check.
        database.exec("DELETE FROM notification; UPDATE module SET hardware_status = 0");
        for (const int kind : {0, 1}) {
            packet(id, c.source, c.type_mod, c.type_param, kind);
            row(id, 4, 7, "", float_hex({c.reading, 20.0}));
            // `c.history` selects a reprocessing run; only the "reprocessed" case sets it.
            const auto parsing = run(id, c.history);
            ASSERT_EQ(parsing->results.size(), 1u) << c.name;
            const calc_result& result = parsing->results[0];
            // A packet of kind 1 raises the status code by 2. A fault adds 1 on top: for example,
            // kind 1 with a fault expects 3.
            const uint32_t base = kind == 1 ? 2u : 0u;
            const float t = result.values.at("T_CASE");
            // A faulty reading is published as NaN with code base + 1 and the word bit 0x20000000.
            if (c.fault) {
                EXPECT_TRUE(std::isnan(t)) << c.name;
                EXPECT_EQ(result.status_calc, base + 1) << c.name;
                EXPECT_EQ(result.status_vector, 0x20000000u) << c.name;
            } else {
                EXPECT_EQ(t, static_cast<float>(c.reading)) << c.name;
                EXPECT_EQ(result.status_calc, base) << c.name;
                EXPECT_EQ(result.status_vector, 0u) << c.name;
            }
            EXPECT_FALSE(result.has_raw_data);
            ++id;
        }
        // Both packets of a faulty case are faulty, yet exactly one notice is expected, so a
        // repeated fault on the same module is not notified twice.
        const auto notices =
            database.exec("SELECT type_message_id, status FROM notification WHERE message_code = '28'");
        if (c.notified) {
            ASSERT_EQ(notices.size(), 1u) << c.name;
            EXPECT_EQ(notices[0][0].as<int>(), 2);
            EXPECT_EQ(notices[0][1].as<int>(), 1);
            EXPECT_EQ(hardware_status(c.source), 2) << c.name;
        } else {
            EXPECT_TRUE(notices.empty()) << c.name;
            EXPECT_EQ(hardware_status(c.source), 0) << c.name;
        }
    }
}

// Packet type 7 carries bearing temperatures in tenths of a degree, as 4-byte samples.
TEST_F(Zt410Adapters, EightTemperaturesInTenthsOfADegree) {
    packet(30, 4001, 1, 7);
    // Ten samples: the last two belong to no name.
    row(30, 4, 6, "",
        little_endian(253, 4) + little_endian(static_cast<uint32_t>(-32767), 4) + std::string(8 * 8, '1'));
    const auto parsing = run(30);
    ASSERT_EQ(parsing->results.size(), 1u);
    const calc_result& result = parsing->results[0];
    // Only two named values are published although ten samples arrived.
    EXPECT_EQ(result.values.size(), 2u);
    EXPECT_EQ(result.values.at("T1_BEARING"), static_cast<float>(253 / 10.0));
    EXPECT_TRUE(std::isnan(result.values.at("T2_BEARING")));
    // A NaN temperature here gives the same code 1, word 0x20000000 and one code-28 notice as a
    // faulty case temperature.
    EXPECT_EQ(result.status_calc, 1u);
    EXPECT_EQ(result.status_vector, 0x20000000u);
    EXPECT_FALSE(result.has_raw_data);
    EXPECT_EQ(count("SELECT count(*) FROM notification WHERE message_code = '28'"), 1);
}

TEST_F(Zt410Adapters, TemperatureWithoutVisualizationAndOtherPacketTypes) {
    // With visualization 641 inactive, the run still counts as calculated and returns one result,
    // but it carries no values and code 0.
    database.exec("UPDATE visualization SET active = false WHERE id = 641");
    packet(40, 4001, 1, 6);
    row(40, 4, 7, "", float_hex({-120.0}));
    const auto parsing = run(40);
    ASSERT_EQ(parsing->results.size(), 1u);
    EXPECT_TRUE(parsing->results[0].values.empty());
    EXPECT_EQ(parsing->results[0].status_calc, 0u);
    EXPECT_TRUE(parsing->calculated);

    // Packet type 5 is not handled by this adapter: the run logs nothing, returns no results and
    // is not marked calculated.
    packet(41, 4001, 1, 5);
    row(41, 4, 7, "", float_hex({20.0}));
    std::unique_ptr<PacketRun> other;
    EXPECT_EQ(run_log(41, other), "");
    EXPECT_TRUE(other->results.empty());
    EXPECT_FALSE(other->calculated);
}

// Later control points carry no temperature of an earlier one.
TEST_F(Zt410Adapters, NamedValuesBelongToTheirRun) {
    // A second channel of source 4001 on control point 222 makes the run produce two results. The
    // second must be empty, which shows values are not carried from one control point's result
    // into the next.
    database.exec("INSERT INTO channel (id, source, raw_param, axis_order) VALUES (347, 4001, 'second', '');"
                  "INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (347, 222, true)");
    packet(50, 4001, 1, 6);
    row(50, 4, 7, "", float_hex({21.5}));
    const auto parsing = run(50);
    ASSERT_EQ(parsing->results.size(), 2u);
    EXPECT_EQ(parsing->results[0].values.at("T_CASE"), 21.5f);
    EXPECT_TRUE(parsing->results[1].values.empty());
}

// ---------------------------------------------------------------- type 1 and 9

TEST_F(Zt410Adapters, VibrationRecordOfTypes1And9) {
    int id = 100;
    // Module types 1 and 9 read the same LIS344 record. Their channels differ: 341 for source 4001
    // and 342 for 4009.
    for (const auto& [source, type_mod] : {std::pair{4001L, 1}, std::pair{4009L, 9}}) {
        for (const int kind : {0, 1}) {
            lis344_packet(id, source, Lis344Record{}, kind, "", type_mod);
            std::unique_ptr<PacketRun> parsing;
            const std::string log_text = run_log(id, parsing);
            const std::string label = "type " + std::to_string(type_mod) + " kind " + std::to_string(kind);
            // The log names the vibration and magnet waveform lengths, 4000 and 5000 here, the
            // same pair that the length errors print before "calculation".
            EXPECT_NE(log_text.find("Lv: 4000, Lm: 5000\ncalculation\n"), std::string::npos) << log_text;
            ASSERT_EQ(parsing->results.size(), 1u) << label;
            const calc_result& result = parsing->results[0];
            expect_the_motor(result.values, label);
            expect_the_axes(result.values, kAmplitude, label);
            EXPECT_EQ(table_names(result.values), 72) << label;
            // With the plant's bearing type the outer-ring defect value is published and the oil
            // whirl is not. StatisticsOnlyAndTheOilWhirlBearing switches bearing 501 to type 3 to
            // get the opposite.
            EXPECT_EQ(result.values.count("BEARING_OUTER_RING"), 1u);
            EXPECT_EQ(result.values.count("OIL_WHIRL_INSTABILITY"), 0u);
            EXPECT_EQ(result.status_calc, kind == 1 ? 2u : 0u) << label;
            EXPECT_EQ(result.status_vector, 0u) << label;
            EXPECT_TRUE(result.has_raw_data);
            EXPECT_EQ(result.channel, source == 4001 ? 341 : 342);
            EXPECT_EQ(result.control_point, 221);
            // Each measured record is expected to set the aggregate's mode. It is reset to 0
            // afterwards so the next iteration's check sees only its own run.
            EXPECT_EQ(count("SELECT mode FROM aggregate WHERE id = 120"), 1);
            database.exec("UPDATE aggregate SET mode = 0");
            ++id;
        }
    }
}

// A damaged outer race on a zt410 axis: a resonance of 0.05 g at
// 5/16 of the rate, half modulated at BPFO of the plant's bearing (3.6641
// times the rotor), and 0.005 g of noise, in counts of `per_g` a g.
void add_outer_race(std::vector<double>& counts, double fs, double per_g, std::uint64_t seed) {
    // Ball pass frequency of the outer race, (1 − d/D·cos α)·n/2·f_rotor, with d 12.5, D 65, α 15°
    // and n 9. The factor works out to 0.8142·4.5 = 3.6641 times the rotor frequency.
    const double bpfo = (1 - 12.5 / 65.0 * std::cos(kPi * 15 / 180.0)) * 9 / 2.0 * kRotor;
    // A seeded noise source makes each record reproducible. The callers pass different seeds per
    // axis and module (1 to 3 and 4 to 6), so no two axes share noise.
    output_bits::noise noise(seed);
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const double t = static_cast<double>(k) / fs;
        // The resonance sits at 5/16 of the rate, 625 Hz at 2000 Hz and 1250 Hz at 4000 Hz. It is
        // amplitude-modulated to depth 0.5 at BPFO and added to the existing counts.
        counts[k] += per_g * (0.05 * (1.0 + 0.5 * std::cos(2 * kPi * bpfo * t)) * std::cos(2 * kPi * 5 * fs / 16 * t) +
                              0.005 * noise.gaussian());
    }
}

// The zt410 adapters publish the prominences and, with the packet's
// "bearing_prominence", raise code 11 at level 2 (they keep no other code).
TEST_F(Zt410Adapters, BearingDefectCodesFromTheProminences) {
    // A prominence threshold of 5 in the packet settings. The outer race is expected at 10 or more
    // and the other three bearing lines below 5, so only code 11 at level 2 may be raised.
    const std::string setting = R"([{"name_param": "bearing_prominence", "sub_1_packet": "", "value": 5}])";
    Lis344Record lis;
    Iis3dwbRecord iis;
    for (int k = 0; k < 3; ++k) {
        // Converts g to counts: kGDel·kKu/kLisGain for the LIS344 at 2000 Hz, and 32768/kFullScale
        // for the 16-bit IIS3DWB at 4000 Hz.
        add_outer_race(lis.axes[k], 2000.0, kGDel * kKu / kLisGain, k + 1);
        add_outer_race(iis.axes[k], 4000.0, 32768.0 / kFullScale, k + 4);
    }
    lis344_packet(190, 4001, lis, 0, setting);
    iis3dwb_packet(191, 4010, iis, 0, setting);
    for (const int id : {190, 191}) {
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u) << id;
        const auto& v = parsing->results[0].values;
        EXPECT_GE(v.at("BEARING_OUTER_RING_PROMINENCE"), 10.0) << id;
        for (const char* other : {"BEARING_INNER_RING_PROMINENCE", "FTF_PROMINENCE", "BSF_PROMINENCE"}) {
            EXPECT_LT(v.at(other), 5.0) << id << " " << other;
        }
        EXPECT_EQ(parsing->defects, (std::map<int, int>{{11, 2}})) << id;
    }
}

// Under the axis order "zyx" waveform X is the row "z" with the
// sensitivity of "z", while the coefficient stays that of the row "x".
TEST_F(Zt410Adapters, AxisMapPicksRowsAndSensitivitiesNotTheCoefficient) {
    Lis344Record r;
    // Only the "z" row is rewritten, with the Z amplitude encoded at a sensitivity of 250 and ku
    // 37. If X took row z's ku instead of row x's, its amplitude would be off by the ratio of the
    // two coefficients and expect_the_axes would fail.
    r.axes[2] = lis344_counts(kAmplitude[2], 250.0);
    r.axis_settings[2] = setting_json({{"ku", 37.0}, {"g_del", 250.0}});
    lis344_packet(110, 4002, r);
    const auto parsing = run(110);
    ASSERT_EQ(parsing->results.size(), 1u);
    // Under source 4002's map, X is expected to carry Z's amplitude and Z to carry X's, while Y
    // stays in place.
    const double swapped[3] = {kAmplitude[2], kAmplitude[1], kAmplitude[0]};
    expect_the_axes(parsing->results[0].values, swapped, "zyx");
}

TEST_F(Zt410Adapters, CalibrationSettingsByPlace) {
    const std::string complete = setting_json({{"ku", kKu}, {"g_del", kGDel}});
    const std::string ku_only = setting_json({{"ku", kKu}});
    const std::string g_del_only = setting_json({{"g_del", kGDel}});
    // The exact log line of a rejected record; rejected cases must print only this line and return
    // no result.
    const std::string reject = "no data  ku_vx  or  g_del_x  in param_info.param_settings or param_module\n";
    struct Case {
        const char* name;
        std::string magnet;
        std::string axes[3];
        std::string param_settings;
        std::vector<std::tuple<std::string, double, std::string>> module_params;
        bool runs;
        uint32_t code, word;
    };
    // Conflicting ku and g_del values placed in MODULE_PARAM. Because the first case still
    // measures the true amplitude, calibration in the raw rows takes precedence over both
    // MODULE_PARAM and PARAM_SETTINGS.
    const auto decoys = std::vector<std::tuple<std::string, double, std::string>>{
        {"ku", 3.0, "vibro_x"}, {"g_del", 9.0, "vibro_x"}, {"ku", 3.0, "magnet"}};
    // The expectations in order: raw rows win, and a magnet row without ku falls back with code 1
    // and word 0x40000000. g_del then comes from MODULE_PARAM, or from PARAM_SETTINGS with the
    // empty-channel entry of 7 ignored. A missing ku or g_del, a g_del of 0.5, or a NaN g_del
    // rejects the record.
    const Case cases[] = {
        {"all in the raw rows, decoys elsewhere",
         setting_json({{"ku", 1.0}}),
         {complete, complete, complete},
         R"([{"name_param": "ku", "sub_1_packet": "vibro_x", "value": 7}, {"name_param": "g_del", "sub_1_packet": "vibro_x", "value": 9}])",
         decoys,
         true,
         0,
         0},
        {"magnet without ku", "", {complete, complete, complete}, "", {}, true, 1, 0x40000000},
        {"sensitivities only in MODULE_PARAM",
         setting_json({{"ku", 1.0}}),
         {ku_only, ku_only, ku_only},
         "",
         {{"g_del", kGDel, "vibro_x"}, {"g_del", kGDel, "vibro_y"}, {"g_del", kGDel, "vibro_z"}},
         true,
         0,
         0},
        {"sensitivities in PARAM_SETTINGS, an empty channel skipped",
         setting_json({{"ku", 1.0}}),
         {ku_only, ku_only, ku_only},
         R"([{"name_param": "g_del", "sub_1_packet": "vibro_x", "value": 500}, {"name_param": "g_del", "sub_1_packet": "vibro_y", "value": 500}, {"name_param": "g_del", "sub_1_packet": "vibro_z", "value": 500}, {"name_param": "g_del", "sub_1_packet": "", "value": 7}])",
         {},
         true,
         0,
         0},
        {"ku of x missing", setting_json({{"ku", 1.0}}), {g_del_only, complete, complete}, "", {}, false, 0, 0},
        {"g_del of x 0.5",
         setting_json({{"ku", 1.0}}),
         {setting_json({{"ku", kKu}, {"g_del", 0.5}}), complete, complete},
         "",
         {},
         false,
         0,
         0},
        {"g_del of y missing", setting_json({{"ku", 1.0}}), {complete, ku_only, complete}, "", {}, false, 0, 0},
        {"nan through PARAM_SETTINGS",
         setting_json({{"ku", 1.0}}),
         {ku_only, complete, complete},
         R"([{"name_param": "g_del", "sub_1_packet": "vibro_x", "value": nan}])",
         {},
         false,
         0,
         0},
    };
    int id = 120;
    for (const Case& c : cases) {
        // Clears every MODULE_PARAM row, including the plant's, so each case sees only its own
        // entries.
        database.exec("DELETE FROM module_param");
        for (const auto& [name, value, sub] : c.module_params) module_param(1, name, value, sub);
        Lis344Record r;
        r.magnet_settings = c.magnet;
        for (int k = 0; k < 3; ++k) r.axis_settings[k] = c.axes[k];
        lis344_packet(id, 4001, r, 0, c.param_settings);
        std::unique_ptr<PacketRun> parsing;
        const std::string log_text = run_log(id, parsing);
        if (!c.runs) {
            EXPECT_EQ(log_text, reject) << c.name;
            EXPECT_TRUE(parsing->results.empty()) << c.name;
        } else {
            ASSERT_EQ(parsing->results.size(), 1u) << c.name << log_text;
            const auto& v = parsing->results[0].values;
            // The tolerance is 1 % of the amplitude rather than of the RMS, about 1.4 % of the
            // expected value.
            EXPECT_NEAR(v.at("ACC_RMS_CF_1_X"), kAmplitude[0] / std::sqrt(2.0), 0.01 * kAmplitude[0]) << c.name;
            EXPECT_EQ(parsing->results[0].status_calc, c.code) << c.name;
            EXPECT_EQ(parsing->results[0].status_vector, c.word) << c.name;
        }
        ++id;
    }
}

TEST_F(Zt410Adapters, StatisticsOnlyAndTheOilWhirlBearing) {
    struct Case {
        const char* name;
        const char* config;
        int type_bearing;
        bool motor_nan;
        bool diagnostics;
        bool oil_whirl;
    };
    // Config bit 0x80000000 alone keeps only the statistics. Adding bit 0x10 also runs
    // diagnostics, and bearing type 3 with config 0 runs them with the oil whirl line.
    const Case cases[] = {
        {"statistics only", "0x80000000", 1, true, false, false},
        {"statistics only with a further bit", "0x80000010", 1, true, true, false},
        {"bearing type 3", "0x0", 3, false, true, true},
    };
    int id = 140;
    for (const Case& c : cases) {
        // Config and bearing type persist between cases within the test, so each case sets both
        // before its packet.
        database.exec(std::string("UPDATE module SET config = '") + c.config +
                      "' WHERE source = 4001; "
                      "UPDATE bearing SET type_bearing = " +
                      std::to_string(c.type_bearing) + " WHERE id = 501");
        lis344_packet(id, 4001, Lis344Record{});
        const auto parsing = run(id);
        ASSERT_EQ(parsing->results.size(), 1u) << c.name;
        const auto& v = parsing->results[0].values;
        for (const char* name : {"FREAL", "FRM", "SAD", "SPEED"})
            EXPECT_EQ(std::isnan(v.at(name)), c.motor_nan) << c.name << " " << name;
        EXPECT_EQ(table_names(v), 72) << c.name;
        // The oil whirl, or the four bearing lines with their prominences.
        EXPECT_EQ(v.size(), c.diagnostics ? 72u + 4u + 12u + (c.oil_whirl ? 1u : 8u) : 76u) << c.name;
        // When the statistics-only bit leaves the motor values NaN, a diagnostic that depends on
        // the rotor line, such as IMBALANCE_X, must be NaN as well.
        if (c.diagnostics && c.motor_nan) {
            EXPECT_TRUE(std::isnan(v.at("IMBALANCE_X"))) << c.name;
        }
        EXPECT_EQ(v.count("OIL_WHIRL_INSTABILITY"), c.oil_whirl ? 1u : 0u) << c.name;
        ++id;
    }
}

// Records longer than the module's former limits give the same values.
TEST_F(Zt410Adapters, LongRecordOfType1) {
    Lis344Record r;
    // Each axis carries 12000 samples instead of the 4000 that the VibrationRecord test logs, yet
    // the values must match the short record.
    for (int k = 0; k < 3; ++k) r.axes[k] = lis344_counts(kAmplitude[k], kGDel, 12000);
    lis344_packet(150, 4001, r);
    const auto parsing = run(150);
    ASSERT_EQ(parsing->results.size(), 1u);
    expect_the_motor(parsing->results[0].values, "long");
    expect_the_axes(parsing->results[0].values, kAmplitude, "long");
}

TEST_F(Zt410Adapters, WaveformLengthsOfType1) {
    struct Case {
        const char* name;
        int x_count, y_count;
        std::string line;
    };
    // One sample short or one sample long on a single axis rejects the record. The log shows the
    // expected length first and then the offending row's length.
    const Case cases[] = {
        {"short x row", 3999, 4000, "error length arrays: 4000 : 3999\n"},
        {"long y row", 4000, 4001, "error length arrays: 4000 : 4001\n"},
    };
    int id = 160;
    for (const Case& c : cases) {
        packet(id, 4001, 1, 8);
        const std::string settings = setting_json({{"ku", kKu}, {"g_del", kGDel}});
        // The magnet row "m" is inserted with ku 1 and carries the motor, so only the axis rows
        // differ between cases.
        row(id, 1, 2, "m", int16_hex(motor_magnet()), setting_json({{"ku", 1.0}}));
        row(id, 2, 2, "x", int16_hex(lis344_counts(kAmplitude[0], kGDel, c.x_count)), settings);
        row(id, 2, 2, "y", int16_hex(lis344_counts(kAmplitude[1], kGDel, c.y_count)), settings);
        row(id, 2, 2, "z", int16_hex(lis344_counts(kAmplitude[2])), settings);
        std::unique_ptr<PacketRun> parsing;
        EXPECT_EQ(run_log(id, parsing), c.line) << c.name;
        EXPECT_TRUE(parsing->results.empty()) << c.name;
        ++id;
    }
    // Two magnet rows of different lengths.
    packet(id, 4001, 1, 8);
    row(id, 1, 2, "m", int16_hex(std::vector<double>(100, 7.0)), setting_json({{"ku", 1.0}}));
    row(id, 1, 2, "m", int16_hex(motor_magnet()), setting_json({{"ku", 1.0}}));
    for (const char* letter : {"x", "y", "z"})
        row(id, 2, 2, letter, int16_hex(lis344_counts(0.1)), setting_json({{"ku", kKu}, {"g_del", kGDel}}));
    std::unique_ptr<PacketRun> parsing;
    EXPECT_EQ(run_log(id, parsing), "error length arrays: 5000 : 100\n");
}

// ---------------------------------------------------------------- type 10

TEST_F(Zt410Adapters, VibrationRecordOfType10) {
    // Module type 10 logs 8000 vibration samples against 5000 magnet samples and writes to channel
    // 343.
    for (const int kind : {0, 1}) {
        const int id = 200 + kind;
        iis3dwb_packet(id, 4010, Iis3dwbRecord{}, kind);
        std::unique_ptr<PacketRun> parsing;
        const std::string log_text = run_log(id, parsing);
        EXPECT_NE(log_text.find("Lv: 8000, Lm: 5000\ncalculation\n"), std::string::npos) << log_text;
        ASSERT_EQ(parsing->results.size(), 1u);
        const calc_result& result = parsing->results[0];
        expect_the_motor(result.values, "type 10");
        expect_the_axes(result.values, kAmplitude, "type 10");
        EXPECT_EQ(table_names(result.values), 72);
        EXPECT_EQ(result.status_calc, kind == 1 ? 2u : 0u);
        EXPECT_EQ(result.status_vector, 0u);
        EXPECT_EQ(result.channel, 343);
        EXPECT_EQ(count("SELECT mode FROM aggregate WHERE id = 120"), 1);
        database.exec("UPDATE aggregate SET mode = 0");
    }
}

// Magnet X comes from the row the second axis map names: under "xyzzyx"
// the row "z", which carries the motor, while the row "x" is weak.
TEST_F(Zt410Adapters, SecondAxisMapPicksTheMagnetRow) {
    Iis3dwbRecord r;
    // Magnet row x is replaced by a weak motor signal of 0.2. Source 4011's second map takes
    // magnet X from row z, so FREAL is still found to 2 mHz. Source 4010 reads the weak row and
    // misses 50 Hz by more than that.
    r.magnets[0] = motor_magnet(0.2);
    iis3dwb_packet(210, 4011, r);
    auto parsing = run(210);
    ASSERT_EQ(parsing->results.size(), 1u);
    EXPECT_NEAR(parsing->results[0].values.at("FREAL"), 50.0, 0.002);
    expect_the_axes(parsing->results[0].values, kAmplitude, "xyzzyx");

    iis3dwb_packet(211, 4010, r);
    parsing = run(211);
    ASSERT_EQ(parsing->results.size(), 1u);
    EXPECT_GT(std::fabs(parsing->results[0].values.at("FREAL") - 50.0), 0.002);
}

TEST_F(Zt410Adapters, SamplingSettingsOfType10) {
    // The exact log line when the sampling rate or full scale cannot be found anywhere.
    const std::string no_data = "no data FS or fd in param_info.param_settings or param_module\n";
    struct Case {
        const char* name;
        std::string magnet_settings;
        std::string axis_settings;
        std::string param_settings;
        std::vector<std::tuple<std::string, double, std::string, int>> module_params;
        std::string line;  // empty: the record is measured
        bool plant_motor;  // the values of the plant's motor
    };
    // Settings on the axis rows giving the true vibration rate and the plant's full scale.
    const std::string rows_fv = setting_json({{"fd", 4000.0}, {"FS", kFullScale}});
    // The expectations in order. Row settings beat the decoys. A magnet fd in MODULE_PARAM counts
    // only with type_param 0, not 10, since the packet is type 9. A magnet fd in PARAM_SETTINGS
    // alone is not enough. fd and FS may come from MODULE_PARAM, but a NaN FS is not accepted. FS
    // 200 and fv 99 are out of range, and fd 100 with FS 1 and fd 50000 with FS 100 are accepted.
    const Case cases[] = {
        {"rows first, decoys elsewhere",
         setting_json({{"fd", 500.0}}),
         rows_fv,
         R"([{"name_param": "fd", "sub_1_packet": "vibro", "value": 3920}, {"name_param": "FS", "sub_1_packet": "vibro", "value": 8}])",
         {{"fd", 3920.0, "vibro", 0}, {"fd", 1000.0, "magnet", 0}, {"FS", 8.0, "", 0}},
         "",
         true},
        {"magnet fd from MODULE_PARAM of every packet type", "", rows_fv, "", {{"fd", 500.0, "magnet", 0}}, "", true},
        {"magnet fd from MODULE_PARAM of packet type 10",
         "",
         rows_fv,
         "",
         {{"fd", 500.0, "magnet", 10}},
         no_data,
         false},
        {"magnet fd only in PARAM_SETTINGS",
         "",
         rows_fv,
         R"([{"name_param": "fd", "sub_1_packet": "magnet", "value": 500}])",
         {},
         no_data,
         false},
        {"fv and FS from MODULE_PARAM",
         setting_json({{"fd", 500.0}}),
         "",
         "",
         {{"fd", 4000.0, "vibro", 9}, {"FS", kFullScale, "x", 0}},
         "",
         true},
        {"non-finite FS",
         setting_json({{"fd", 500.0}}),
         "",
         "",
         {{"fd", 4000.0, "vibro", 0}, {"FS", NAN, "", 0}},
         no_data,
         false},
        {"FS 200",
         setting_json({{"fd", 500.0}}),
         setting_json({{"fd", 4000.0}, {"FS", 200.0}}),
         "",
         {},
         "error data: FS or fv or fm:200 : 4000 : 500\n",
         false},
        {"fv 99",
         setting_json({{"fd", 500.0}}),
         setting_json({{"fd", 99.0}, {"FS", 2.0}}),
         "",
         {},
         "error data: FS or fv or fm:2 : 99 : 500\n",
         false},
        {"lower bounds", setting_json({{"fd", 100.0}}), setting_json({{"fd", 100.0}, {"FS", 1.0}}), "", {}, "", false},
        {"upper bounds",
         setting_json({{"fd", 50000.0}}),
         setting_json({{"fd", 50000.0}, {"FS", 100.0}}),
         "",
         {},
         "",
         false},
    };
    int id = 220;
    for (const Case& c : cases) {
        // Only the case's MODULE_PARAM rows are visible, so a decoy cannot leak into the next
        // case.
        database.exec("DELETE FROM module_param");
        for (const auto& [name, value, sub, type_param] : c.module_params)
            module_param(10, name, value, sub, type_param);
        Iis3dwbRecord r;
        r.magnet_settings = c.magnet_settings;
        r.axis_settings = c.axis_settings;
        iis3dwb_packet(id, 4010, r, 0, c.param_settings);
        std::unique_ptr<PacketRun> parsing;
        const std::string log_text = run_log(id, parsing);
        if (!c.line.empty()) {
            EXPECT_EQ(log_text, c.line) << c.name;
            EXPECT_TRUE(parsing->results.empty()) << c.name;
        } else {
            EXPECT_EQ(parsing->results.size(), 1u) << c.name << log_text;
            // The size guard keeps at() off an empty result when the size expectation above has
            // already failed. The bound cases run at rates unlike the record's and are not checked
            // for the plant's motor.
            if (c.plant_motor && parsing->results.size() == 1) {
                EXPECT_NEAR(parsing->results[0].values.at("FRM"), kRotor, 0.01) << c.name;
                EXPECT_NEAR(parsing->results[0].values.at("FREAL"), 50.0, 0.002) << c.name;
            }
        }
        ++id;
    }
}

TEST_F(Zt410Adapters, WaveformLengthsOfType10) {
    struct Case {
        const char* name;
        // Indices 0 to 2 replace an axis row; 3 and 4 resize magnet x or y.
        int axis;   // the row changed: 0 to 2 an axis, 3 magnet x, 4 magnet y
        int count;  // its new length; 0 drops the row
        std::string line;
    };
    // A shorter or missing axis row and a short or missing magnet x reject the record. A longer y
    // row (9000 over 8000) and a missing magnet y are still measured.
    const Case cases[] = {
        {"short y row", 1, 7999, "error length arrays: 8000 : 7999\n"},
        {"no y row", 1, 0, "error length arrays: 8000 : 0\n"},
        {"short magnet y", 4, 4000, "error length arrays: 5000 : 4000\n"},
        {"no magnet x", 3, 0, "error length arrays: 5000 : 0\n"},
        {"longer y row", 1, 9000, ""},
        {"no magnet y", 4, 0, ""},
    };
    int id = 240;
    for (const Case& c : cases) {
        Iis3dwbRecord r;
        // A count of 0 gives an empty axis row. For a magnet, resize truncates to `count` or pads
        // with the constant 1200.0, so 0 empties the row.
        if (c.axis < 3)
            r.axes[c.axis] = c.count == 0 ? std::vector<double>{} : iis3dwb_counts(kAmplitude[c.axis], c.count);
        else
            r.magnets[c.axis - 3].resize(static_cast<std::size_t>(c.count), 1200.0);
        iis3dwb_packet(id, 4010, r);
        std::unique_ptr<PacketRun> parsing;
        const std::string log_text = run_log(id, parsing);
        if (c.line.empty()) {
            ASSERT_EQ(parsing->results.size(), 1u) << c.name << log_text;
            expect_the_axes(parsing->results[0].values, kAmplitude, c.name);
        } else {
            EXPECT_EQ(log_text, c.line) << c.name;
            EXPECT_TRUE(parsing->results.empty()) << c.name;
        }
        ++id;
    }
}

// Records longer than the module's former limits, and a magnet rate
// without motor estimate.
TEST_F(Zt410Adapters, LongRecordAndOtherMagnetRateOfType10) {
    Iis3dwbRecord r;
    // Each axis carries 40000 samples, five times the 8000 logged for type 10, and must give the
    // same motor and axis values.
    for (int k = 0; k < 3; ++k) r.axes[k] = iis3dwb_counts(kAmplitude[k], 40000);
    iis3dwb_packet(250, 4010, r);
    auto parsing = run(250);
    ASSERT_EQ(parsing->results.size(), 1u);
    expect_the_motor(parsing->results[0].values, "long");
    expect_the_axes(parsing->results[0].values, kAmplitude, "long");

    Iis3dwbRecord other;
    // With the magnet rate set to 1000 Hz there is no motor estimate. The four motor values are 0
    // and word 0x400 is set, but the code stays 0 and the record is still measured.
    other.magnet_settings = setting_json({{"fd", 1000.0}});
    iis3dwb_packet(251, 4010, other);
    const std::string log_text = run_log(251, parsing);
    EXPECT_NE(log_text.find("fm:1000 Hz, no motor estimate\n"), std::string::npos) << log_text;
    ASSERT_EQ(parsing->results.size(), 1u);
    const calc_result& result = parsing->results[0];
    for (const char* name : {"FREAL", "FRM", "SAD", "SPEED"}) EXPECT_EQ(result.values.at(name), 0.0f) << name;
    EXPECT_EQ(result.status_vector, 0x400u);
    EXPECT_EQ(result.status_calc, 0u);
}

// ---------------------------------------------------------------- level gate

// The plant's amplitudes scaled to a vibration level of 0.8 mm/s, below the
// built-in gate of 1.2 mm/s.
double quiet_factor() {
    // Sums the squared velocity RMS of the three axes. The root of the sum is the level, so 0.8
    // divided by it scales every amplitude to a level of 0.8 mm/s.
    double sum = 0;
    for (double a : kAmplitude) sum += std::pow(velocity(a) / std::sqrt(2.0), 2);
    return 0.8 / std::sqrt(sum);
}

// A quiet motor: stopped by the built-in gate (all four motor values 0, the
// status bit, one log line; a coefficient searched in MODULE_PARAM keeps the
// bit beside its own word), evaluated under a gate of 0.1 mm/s from
// MODULE_PARAM (type 1) or from the packet settings (type 10).
TEST_F(Zt410Adapters, QuietMotorAndTheLevelGate) {
    const double f = quiet_factor();
    Lis344Record lis;
    Iis3dwbRecord iis;
    for (int k = 0; k < 3; ++k) {
        lis.axes[k] = lis344_counts(kAmplitude[k] * f);
        iis.axes[k] = iis3dwb_counts(kAmplitude[k] * f);
    }
    // A copy without magnet settings, so the magnet coefficient must be searched for and the
    // fallback code 1 with word 0x40000000 joins the gate bit.
    Lis344Record searched = lis;
    searched.magnet_settings = "";
    const std::string lowered = R"([{"name_param": "level_gate", "sub_1_packet": "", "value": 0.1}])";
    const uint32_t bit = vibro_common::kBelowRunningLevel;
    struct Case {
        const char* name;
        int type_mod;
        const Lis344Record* lis344;  // none: the IIS3DWB record
        bool module_param;           // a gate of 0.1 in MODULE_PARAM
        std::string settings;
        bool evaluated;
        uint32_t code, word;
    };
    // Cases three and below are stopped by the built-in gate of 1.2 mm/s. The last two lower the
    // gate to 0.1 mm/s, through MODULE_PARAM for type 1 and through the packet settings for type
    // 10, and are evaluated with no gate line.
    const Case cases[] = {
        {"type 1", 1, &lis, false, "", false, 0, bit},
        {"type 1, coefficient searched", 1, &searched, false, "", false, 1, 0x40000000u | bit},
        {"type 10", 10, nullptr, false, "", false, 0, bit},
        {"type 1, MODULE_PARAM", 1, &lis, true, "", true, 0, 0},
        {"type 10, packet settings", 10, nullptr, false, lowered, true, 0, 0},
    };
    int id = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes any gate left by the previous case, so only the case's own MODULE_PARAM gate
        // applies.
        database.exec("DELETE FROM module_param WHERE name = 'level_gate'");
        if (c.module_param) module_param(c.type_mod, "level_gate", 0.1, "");
        if (c.lis344)
            lis344_packet(id, 4001, *c.lis344, 0, c.settings);
        else
            iis3dwb_packet(id, 4010, iis, 0, c.settings);
        std::unique_ptr<PacketRun> parsing;
        // gate_lines reads the gate's log lines: how many there were, plus the level and gate
        // printed.
        const GateLines line = gate_lines(run_log(id, parsing));
        ASSERT_EQ(parsing->results.size(), 1u);
        const calc_result& result = parsing->results[0];
        EXPECT_EQ(result.status_calc, c.code);
        EXPECT_EQ(result.status_vector, c.word);
        const auto& v = result.values;
        if (c.evaluated) {
            expect_the_motor(v, c.name);
            const double scaled[3] = {kAmplitude[0] * f, kAmplitude[1] * f, kAmplitude[2] * f};
            expect_the_axes(v, scaled, c.name);
            EXPECT_EQ(line.count, 0);
        } else {
            for (const char* name : {"FREAL", "FRM", "SAD", "SPEED"}) EXPECT_EQ(v.at(name), 0.0f) << name;
            EXPECT_TRUE(std::isnan(v.at("IMBALANCE_X")));
            EXPECT_EQ(line.count, 1);
            // The printed level must match the 0.8 mm/s that quiet_factor aims for, and the gate
            // must be printed with two decimals.
            EXPECT_NEAR(line.level, 0.8, 0.011);
            EXPECT_EQ(line.gate, "1.20");
        }
        ++id;
    }
}

// ---------------------------------------------------------------- supply

// A motor on 60 Hz mains (2 % slip: rotor 29.4 Hz, side lines at 30.6 and
// 89.4 Hz): with "supply_hz" 60 in MODULE_PARAM the zt410 modules estimate
// it; without, their motor estimate finds no 50 Hz line and takes the
// weak-line exit.
TEST_F(Zt410Adapters, SixtyHertzMotorWithTheSupplySetting) {
    constexpr double kRotor60 = 29.4;
    // A magnet signal for 60 Hz mains with the rotor at 29.4 Hz. Both modules get it: the LIS344
    // record through its single magnet row and the IIS3DWB through all three magnet rows.
    const std::vector<double> magnet = motor_magnet(1.0, 60.0, kRotor60);
    Lis344Record lis;
    Iis3dwbRecord iis;
    lis.magnet = magnet;
    for (int k = 0; k < 3; ++k) {
        lis.axes[k] = lis344_counts(kAmplitude[k], kGDel, kLis, kRotor60);
        iis.magnets[k] = magnet;
        iis.axes[k] = iis3dwb_counts(kAmplitude[k], kIis, kRotor60);
    }
    int id = 800;
    // The first pass runs without "supply_hz" and the second with 60 in MODULE_PARAM for both
    // module types. Removing the rows first keeps the first pass clean.
    for (const bool sixty : {false, true}) {
        database.exec("DELETE FROM module_param WHERE name = 'supply_hz'");
        if (sixty) {
            module_param(1, "supply_hz", 60, "");
            module_param(10, "supply_hz", 60, "");
        }
        for (const int type_mod : {1, 10}) {
            const std::string label =
                std::string(sixty ? "60 Hz" : "no setting") + ", type " + std::to_string(type_mod);
            if (type_mod == 1)
                lis344_packet(id, 4001, lis);
            else
                iis3dwb_packet(id, 4010, iis);
            // The post-increment gives each of the four packets its own id.
            const auto parsing = run(id++);
            ASSERT_EQ(parsing->results.size(), 1u) << label;
            const calc_result& result = parsing->results[0];
            const auto& v = result.values;
            if (sixty) {
                EXPECT_NEAR(v.at("FREAL"), 60.0, 0.002) << label;
                EXPECT_NEAR(v.at("FRM"), kRotor60, 0.01) << label;
                // The same closed forms as expect_the_motor, with 60 Hz: 1 − 2·29.4/60 = 0.02.
                EXPECT_NEAR(v.at("SPEED"), 60.0 * v.at("FRM"), 1e-6 * v.at("SPEED")) << label;
                EXPECT_NEAR(v.at("SAD"), 1.0 - 2.0 * v.at("FRM") / v.at("FREAL"), 1e-6) << label;
                // The imbalance velocity of the X line at the 60 Hz rotor frequency:
                // amplitude·9800/(2π·29.4).
                const double expected = kAmplitude[0] * 9800.0 / (2 * kPi * kRotor60);
                EXPECT_NEAR(v.at("IMBALANCE_X"), expected, 0.03 * expected) << label;
                EXPECT_EQ(result.status_vector, 0u) << label;
            } else {
                // Without the setting, no 50 Hz line is found. The motor values stay 0 with word
                // 0x400, the same outcome as the magnet rate without an estimate.
                EXPECT_EQ(v.at("FREAL"), 0.0f) << label;
                EXPECT_EQ(v.at("FRM"), 0.0f) << label;
                EXPECT_EQ(result.status_vector, 0x400u) << label;
            }
        }
    }
}

// ---------------------------------------------------------------- status rule

TEST(Zt410Status, FallbackFaultAndTheWordsThatKeepTheBase) {
    // Each row gives the inputs (fallback, fault, word, base) and the expected code and word of
    // adapters::zt410_status.
    struct Case {
        bool fallback;
        uint32_t fault, word, base;
        uint32_t code, result_word;
    };
    // In these rows, words 0x100, 0x200, 0x300 and 0x800 keep the base while 0x400 adds the fault
    // to it. Under fallback the word becomes 0x40000000, and the code is 1 only when no other bit
    // was set. The gate bit 0x100000 stays in the word and never changes the code.
    const Case cases[] = {
        {false, 1, 0x100, 2, 2, 0x100},
        {true, 0, 0x200, 0, 0, 0x40000000},
        {true, 0, 0, 0, 1, 0x40000000},
        {false, 1, 0x300, 0, 0, 0x300},
        {false, 1, 0x400, 2, 3, 0x400},
        {false, 0, 0x800, 0, 0, 0x800},
        // The running-level gate's bit stays in the word and out of the code.
        {false, 0, 0x100000, 2, 2, 0x100000},
        {true, 0, 0x100000, 0, 1, 0x40100000},
        {true, 0, 0x300 | 0x100000, 0, 0, 0x40100000},
        {false, 1, 0x100 | 0x100000, 2, 2, 0x100100},
    };
    for (const Case& c : cases) {
        // Structured bindings take the code and word from the returned pair.
        const auto [code, word] = adapters::zt410_status(c.fallback, c.fault, c.word, c.base);
        EXPECT_EQ(code, c.code) << c.fallback << " " << c.fault << " " << c.word;
        EXPECT_EQ(word, c.result_word);
    }
}

}  // namespace
