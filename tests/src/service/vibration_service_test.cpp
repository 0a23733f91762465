// The service process over the vibration modules of types 5, 6, 7, 12, 101
// and 102 and the multichannel module of type 6: a packet of each, from the
// rows in PostgreSQL to the rotor frequency and 1x velocity of each channel;
// and a quiet machine below and above its running-level gate.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "src/adapters/level_gate_line.h"
#include "support/service_process.h"
#include "support/vibration_service_plant.h"

namespace {

using namespace std::chrono_literals;
using namespace vibration_service;

class VibrationService : public testing::Test {
protected:
    VibrationService() { load_vibration_plant(db); }

    std::string text(const std::string& sql) {
        const pqxx::result rows = db.exec(sql);
        return rows.empty() || rows[0][0].is_null() ? "" : rows[0][0].c_str();
    }

    TestDatabase db;
};

}  // namespace

TEST_F(VibrationService, RotorFrequencyAndImbalanceOfEachModuleType) {
    int id = 2;
    for (const Adapter& a : kAdapters) insert_packet(db, id++, a);
    insert_packet(db, id, kMultichannel);
    // A packet past the stop id spares the loop its idle pause before stopping.
    insert_packet(db, id + 1, kAdapters[0]);

    ServiceProcess service({"-name", db.name(), "-stop", std::to_string(id + 1)});
    ASSERT_EQ(service.wait(300s), 0) << service.output();

    // Each channel's run: the 1x line of X, on "vibro_y" that of Y.
    struct Shown {
        int channel;
        int packet;
        double imbalance;  // mm/s
    };
    const double v_x = velocity(kAmplitude[0], kRotor), v_y = velocity(kAmplitude[1], kRotor);
    const Shown shown[] = {{331, 2, v_x}, {332, 3, v_x}, {333, 4, v_x}, {334, 5, v_x},
                           {335, 6, v_x}, {336, 7, v_x}, {337, 8, v_x}, {338, 8, v_y}};
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.channel);
        const pqxx::result rotor =
            db.exec("SELECT max(value) FILTER (WHERE visualization_id = " + std::to_string(s.channel + 430) +
                    "), max(value) FILTER (WHERE visualization_id = " + std::to_string(s.channel + 440) +
                    "), count(*) FROM result_base WHERE param_info_id = " + std::to_string(s.packet) +
                    " AND visualization_id IN (" + std::to_string(s.channel + 430) + ", " +
                    std::to_string(s.channel + 440) + ")");
        ASSERT_EQ(rotor[0][2].as<int>(), 2) << service.output();
        EXPECT_NEAR(rotor[0][0].as<double>(), kRotor, 0.01);
        EXPECT_NEAR(rotor[0][1].as<double>(), s.imbalance, 0.03 * s.imbalance);
    }
    EXPECT_EQ(text("SELECT string_agg(param_info_id || ':' || status_calc, ' ' ORDER BY param_info_id) "
                   "FROM math_history WHERE param_info_id > 1"),
              "2:0 3:0 4:0 5:0 6:0 7:0 8:0");
}

