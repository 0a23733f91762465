// Two service instances on one database, each processing the packets of its
// own source: one is killed midway and started again while the other runs
// on, and each has processed every packet of its source exactly once.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "support/service_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

// A second telemetry module (source 7002) at control point 701 of the
// plant's aggregate, its values shown as visualizations 811..814; each
// instance takes one source, and neither supervises nor recalculates.
const char* const kSecondModule = R"SQL(
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period) VALUES (2, 7002, 9, 1, 1, 10);
INSERT INTO control_point (id, aggregate_id, significance_coefficient) VALUES (701, 7, 1);
INSERT INTO channel (id, source) VALUES (71, 7002);
INSERT INTO channel_contol_point VALUES (71, 701, true);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param, active) VALUES
    (811, 7002, 2, 71, 701, 'RESET_COUNT', true),
    (812, 7002, 2, 71, 701, 'RSSI', true),
    (813, 7002, 2, 71, 701, 'U_BATTERY', true),
    (814, 7002, 2, 71, 701, 'TEMP', true);
SELECT create_result_partition(v) FROM generate_series(811, 814) AS v;
INSERT INTO list_of_messages (code, visible) VALUES ('27', true);
INSERT INTO vsk_calculation (id, ip, lag, last_calculated, settings) VALUES
    (1, '', 0, 10, '{"analyze_module": 0, "control_task": 0, "calc_source": 1, "source": [7001]}'),
    (2, '', 0, 10, '{"analyze_module": 0, "control_task": 0, "calc_source": 1, "source": [7002]}');
)SQL";

// Both instances have passed the packets up to 10; 40 are new.
constexpr int kFirst = 11;
constexpr int kLast = 50;
constexpr int kPackets = kLast - kFirst + 1;

}  // namespace

TEST(TwoInstances, EachProcessesEveryPacketOfItsSourceOnce) {
    ServicePlant plant;
    plant.db.exec(kSecondModule);
    // Telemetry of the two sources in turn: 7001 the odd ids, 7002 the even.
    for (int id = kFirst; id <= kLast; ++id)
        plant.db.exec(
            "INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, kind) VALUES (" +
            std::to_string(id) + ", " + std::to_string(7002 - id % 2) + ", 9, 0, " +
            ServicePlant::hoursAgo(1 - id / 100.0) + ", '23;-70;1;36', 0)");
    const auto instance = [&](int id) {
        return std::vector<std::string>{"-name", plant.db.name(),          "-id", std::to_string(id),
                                        "-stop", std::to_string(kLast + 1)};
    };

    ServiceProcess other(instance(2));
    {
        ServiceProcess first(instance(1), {"CALC_SERVICE_FAULT=main:kill:150"});
        ASSERT_EQ(first.wait(300s), 128 + SIGKILL) << first.output();
    }
    ASSERT_EQ(other.wait(300s), 0) << other.output();
    const int killed_at = plant.count("SELECT last_calculated FROM vsk_calculation WHERE id = 1");
    ASSERT_LT(killed_at, kLast - 5);
    ASSERT_EQ(plant.count("SELECT max(param_info_id) FROM math_history"), kLast);

    ServiceProcess again(instance(1));
    ASSERT_EQ(again.wait(300s), 0) << again.output();
    // It resumes after its own progress, not after the other's.
    EXPECT_NE(again.output().find("start id: " + std::to_string(killed_at + 1) + "\n"), std::string::npos)
        << again.output();

    EXPECT_EQ(plant.text("SELECT string_agg(DISTINCT c::text, ',') FROM (SELECT count(*) AS c FROM result_base "
                         "GROUP BY param_info_id) AS per_packet"),
              "4");
    EXPECT_EQ(plant.count("SELECT count(DISTINCT param_info_id) FROM result_base"), kPackets);
    EXPECT_EQ(plant.count("SELECT count(*) FROM math_history"), kPackets);
    EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code = '27'"), 0);
    EXPECT_EQ(plant.text("SELECT string_agg(last_calculated::text, ',' ORDER BY id) FROM vsk_calculation"),
              std::to_string(kLast) + "," + std::to_string(kLast));
}
