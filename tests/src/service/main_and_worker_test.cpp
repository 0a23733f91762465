// One mixed set of measurement packets through the main loop of the service
// process, and the same set recalculated through requests by the worker the
// main loop starts: the worker stores the main loop's results and packet
// statuses, and differs only where it is meant to, and in two places noted
// below where it does so today. Both runs start from the same copy of the
// plant, so every row the worker's copy holds beyond the plant's is the
// worker's own writing: on top of the main loop's rows its upserts would
// hide a write it no longer makes.
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/adapters/zt410_rows.h"
#include "support/crash_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

// The crash plant's packets 11..19 (see crash_plant.h) and two more:
//   17  telemetry packet of the vibration module (source 3006), received
//       after its packets 12 and 16, shown as visualizations 881 and 882
//   20  vibration packet of a zt410 module of type 1 (source 4001, control
//       point 231 of aggregate 130), which records whether the equipment runs
constexpr int kLastPacket = 20;

const char* const kMoreOfTheSet = R"SQL(
INSERT INTO observed_param (name, type_corridor) VALUES ('TEMP', 1), ('RSSI', 1), ('FREAL', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param, active) VALUES
    (881, 3006, 2, 332, 211, 'TEMP', true), (882, 3006, 2, 332, 211, 'RSSI', true);
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, kind)
    VALUES (17, 3006, 6, 0, date_trunc('second', LOCALTIMESTAMP) - INTERVAL '1.4 hours', '23;-70;1;36', 0);

INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (130, 1, 'Motor 3', 3, 1, 1, 30, NULL);
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES (231, 130, 'Drive end', 1.0);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (231, 401);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (231, 501);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel)
    VALUES (51, 4001, 1, 1, 1, 10, '0x0', false);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES (351, 4001, '', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (351, 231, true);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend) VALUES
    (891, 4001, 1, 351, 231, 'SPEED', 1000, 2000, 3000, 1, true, false, false),
    (892, 4001, 1, 351, 231, 'FREAL', 1000, 2000, 3000, 1, true, false, false);
SELECT create_result_partition(v) FROM unnest(ARRAY[881, 882, 891, 892]) AS v;
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind)
    VALUES (20, 4001, 1, 8, date_trunc('second', LOCALTIMESTAMP) - INTERVAL '1.2 hours', 0);
)SQL";

std::string instance_settings(int control_task) {
    return "'{\"analyze_module\": 0, \"control_task\": " + std::to_string(control_task) +
           ", \"calc_source\": 1, \"source\": [2001, 3005, 3006, 3101, 4001]}'";
}

// The main loop checks the requests only once its passes have taken
// "control_task" seconds, and a pass without a packet waits 30 s first (a
// hundredth of it in real time, through the pause scale). Packets of a
// source the instance does not serve (1001) move its progress on, whose
// write past the set waits 0.3 s.
std::string slow_progress() {
    return R"SQL(
CREATE FUNCTION slow_progress() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_sleep(0.3);
    RETURN NEW;
END $$;
CREATE TRIGGER slow_progress BEFORE UPDATE OF last_calculated ON vsk_calculation FOR EACH ROW
    WHEN (NEW.last_calculated > )SQL" +
           std::to_string(kLastPacket) + ") EXECUTE FUNCTION slow_progress();";
}

void foreign_packet(TestDatabase& db, int id) { crash_plant::packet(db, id, 1001, 1, 0, 0, 0.0); }

// A request covers one source: the packets the worker is to take of each,
// in receipt order.
struct Request {
    long source;
    std::vector<int> taken;
};
const Request kRequests[] = {
    {2001, {11, 15, 19}}, {3005, {13}}, {3006, {12, 16}},  // not the telemetry packet 17
    {3101, {14}},         {4001, {20}},
};

std::string text(TestDatabase& db, const std::string& sql) {
    const pqxx::result rows = db.exec(sql);
    return rows.empty() || rows[0][0].is_null() ? "" : rows[0][0].c_str();
}

