// The service process over the vibration modules of types 5, 6, 7, 12, 101
// and 102 and the multichannel module of type 6: a packet of each, from the
// rows in PostgreSQL to the rotor frequency and 1x velocity of each channel.
#include <string>

#include <gtest/gtest.h>

#include "service_process.h"
#include "vibration_service_plant.h"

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
        const pqxx::result rotor = db.exec(
            "SELECT max(value) FILTER (WHERE visualization_id = " + std::to_string(s.channel + 430) +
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