// A type-12 packet of a machine running at 0.3 mm/s with an outer-race line
// of its bearing (12.5 mm balls, pitch 65 mm, 9 balls, 15 degrees: 3.6641
// times the rotor frequency): the built-in gate of 0.6 mm/s stores FRM 0,
// no bearing line and the status bit, and the log says why; the same
// record with "level_gate" 0.1 in its packet settings stores the rotor
// frequency and the outer-race line (N times its amplitude on the analytic
// signal).
TEST_F(VibrationService, QuietMachineBelowAndAboveTheLevelGate) {
    const Adapter& a = kAdapters[3];
    const double bpfo = (1 - 12.5 / 65.0 * std::cos(3.14159265 * 15 / 180.0)) * 9 / 2.0 * kRotor;
    constexpr double kOuter = 0.002;  // g
    insert_packet_row(db, 2, a);
    insert_packet_row(db, 3, a, R"([{"name_param": "level_gate", "sub_1_packet": "", "value": 0.1}])");
    for (const int id : {2, 3}) insert_quiet_rows(db, id, a, 0.3, {{bpfo, kOuter}});
    insert_packet(db, 4, kAdapters[0]);  // past the stop id

    ServiceProcess service({"-name", db.name(), "-stop", "4"});
    ASSERT_EQ(service.wait(300s), 0) << service.output();

    const auto stored = [&](int packet, int visualization) {
        return text("SELECT coalesce(value::text, 'null') FROM result_base WHERE param_info_id = " +
                    std::to_string(packet) + " AND visualization_id = " + std::to_string(visualization));
    };
    constexpr int kFrm = 764, kOuterRing = 744;  // channel 334
    EXPECT_EQ(stored(2, kFrm), "0") << service.output();
    EXPECT_EQ(stored(2, kOuterRing), "null");
    ASSERT_NE(stored(3, kFrm), "") << service.output();
    EXPECT_NEAR(std::stod(stored(3, kFrm)), kRotor, 0.01);
    ASSERT_NE(stored(3, kOuterRing), "null");
    EXPECT_NEAR(std::stod(stored(3, kOuterRing)), kN * kOuter, 0.01 * kN * kOuter);
    EXPECT_EQ(text("SELECT string_agg(param_info_id || ':' || status_calc || ':' || status_vector, ' ' "
                   "ORDER BY param_info_id) FROM math_history WHERE param_info_id > 1"),
              "2:0:1048576 3:0:0");

    // One line, in packet 2's part of the log (0.3 mm/s and the outer-race
    // line's 0.024 mm/s RMS give 0.301 mm/s).
    const std::string out = service.output();
    EXPECT_EQ(gate_lines(out).count, 1) << out;
    const std::size_t from = out.find("id_current: 2\n"), to = out.find("id_current: 3\n");
    ASSERT_LT(from, to) << out;
    const std::string packet_2 = out.substr(from, to - from);
    EXPECT_NE(packet_2.find("calculation\nlevel 0.30 mm/s below the gate 0.60 mm/s: rotor lines not evaluated\n"),
              std::string::npos)
        << out;
}

// A four-pole motor on 60 Hz mains at 1,790 rpm, measured by a mains-fed
// module of type 5 with "supply_hz" 60 in MODULE_PARAM: FRM 29.83 Hz is
// stored. The same machine on a module of type 7, which has no setting, is
// searched in the 50 Hz band of two pole pairs (22 to 26 Hz) and not found.
TEST_F(VibrationService, SixtyHertzMotorWithTheSupplySetting) {
    constexpr double kRotor60 = 1790.0 / 60.0;
    db.exec("INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, "
            "sub_1_packet) VALUES ('supply_hz', 60, 5, 0, 1, 1, '')");
    const Adapter* measured[] = {&kAdapters[0], &kAdapters[2]};
    int id = 2;
    for (const Adapter* a : measured) {
        insert_packet_row(db, id, *a);
        const char* letters[] = {"x", "y", "z"};
        for (int k = 0; k < a->axes; ++k)
            insert_sensor_row(db, id, a->sensor, letters[k], acceleration({{kRotor60, kAmplitude[k] / 4}}));
        ++id;
    }
    insert_packet(db, id, kAdapters[0]);  // past the stop id

    ServiceProcess service({"-name", db.name(), "-stop", std::to_string(id)});
    ASSERT_EQ(service.wait(300s), 0) << service.output();

    const auto frm = [&](int packet, int channel) {
        return text("SELECT value FROM result_base WHERE param_info_id = " + std::to_string(packet) +
                    " AND visualization_id = " + std::to_string(channel + 430));
    };
    const std::string type_5 = frm(2, 331), type_7 = frm(3, 333);
    ASSERT_NE(type_5, "") << service.output();
    EXPECT_NEAR(std::stod(type_5), kRotor60, 0.01);
    ASSERT_NE(type_7, "") << service.output();
    EXPECT_GT(std::fabs(std::stod(type_7) - kRotor60), 1.0);
    EXPECT_EQ(text("SELECT string_agg(param_info_id || ':' || status_calc, ' ' ORDER BY param_info_id) "
                   "FROM math_history WHERE param_info_id > 1"),
              "2:0 3:0");
}