// Rows of `sql` (key, label, values) that the two databases do not hold
// alike, as "label: looped values => worked values" ("-" where a database
// has no row of that key).
std::set<std::string> differences(TestDatabase& looped, TestDatabase& worked, const std::string& sql) {
    struct Sides {
        std::string label;
        std::optional<std::string> looped, worked;
    };
    std::map<std::string, Sides> rows;
    for (const auto& row : looped.exec(sql)) rows[row[0].c_str()] = Sides{row[1].c_str(), row[2].c_str(), std::nullopt};
    for (const auto& row : worked.exec(sql)) {
        Sides& sides = rows[row[0].c_str()];
        sides.label = row[1].c_str();
        sides.worked = row[2].c_str();
    }
    std::set<std::string> lines;
    for (const auto& [key, sides] : rows)
        if (sides.looped != sides.worked)
            lines.insert(sides.label + ": " + sides.looped.value_or("-") + " => " + sides.worked.value_or("-"));
    return lines;
}

// The packet ids of request `id` that the worker reported taking, in order.
std::vector<int> taken(const std::string& output, int id) {
    std::vector<int> ids;
    const std::regex line("task: " + std::to_string(id) + ", param_info_id: (\\d+)\n");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        ids.push_back(std::stoi((*it)[1]));
    return ids;
}

class MainLoopAndWorker : public testing::Test {
protected:
    MainLoopAndWorker() {
        crash_plant::load(plant);
        plant.exec(kMoreOfTheSet);
        zt410_rows::insert_rows(plant, kLastPacket, zt410_rows::Lis344Record{});
        plant.exec("UPDATE vsk_calculation SET settings = " + instance_settings(0));
    }

    TestDatabase plant;
};

}  // namespace

