// The service process over the zt410 sensor modules: a vibration record of
// each module type 1, 9 and 10 and a case temperature with a sensor fault,
// from the packets in PostgreSQL to results, history and notifications.
#include <string>

#include <gtest/gtest.h>

#include "src/adapters/zt410_rows.h"
#include "support/plant_fixture.h"
#include "support/service_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;
using namespace zt410_rows;

class Zt410Service : public testing::Test {
protected:
    Zt410Service() {
        load_plant_fixture(db);
        db.exec(kZt410Plant);
        db.exec(kShownMotor);
    }

    // A packet received a little before now, later for a higher id.
    void packet(int id, long source, int type_mod, int type_param) {
        db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) VALUES (" +
                std::to_string(id) + ", " + std::to_string(source) + ", " + std::to_string(type_mod) + ", " +
                std::to_string(type_param) + ", " + ServicePlant::hoursAgo(1 - id / 100.0) + ", 0)");
    }
    std::string text(const std::string& sql) {
        const pqxx::result rows = db.exec(sql);
        return rows.empty() || rows[0][0].is_null() ? "" : rows[0][0].c_str();
    }

    TestDatabase db;
};

}  // namespace

TEST_F(Zt410Service, VibrationOfEachModuleTypeAndACaseTemperatureFault) {
    packet(2, 4001, 1, 8);
    insert_rows(db, 2, Lis344Record{});
    packet(3, 4009, 9, 8);
    insert_rows(db, 3, Lis344Record{});
    packet(4, 4010, 10, 9);
    insert_rows(db, 4, Iis3dwbRecord{});
    packet(5, 4010, 10, 10);
    insert_raw_row(db, 5, 4, 7, "", float_hex({-100.5, 20.0}));
    // A packet past the stop id spares the loop its idle pause before stopping.
    packet(6, 4010, 10, 10);

    ServiceProcess service({"-name", db.name(), "-stop", "6"});
    ASSERT_EQ(service.wait(300s), 0) << service.output();

    for (const long source : {4001L, 4009L, 4010L}) {
        SCOPED_TRACE(source);
        const pqxx::result motor =
            db.exec("SELECT max(r.value) FILTER (WHERE v.name_param = 'FREAL'), max(r.value) FILTER (WHERE "
                    "v.name_param = 'FRM'), "
                    "max(r.value) FILTER (WHERE v.name_param = 'SPEED'), count(*) FROM result_base r "
                    "JOIN visualization v ON v.id = r.visualization_id WHERE r.source = " +
                    std::to_string(source) + " AND v.name_param IN ('FREAL', 'FRM', 'SPEED')");
        ASSERT_EQ(motor[0][3].as<int>(), 3) << service.output();
        const double freal = motor[0][0].as<double>(), frm = motor[0][1].as<double>();
        EXPECT_NEAR(freal, 50.0, 0.002);
        EXPECT_NEAR(frm, kRotor, 0.01);
        EXPECT_NEAR(motor[0][2].as<double>(), 60.0 * frm, 1e-6 * 60.0 * frm);
    }
    EXPECT_EQ(text("SELECT count(*) FROM result_base WHERE param_info_id = 5 AND visualization_id = 642 "
                   "AND value IS NULL"),
              "1");

    EXPECT_EQ(text("SELECT string_agg(param_info_id || ':' || status_calc || ':' || status_vector, ' ' "
                   "ORDER BY param_info_id) FROM math_history WHERE param_info_id > 1"),
              "2:0:0 3:0:0 4:0:0 5:1:" + std::to_string(0x20000000));
    EXPECT_EQ(text("SELECT string_agg(message_code || ':' || source, ' ' ORDER BY id) FROM notification "
                   "WHERE message_code IN ('26', '28')"),
              "28:4010");
    EXPECT_EQ(text("SELECT hardware_status & 2 FROM module WHERE source = 4010"), "2");
    EXPECT_EQ(text("SELECT mode FROM aggregate WHERE id = 120"), "1");
}