TEST_F(MainLoopAndWorker, WorkerStoresTheMainLoopsResultsExceptWhereItIsMeantToDiffer) {
    TestDatabase looped(plant);
    {
        ServiceProcess service({"-name", looped.name(), "-stop", std::to_string(kLastPacket + 1)},
                               {"OMP_NUM_THREADS=1"});
        ASSERT_EQ(service.wait(300s), 0) << service.output();
    }

    TestDatabase worked(plant);
    worked.exec("UPDATE vsk_calculation SET last_calculated = " + std::to_string(kLastPacket) +
                ", settings = " + instance_settings(1));
    worked.exec(slow_progress());
    std::vector<int> request_ids;
    for (const Request& request : kRequests)
        request_ids.push_back(worked
                                  .exec("INSERT INTO recalculation (source, time_start, time_stop) VALUES (" +
                                        std::to_string(request.source) +
                                        ", LOCALTIMESTAMP - INTERVAL '1 day', LOCALTIMESTAMP + INTERVAL '3 days') "
                                        "RETURNING id")[0][0]
                                  .as<int>());
    {
        ServiceProcess service({"-name", worked.name()}, {"OMP_NUM_THREADS=1", "CALC_SERVICE_PAUSE_SCALE=0.01"});
        int next_foreign = kLastPacket + 1;
        const auto all_finished = [&] {
            if (text(worked, "SELECT count(*) FROM recalculation WHERE state <> 3") == "0") return true;
            const int progress = std::stoi(text(worked, "SELECT last_calculated FROM vsk_calculation"));
            for (; next_foreign <= progress + 3; ++next_foreign) foreign_packet(worked, next_foreign);
            return false;
        };
        ASSERT_TRUE(wait_until(300s, all_finished, 100ms)) << service.output();
        const std::string out = service.output();
        for (size_t k = 0; k < std::size(kRequests); ++k) {
            SCOPED_TRACE("source " + std::to_string(kRequests[k].source));
            EXPECT_EQ(taken(out, request_ids[k]), kRequests[k].taken) << out;
            // Its progress is its last packet's receipt time.
            EXPECT_EQ(text(worked, "SELECT r.time_calculation = p.receipt_date FROM recalculation r, param_info p "
                                   "WHERE r.id = " +
                                       std::to_string(request_ids[k]) +
                                       " AND p.id = " + std::to_string(kRequests[k].taken.back())),
                      "t");
        }
    }

    // Every result value and status, by visualization and receipt time.
    EXPECT_EQ(differences(looped, worked,
                          "SELECT visualization_id || '|' || receipt_date, param_info_id || ' ' || visualization_id, "
                          "concat_ws('|', value, status_calc, has_raw_data) FROM result_base"),
              (std::set<std::string>{
                  // Packet 15's first entry has the time of stored reading 8:
                  // the main loop keeps the reading (notification "27"), the
                  // worker replaces its value and status.
                  "8 841: 3.5|0|f => 10.6599989|2|f",
                  // Packet 17 is telemetry, which the worker never takes.
                  "17 881: 23|0|f => -",
                  "17 882: -70|0|f => -",
                  // Packet 19 comes two days ahead: the main loop drops it
                  // (notification "13"), the worker, which has no time
                  // check, stores it.
                  "19 841: - => 4.70499992|2|f",
              }));
    // Every packet status; the calculation time is the clock's.
    EXPECT_EQ(differences(looped, worked,
                          "SELECT param_info_id, param_info_id, concat_ws('|', status_calc, status_vector, "
                          "has_raw_data) FROM math_history"),
              (std::set<std::string>{"17: 0|0|f => -", "19: - => 2|0|f"}));
    EXPECT_EQ(differences(looped, worked, "SELECT id, id, concat_ws('|', defect_code, defect_type) FROM defects"),
              std::set<std::string>{});
    EXPECT_EQ(text(worked, "SELECT string_agg(concat_ws('|', id, defect_code, defect_type), ' ') FROM defects"),
              "12|1|1");

    // A moving median covers its sample and the nine before it, and a job
    // writes those of the newest `window` samples: 100 in the main loop, 10
    // in the worker. Where both write one it is the same; of the 41 rows of
    // 871 (AFRM_1_X) the worker leaves the 31 oldest without. The worker's
    // job runs after every result, the main loop's after the last result of
    // each control point, which leaves the same medians (packet 11: three
    // entries on one control point).
    std::set<std::string> only_looped;
    for (const std::string& line :
         differences(looped, worked,
                     "SELECT visualization_id || '|' || receipt_date, visualization_id || ' ' || param_info_id, "
                     "middle::text FROM result_base WHERE middle IS NOT NULL")) {
        EXPECT_TRUE(line.ends_with(" => -")) << line;
        only_looped.insert(line.substr(0, line.find(':')));
    }
    std::set<std::string> oldest_of_871;
    for (int k = 10; k <= 40; ++k) oldest_of_871.insert("871 -" + std::to_string(k));
    EXPECT_EQ(only_looped, oldest_of_871);

    // What the worker never writes, and the main loop wrote for this set.
    const struct {
        const char* what;
        const char* sql;
    } kUntouched[] = {
        {"notifications", "SELECT string_agg(message_code, ' ' ORDER BY message_code) FROM notification"},
        {"control-point statuses",
         "SELECT string_agg(concat_ws('|', id, status, status_max, status_at), ' ' ORDER BY id) FROM control_point"},
        {"equipment statuses and modes",
         "SELECT string_agg(concat_ws('|', id, status, status_max, status_at, mode), ' ' ORDER BY id) FROM aggregate"},
        {"equipment status history", "SELECT count(*) FROM status_aggregate"},
        {"module statuses",
         "SELECT string_agg(concat_ws('|', source, hardware_status), ' ' ORDER BY source) FROM module"},
        {"latest values and forecasts",
         "SELECT string_agg(concat_ws('|', id, latest_raw_value, latest_middle_value, latest_trend_value, "
         "latest_monotone_value, value_at, rul_data), ' ' ORDER BY id) FROM visualization"},
        {"trends", "SELECT count(*) FROM result_base WHERE trend IS NOT NULL OR monotone IS NOT NULL"},
    };
    for (const auto& table : kUntouched) {
        SCOPED_TRACE(table.what);
        EXPECT_EQ(text(worked, table.sql), text(plant, table.sql));
        EXPECT_NE(text(looped, table.sql), text(plant, table.sql));
    }
    // Packet 19's time, the defect and the forecast of 12, 15's duplicate
    // entry and 13's sensor fault.
    EXPECT_EQ(text(looped, kUntouched[0].sql), "13 2001 27 28 R1");
    EXPECT_EQ(text(looped, "SELECT mode FROM aggregate WHERE id = 130"), "1");
}
