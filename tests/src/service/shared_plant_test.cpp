// Several registered service instances sharing one plant, as real processes
// against a real database: split among them the packets store what one
// instance stores, each once; a source no instance owns costs nothing; a
// packet whose writer commits after a higher id is still processed;
// sources change hands between two running instances, and an instance is
// killed and started again while the others run on, without a packet
// missed or doubled; a lost module, gateway or organization is notified by
// the one instance that looks after it.
#include <signal.h>

#include <atomic>
#include <bit>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/crash_plant.h"
#include "support/occurrences.h"
#include "support/server_log.h"
#include "support/service_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

// One thread for the numeric modules: the instances share the machine.
const char* const kOneThread = "OMP_NUM_THREADS=1";
// Pauses of the loop a hundred times shorter (30 s idle pauses last 0.3 s).
const char* const kTimeLapse = "CALC_SERVICE_PAUSE_SCALE=0.01";

// A registered instance: its id, no start id, and a stop id when given.
std::vector<std::string> instance_arguments(const TestDatabase& db, int id, int stop = 0) {
    std::vector<std::string> arguments{"-name", db.name(), "-id", std::to_string(id)};
    if (stop != 0) arguments.insert(arguments.end(), {"-stop", std::to_string(stop)});
    return arguments;
}

// The row of instance `id` with its progress and its settings.
void register_instance(TestDatabase& db, int id, int progress, const std::string& settings) {
    db.exec("INSERT INTO vsk_calculation (id, ip, lag, last_calculated, settings) VALUES (" + std::to_string(id) +
            ", '', 0, " + std::to_string(progress) + ", " + db.connection().quote(settings) +
            ") ON CONFLICT (id) DO UPDATE SET last_calculated = EXCLUDED.last_calculated, settings = "
            "EXCLUDED.settings");
}

std::string query_text(TestDatabase& db, const std::string& sql) {
    const pqxx::result rows = db.exec(sql);
    return rows.empty() || rows[0][0].is_null() ? "" : rows[0][0].c_str();
}
int query_count(TestDatabase& db, const std::string& sql) { return db.exec(sql)[0][0].as<int>(); }

// ---------------------------------------------------------------------------
// The crash plant split between instances.

// The crash plant with packet 13 (the temperature of source 3005, at
// aggregate 110 as is source 3006 of packet 12) of kind 0, which computes
// an equipment status when its instance's slot of the aggregate is free.
void load_split_plant(TestDatabase& db) {
    crash_plant::load(db);
    db.exec("UPDATE param_info SET kind = 0 WHERE id = 13");
}

// What the packets store that does not depend on how the sources are
// split, one table after the other, each line in a fixed order (duplicates
// stay): the results, the processing records, the defects, the
// notifications (the creation time of "13" is the clock's) and the latest
// values.
std::string split_independent_rows(TestDatabase& db) {
    static const char* const kTables[] = {
        "SELECT concat_ws('|', param_info_id, receipt_date, source, value, status_calc, visualization_id, "
        "has_raw_data, middle, trend, monotone) FROM result_base",
        "SELECT concat_ws('|', param_info_id, status_calc, status_vector, has_raw_data) FROM math_history",
        "SELECT concat_ws('|', id, defect_code, defect_type) FROM defects",
        "SELECT concat_ws('|', message_code, source, gateway_id, CASE WHEN message_code <> '13' THEN "
        "date_of_creation END, additional_info, type_message_id, status, organization_alias, recommendation_id, "
        "channel_id, control_point_id, visualization_id) FROM notification",
        "SELECT concat_ws('|', id, latest_raw_value, latest_middle_value, latest_trend_value, "
        "latest_monotone_value, value_at, encode(rul_data, 'hex')) FROM visualization",
    };
    std::string text;
    for (const char* table : kTables)
        text += std::string(table).substr(0, 40) + "\n" +
                query_text(db, std::string("SELECT string_agg(line, E'\\n' ORDER BY line) FROM (") + table +
                                   ") AS stored (line)") +
                "\n";
    return text;
}

// The equipment statuses stored, per aggregate in the order written, of
// the aggregates `condition` selects.
std::string aggregate_statuses(TestDatabase& db, const std::string& condition = "true") {
    return query_text(db, "SELECT string_agg(aggregate_id || ':' || status, ' ' ORDER BY aggregate_id, "
                          "calculated_at, id) FROM status_aggregate WHERE " +
                              condition);
}

// Runs `settings.size()` instances side by side on `db` until the stop id.
void run_instances(TestDatabase& db, const std::vector<std::string>& settings) {
    for (size_t k = 0; k < settings.size(); ++k) register_instance(db, int(k) + 1, 10, settings[k]);
    std::vector<std::unique_ptr<ServiceProcess>> instances;
    for (size_t k = 0; k < settings.size(); ++k)
        instances.push_back(std::make_unique<ServiceProcess>(instance_arguments(db, int(k) + 1, crash_plant::kStopId),
                                                             std::vector<std::string>{kOneThread}));
    for (auto& instance : instances) ASSERT_EQ(instance->wait(300s), 0) << instance->output();
}

std::string partition(int divisor, int remainder) {
    return R"({"analyze_module": 0, "control_task": 0, "calc_source": )" + std::to_string(divisor) +
           R"(, "remainder": )" + std::to_string(remainder) + "}";
}

// The plant's sources 1001, 2001, 3005, 3006 and 3101 split by remainder:
// by 2, 3006 goes alone; by 4, 3006 goes alone and two instances have no
// source with packets. Each way stores what one instance with every source
// stores, each packet once. The equipment statuses differ in one row: an
// instance keeps a 10-s status slot per aggregate, so where 3005 and 3006
// (both at aggregate 110) are processed by one instance, packet 13 of 3005
// finds the slot taken by packet 12 of 3006 a moment before and writes no
// status; where they are split, the instance of 3005 has its own empty
// slot and stores a second status of aggregate 110.
TEST(SharedPlant, InstancesSplittingThePlantStoreWhatOneStores) {
    TestDatabase plant;
    load_split_plant(plant);

    TestDatabase whole(plant);
    ASSERT_NO_FATAL_FAILURE(run_instances(whole, {partition(0, 0)}));
    const std::string expected = split_independent_rows(whole);
    const std::string one_statuses = aggregate_statuses(whole);
    // Every packet of the plant is recorded once but 16 (rejected), 17
    // (none), 18 (a source without a module) and 19 (received ahead).
    ASSERT_EQ(query_text(whole, "SELECT string_agg(param_info_id::text, ',' ORDER BY param_info_id) FROM "
                                "math_history"),
              "11,12,13,14,15");
    ASSERT_EQ(query_count(whole, "SELECT count(*) FROM status_aggregate WHERE aggregate_id = 110"), 1) << one_statuses;

    struct Split {
        const char* name;
        int divisor;
    };
    for (const Split split : {Split{"two instances", 2}, Split{"four instances", 4}}) {
        SCOPED_TRACE(split.name);
        TestDatabase copy(plant);
        std::vector<std::string> settings;
        for (int r = 0; r < split.divisor; ++r) settings.push_back(partition(split.divisor, r));
        ASSERT_NO_FATAL_FAILURE(run_instances(copy, settings));
        EXPECT_EQ(split_independent_rows(copy), expected);
        EXPECT_EQ(query_count(copy, "SELECT count(*) - count(DISTINCT param_info_id) FROM math_history"), 0);
        EXPECT_EQ(query_text(copy, "SELECT string_agg(last_calculated::text, ',') FROM (SELECT DISTINCT "
                                   "last_calculated FROM vsk_calculation) AS progress"),
                  std::to_string(crash_plant::kStopId - 1));
        // The statuses of the other aggregates as one instance stores them;
        // aggregate 110 once more, from packet 13.
        EXPECT_EQ(aggregate_statuses(copy, "aggregate_id <> 110"), aggregate_statuses(whole, "aggregate_id <> 110"));
        EXPECT_EQ(query_count(copy, "SELECT count(*) FROM status_aggregate WHERE aggregate_id = 110"), 2)
            << aggregate_statuses(copy);
    }
}

// The ids of the packets a service's log names as processed.
std::set<int> current_ids(const std::string& out) {
    std::set<int> ids;
    const std::string mark = "id_current: ";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
        ids.insert(std::stoi(out.substr(at + mark.size())));
    return ids;
}

// The first match of `pattern` in `text` (empty when none); `text` must
// outlive it.
std::smatch first_match(const std::string& text, const std::regex& pattern) {
    std::smatch match;
    std::regex_search(text, match, pattern);
    return match;
}

// ---------------------------------------------------------------------------
// A source of the plant that no instance owns.

// Packets 1001..1020: source 7001 the odd ids, 7002 (a module of the plant
// that no instance's share holds) the even ones. The instance reads none
// of 7002's packets: no statement of its session names one of their ids
// (but for its progress, which passes them, and the reading of the
// packets after it), its units of work are its own
// packets', and its progress moves past them to the last id.
TEST(SharedPlant, SourceNoInstanceOwnsCostsNoStatement) {
    if (server_log().empty()) GTEST_SKIP() << "no server log in $PGHOST/server.log";
    ServicePlant plant;
    plant.add_second_module();
    register_instance(plant.db, 1, 1000,
                      R"({"analyze_module": 0, "control_task": 0, "calc_source": 1, "source": [7001]})");
    std::set<std::string> foreign;
    for (int id = 1001; id <= 1020; ++id) {
        const bool own = id % 2 == 1;
        plant.packet(id, 0, 1 - (id - 1000) / 100.0, "23;-70;1;36", own ? 7001 : 7002);
        if (!own) foreign.insert(std::to_string(id));
    }
    plant.db.exec("ALTER DATABASE " + plant.db.name() + " SET log_statement = 'all'");
    ServiceProcess service(instance_arguments(plant.db, 1), {kTimeLapse});
    ASSERT_TRUE(wait_until(300s, [&] {
        return plant.count("SELECT coalesce(max(last_calculated), 0) FROM vsk_calculation") == 1020;
    })) << service.output();
    const std::string pid = plant.text("SELECT pid FROM pg_stat_activity WHERE application_name = "
                                       "'calc-service 1 main' AND datname = current_database()");
    ASSERT_FALSE(pid.empty());
    service.signal(SIGTERM);
    ASSERT_EQ(service.wait(300s), 0) << service.output();

    EXPECT_EQ(plant.text("SELECT string_agg(DISTINCT p.source::text, ',') FROM math_history m JOIN param_info p "
                         "ON p.id = m.param_info_id"),
              "7001");
    EXPECT_EQ(plant.count("SELECT count(*) FROM math_history"), 10);
    EXPECT_EQ(plant.count("SELECT count(*) FROM result_base WHERE source = 7002"), 0);
    EXPECT_EQ(plant.count("SELECT count(*) FROM source_owner WHERE source = 7002"), 0);
    EXPECT_EQ(plant.count("SELECT last_calculated FROM vsk_calculation WHERE id = 1"), 1020);

    int units = 0;
    std::string statement;  // the last statement the session sent
    for (const std::string& line : session_lines(server_log(), pid)) {
        if (is_statement(line)) {
            statement = line;
            if (is_begin(line)) ++units;
        }
        // The progress passes foreign ids, and the next reading starts after it.
        const bool progress = statement.rfind("LOG:  execute updateCalculation", 0) == 0 ||
                              statement.rfind("LOG:  execute read_next_packets", 0) == 0;
        if (progress || (!is_statement(line) && line.rfind("DETAIL:  parameters:", 0) != 0)) continue;
        for (const std::string& id : foreign)
            EXPECT_FALSE(std::regex_search(line, std::regex("\\b" + id + "\\b")))
                << "packet " << id << " named in: " << line;
    }
    EXPECT_EQ(units, 10);
}

// A new instance (no progress in its row) starts after the highest packet
// of its own share processed: another instance's packets processed after
// its own are no reason to pass over its own.
TEST(SharedPlant, NewInstanceStartsAfterItsOwnShareProcessed) {
    ServicePlant plant;
    plant.add_second_module();
    for (int id = 1; id <= 10; ++id)
        plant.packet(id, 0, 1 - id / 100.0, "23;-70;1;36", id <= 4 || id % 2 == 0 ? 7002 : 7001);
    // 7002's instance processed its packets up to 10; 7001's, new, none.
    register_instance(plant.db, 2, 0,
                      R"({"analyze_module": 0, "control_task": 0, "calc_source": 1, "source": [7002]})");
    ServiceProcess other(instance_arguments(plant.db, 2, 11), {kTimeLapse});
    ASSERT_EQ(other.wait(300s), 0) << other.output();
    ASSERT_EQ(plant.count("SELECT max(param_info_id) FROM math_history"), 10);

    register_instance(plant.db, 1, 0,
                      R"({"analyze_module": 0, "control_task": 0, "calc_source": 1, "source": [7001]})");
    ServiceProcess fresh(instance_arguments(plant.db, 1, 11), {kTimeLapse});
    ASSERT_EQ(fresh.wait(300s), 0) << fresh.output();
    EXPECT_NE(fresh.output().find("start id: 1\n"), std::string::npos) << fresh.output();
    EXPECT_EQ(plant.text("SELECT string_agg(m.param_info_id::text, ',' ORDER BY m.param_info_id) FROM math_history m "
                         "JOIN param_info p ON p.id = m.param_info_id WHERE p.source = 7001"),
              "5,7,9");
    EXPECT_EQ(plant.count("SELECT count(*) FROM math_history"), 10);
}

// ---------------------------------------------------------------------------
// A writer that commits a lower id after a higher one.

// Packets 101..103 processed; then writer A inserts 104 and stays open
// while writer B inserts 105 and commits. While A is open, 105 waits
// behind the missing 104. Within the wait the settings give, A's commit
// makes 104 processed before 105; past the wait, the log says 104 was
// passed as missing and 105 is processed (A's packet, committed later, is
// lost as the line says).
TEST(SharedPlant, PacketOfAWriterCommittingAfterAHigherIdIsProcessed) {
    struct Case {
        const char* name;
        int missing_id_wait;  // nominal seconds; the time lapse makes them hundredths
        bool processed;
    };
    for (const Case c : {Case{"the writer commits within the wait", 30000, true},
                         Case{"the writer stays open past the wait", 100, false}}) {
        SCOPED_TRACE(c.name);
        ServicePlant plant;
        register_instance(plant.db, 1, 100,
                          R"({"analyze_module": 0, "control_task": 0, "missing_id_wait": )" +
                              std::to_string(c.missing_id_wait) + "}");
        for (int id = 101; id <= 103; ++id) plant.telemetry(id, 1 - (id - 100) / 100.0);
        ServiceProcess service(instance_arguments(plant.db, 1), {kTimeLapse});
        ASSERT_TRUE(wait_until(300s, [&] { return plant.count("SELECT count(*) FROM math_history") == 3; }))
            << service.output();

        pqxx::connection writer_a(plant.db.connection_text());
        pqxx::work a(writer_a);
        a.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, kind) VALUES (104, "
               "7001, 9, 0, " +
               ServicePlant::hoursAgo(0.96) + ", '23;-70;1;36', 0)");
        plant.telemetry(105, 0.95);
        const auto processed = [&](int id) {
            return plant.count("SELECT count(*) FROM math_history WHERE param_info_id = " + std::to_string(id));
        };
        if (c.processed) {
            // Two reads of the next packets that began after 105 was
            // committed: the first saw 105 behind the missing 104, and
            // would have handed it out before the second began.
            const std::string committed = plant.text("SELECT clock_timestamp()::text");
            std::set<std::string> reads;
            ASSERT_TRUE(wait_until(300s, [&] {
                const std::string started = plant.text(
                    "SELECT coalesce(max(query_start)::text, '') FROM pg_stat_activity WHERE application_name = "
                    "'calc-service 1 main' AND datname = current_database() AND query LIKE 'WITH looked_at AS %' "
                    "AND query_start > '" +
                    committed + "'::timestamptz");
                if (!started.empty()) reads.insert(started);
                return reads.size() >= 2;
            })) << service.output();
            EXPECT_EQ(processed(105), 0) << "105 did not wait for the open writer\n" << service.output();
            a.commit();
            ASSERT_TRUE(wait_until(300s, [&] { return processed(105) == 1; })) << service.output();
            EXPECT_EQ(processed(104), 1);
            const std::string out = service.output();
            EXPECT_LT(out.find("id_current: 104\n"), out.find("id_current: 105\n")) << out;
            EXPECT_EQ(out.find("passed as missing"), std::string::npos) << out;
        } else {
            ASSERT_TRUE(wait_until(300s, [&] { return processed(105) == 1; })) << service.output();
            EXPECT_NE(service.output().find("packet 104 passed as missing\n"), std::string::npos) << service.output();
            a.commit();
            // A later packet processed: 104, committed before it, was passed for good.
            plant.telemetry(106, 0.94);
            ASSERT_TRUE(wait_until(300s, [&] { return processed(106) == 1; })) << service.output();
            EXPECT_EQ(processed(104), 0) << service.output();
        }
        EXPECT_EQ(plant.count("SELECT count(*) - count(DISTINCT param_info_id) FROM math_history"), 0);
        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(300s), 0) << service.output();
    }
}

// ---------------------------------------------------------------------------
// Instances at work while packets keep arriving.

// The service plant with modules 7002 and 7003 beside 7001, each with its
// telemetry values shown, and a writer that inserts packets of the three
// sources in turn (7001, 7002, 7003, 7001, ...) from id 11 on at a steady
// pace, on a connection of its own.
class LivePlant {
public:
    static constexpr int kFirst = 11;

    LivePlant() {
        plant.add_second_module();
        plant.db.exec(R"SQL(
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period) VALUES (3, 7003, 9, 1, 1, 10);
INSERT INTO channel (id, source) VALUES (72, 7003);
INSERT INTO channel_contol_point VALUES (72, 700, true);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param, active) VALUES
    (821, 7003, 2, 72, 700, 'RESET_COUNT', true),
    (822, 7003, 2, 72, 700, 'RSSI', true),
    (823, 7003, 2, 72, 700, 'U_BATTERY', true),
    (824, 7003, 2, 72, 700, 'TEMP', true);
SELECT create_result_partition(v) FROM generate_series(821, 824) AS v;
INSERT INTO list_of_messages (code, visible) VALUES ('27', true);
)SQL");
    }
    ~LivePlant() { finish_writing(); }

    static long source_of(int id) { return 7001 + (id - kFirst) % 3; }

    // Inserts `count` packets, one every `step`.
    void start_writing(int count, std::chrono::milliseconds step) {
        last_ = kFirst + count - 1;
        writer_ = std::thread([this, count, step, text = plant.db.connection_text()] {
            pqxx::connection connection(text);
            for (int id = kFirst; id < kFirst + count; ++id) {
                // Six seconds apart: no two packets of a source share a receipt time.
                pqxx::nontransaction(connection)
                    .exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, kind) "
                          "VALUES (" +
                          std::to_string(id) + ", " + std::to_string(source_of(id)) + ", 9, 0, " +
                          ServicePlant::hoursAgo(2 - (id - kFirst) / 600.0) + ", '23;-70;1;36', 0)");
                written_ = id;
                std::this_thread::sleep_for(step);
            }
        });
    }
    void finish_writing() {
        if (writer_.joinable()) writer_.join();
    }
    int written() const { return written_; }

    int processed() { return plant.count("SELECT count(*) FROM math_history"); }

    // Waits until every packet is written and recorded as processed and
    // every instance's progress is at the last packet; whether it came.
    bool all_processed(int instances) {
        finish_writing();
        return wait_until(300s, [&] {
            return processed() >= last_ - kFirst + 1 &&
                   plant.count("SELECT count(*) FROM vsk_calculation WHERE last_calculated = " +
                               std::to_string(last_)) == instances;
        });
    }

    // Every packet was processed once, with each of its results once.
    void expect_each_packet_once() {
        const int packets = last_ - kFirst + 1;
        EXPECT_EQ(plant.count("SELECT count(*) FROM math_history"), packets);
        EXPECT_EQ(plant.count("SELECT count(DISTINCT param_info_id) FROM math_history"), packets);
        EXPECT_EQ(plant.count("SELECT min(param_info_id) FROM math_history"), kFirst);
        EXPECT_EQ(plant.count("SELECT max(param_info_id) FROM math_history"), last_);
        EXPECT_EQ(plant.text("SELECT string_agg(DISTINCT c::text, ',') FROM (SELECT count(*) AS c FROM result_base "
                             "GROUP BY param_info_id) AS per_packet"),
                  "4");
        EXPECT_EQ(plant.count("SELECT count(DISTINCT param_info_id) FROM result_base"), packets);
        EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code = '27'"), 0);
    }

    ServicePlant plant;

private:
    std::thread writer_;
    std::atomic<int> written_{kFirst - 1};
    int last_ = 0;
};

std::string listed(const std::string& sources) {
    return R"({"analyze_module": 0, "control_task": 0, "calc_source": 1, "source": [)" + sources + "]}";
}

// Sources move from instance 1 to instance 2 while both run and packets
// of every source keep arriving, as an operator moves them: both rows'
// settings changed, then SIGHUP to both, in either order (the first to
// reload waits for the other). Every packet is processed once; the
// handover point the giver logs splits each moved source's packets
// between the two, the giver's up to it and the taker's after it.
TEST(SharedPlant, SourcesMovedBetweenRunningInstancesMissNothingAndDoubleNothing) {
    struct Case {
        const char* name;
        const char* giver_after;  // the giver's list after the move
        const char* taker_after;
        std::vector<long> moved;
        bool taker_first;  // which one reloads first
    };
    const Case cases[] = {
        {"7002 moved, the taker reloading first", "7001", "7003, 7002", {7002}, true},
        {"the giver retired (its list emptied), reloading first", "", "7003, 7001, 7002", {7001, 7002}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LivePlant live;
        register_instance(live.plant.db, 1, 10, listed("7001, 7002"));
        register_instance(live.plant.db, 2, 10, listed("7003"));
        ServiceProcess giver(instance_arguments(live.plant.db, 1), {kTimeLapse});
        ServiceProcess taker(instance_arguments(live.plant.db, 2), {kTimeLapse});
        live.start_writing(240, 20ms);

        ASSERT_TRUE(wait_until(300s, [&] { return live.written() >= 100; }));
        const int moved_before = live.plant.count("SELECT last_calculated FROM vsk_calculation WHERE id = 1");
        // Both rows at once, as one transaction of the operator's.
        pqxx::connection& db = live.plant.db.connection();
        live.plant.db.exec("UPDATE vsk_calculation SET settings = CASE id WHEN 1 THEN " +
                           db.quote(listed(c.giver_after)) + " ELSE " + db.quote(listed(c.taker_after)) +
                           " END WHERE id IN (1, 2)");
        // The first has taken its reload (its share changed) before the other is asked to.
        ServiceProcess& first = c.taker_first ? taker : giver;
        const std::size_t shares = occurrences(first.output(), "share: ");
        first.signal(SIGHUP);
        ASSERT_TRUE(wait_until(300s, [&] {
            const std::string out = first.output();
            return out.find("SIGHUP: reload\n") != std::string::npos && occurrences(out, "share: ") > shares;
        })) << first.output();
        (c.taker_first ? giver : taker).signal(SIGHUP);

        ASSERT_TRUE(live.all_processed(2)) << giver.output() << "\n----\n" << taker.output();
        giver.signal(SIGTERM);
        taker.signal(SIGTERM);
        EXPECT_EQ(giver.wait(300s), 0) << giver.output();
        EXPECT_EQ(taker.wait(300s), 0) << taker.output();

        live.expect_each_packet_once();
        const std::string giver_log = giver.output();
        const std::string taker_log = taker.output();
        for (const long source : c.moved) {
            const std::string name = std::to_string(source);
            EXPECT_NE(taker_log.find("source " + name + " taken after packet "), std::string::npos) << taker_log;
            EXPECT_EQ(live.plant.text("SELECT instance_id FROM source_owner WHERE source = " + name), "2");
            const std::smatch given_up =
                first_match(giver_log, std::regex("source " + name + R"( given up after packet (\d+)\n)"));
            ASSERT_FALSE(given_up.empty()) << giver_log;
            const int handover = std::stoi(given_up[1]);
            EXPECT_GE(handover, moved_before);
            for (int id : current_ids(giver_log))
                if (LivePlant::source_of(id) == source) {
                    EXPECT_LE(id, handover) << "the giver processed " << id;
                }
            for (int id : current_ids(taker_log))
                if (LivePlant::source_of(id) == source) {
                    EXPECT_GT(id, handover) << "the taker processed " << id;
                }
        }
    }
}

// Three instances, one source each (7002 % 3 = 0, 7003 % 3 = 1, 7001 % 3 =
// 2), while packets keep arriving: the second is killed in the middle of
// its work and started again while the others run on. Every packet is
// processed once.
TEST(SharedPlant, InstanceKilledAndRestartedMissesNothingAndDoublesNothing) {
    LivePlant live;
    for (int r = 0; r < 3; ++r) register_instance(live.plant.db, r + 1, 10, partition(3, r));
    ServiceProcess first(instance_arguments(live.plant.db, 1), {kTimeLapse});
    ServiceProcess third(instance_arguments(live.plant.db, 3), {kTimeLapse});
    live.start_writing(240, 20ms);
    std::string killed_output;
    {
        ServiceProcess second(instance_arguments(live.plant.db, 2), {kTimeLapse});
        ASSERT_TRUE(wait_until(300s, [&] {
            return live.plant.count("SELECT count(*) FROM math_history m JOIN param_info p ON p.id = "
                                    "m.param_info_id WHERE p.source = 7003") >= 20;
        }));
        second.signal(SIGKILL);
        ASSERT_EQ(second.wait(300s), 128 + SIGKILL);
        killed_output = second.output();
    }
    const int killed_at = live.plant.count("SELECT last_calculated FROM vsk_calculation WHERE id = 2");
    // The others run on meanwhile.
    ASSERT_TRUE(wait_until(300s, [&] {
        return live.written() >= 180 &&
               live.plant.count("SELECT min(last_calculated) FROM vsk_calculation WHERE id IN (1, 3)") > killed_at + 30;
    }));
    ServiceProcess again(instance_arguments(live.plant.db, 2), {kTimeLapse});

    ASSERT_TRUE(live.all_processed(3)) << again.output();
    for (ServiceProcess* instance : {&first, &third, &again}) {
        instance->signal(SIGTERM);
        EXPECT_EQ(instance->wait(300s), 0) << instance->output();
    }
    live.expect_each_packet_once();
    // It resumed after its own progress.
    EXPECT_NE(again.output().find("start id: " + std::to_string(killed_at + 1) + "\n"), std::string::npos)
        << again.output();
    EXPECT_LT(killed_at, 180) << killed_output;
}

// ---------------------------------------------------------------------------
// Supervision shared by two instances.

// The service plant with module 7002 beside 7001 on gateway 1 (a
// synchronising gateway, last synchronised `sync_age` ago) and the codes
// of the connectivity supervision shown; four instances with the
// supervision on, from progress `progress`: one module each for the first
// two, sources without a module for the others.
class SupervisedPlant {
public:
    SupervisedPlant(const std::string& sync_age, int progress) {
        plant.add_second_module();
        plant.db.exec("INSERT INTO list_of_messages (code, visible) VALUES ('1', true), ('8', true), ('2', true), "
                      "('9', true), ('12', true), ('24', true), ('25', true);"
                      "UPDATE gateway SET sync_time = now() AT TIME ZONE 'UTC' - INTERVAL '" +
                      sync_age + "'");
        const auto supervised = [](const std::string& source) {
            return R"({"analyze_module": 1, "control_task": 0, "calc_source": 1, "source": [)" + source + "]}";
        };
        register_instance(plant.db, 1, progress, supervised("7001"));
        register_instance(plant.db, 2, progress, supervised("7002"));
        // Two more whose sources have no module: they look after nothing.
        register_instance(plant.db, 3, progress, supervised("9003"));
        register_instance(plant.db, 4, progress, supervised("9004"));
    }

    void start() {
        for (int id : {1, 2, 3, 4})
            instances.push_back(std::make_unique<ServiceProcess>(instance_arguments(plant.db, id),
                                                                 std::vector<std::string>{kTimeLapse}));
    }
    void stop() {
        for (auto& instance : instances) instance->signal(SIGTERM);
        for (auto& instance : instances) EXPECT_EQ(instance->wait(300s), 0) << instance->output();
    }
    std::string output() const {
        std::string text;
        for (const auto& instance : instances) text += instance->output() + "\n----\n";
        return text;
    }
    // Waits until every instance has run its supervision `passes` more times.
    bool supervise(std::size_t passes) {
        const char* const kSupervised = "control object, module, gateway\n";
        std::vector<std::size_t> done;
        for (const auto& instance : instances) done.push_back(occurrences(instance->output(), kSupervised));
        return wait_until(300s, [&] {
            for (std::size_t i = 0; i < instances.size(); ++i)
                if (occurrences(instances[i]->output(), kSupervised) < done[i] + passes) return false;
            return true;
        });
    }

    int notifications(const std::string& condition) {
        return plant.count("SELECT count(*) FROM notification WHERE " + condition);
    }
    // The notifications of the plant stored more than once, as
    // "code|source|gateway|channel|status".
    std::string doubled() {
        return plant.text("SELECT string_agg(concat_ws('|', message_code, source, gateway_id, channel_id, status), "
                          "', ') FROM (SELECT message_code, source, gateway_id, channel_id, status FROM notification "
                          "GROUP BY 1, 2, 3, 4, 5 HAVING count(*) > 1) AS twice");
    }

    ServicePlant plant;
    std::vector<std::unique_ptr<ServiceProcess>> instances;
};

// Module 7001 sent its last packet an hour ago (lost), 7002 a minute ago.
// The instance of 7001 notifies it lost ("1", one per active link) and,
// once a packet of it comes, back ("8"): each notification once, not once
// per instance, and nothing about 7002. (Instances that all looked after
// every module would double a notification only when two of them judge
// at the same moment; four side by side make that likely.)
TEST(SharedPlant, LostModuleIsNotifiedOnceNotOncePerInstance) {
    SupervisedPlant supervised("1 minute", 2);
    ServicePlant& plant = supervised.plant;
    plant.telemetry(1, 1.0);
    plant.packet(2, 0, 1.0 / 60, "23;-70;1;36", ServicePlant::kSecondSource);
    supervised.start();
    ASSERT_TRUE(wait_until(300s, [&] { return supervised.notifications("message_code = '1' AND source = 7001") > 0; }))
        << supervised.output();
    // Several supervision passes of every instance.
    ASSERT_TRUE(supervised.supervise(3)) << supervised.output();
    plant.telemetry(3, 0.0);
    ASSERT_TRUE(wait_until(300s, [&] { return supervised.notifications("message_code = '8' AND source = 7001") > 0; }))
        << supervised.output();
    ASSERT_TRUE(supervised.supervise(3)) << supervised.output();
    supervised.stop();

    const std::string where = "source = 7001 AND channel_id = 70 AND control_point_id = 700 AND message_code = ";
    EXPECT_EQ(supervised.notifications(where + "'1'"), 1);
    EXPECT_EQ(supervised.notifications(where + "'8'"), 1);
    EXPECT_EQ(supervised.notifications("source = 7001 AND message_code IN ('1', '8')"), 2);
    EXPECT_EQ(supervised.notifications("source = 7002"), 0);
    EXPECT_EQ(plant.count("SELECT connection_status FROM module WHERE source = 7001"), 0);
    EXPECT_EQ(supervised.doubled(), "");
}

// The plant's one gateway has not synchronised for two hours: it is lost
// ("2"), and with it the organization, all of whose gateways are lost
// ("24"). Both modules are on it; the instance of the smallest source
// (7001) looks after the gateway and the organization, and each is
// notified once; the modules are lost with their gateway and notified by
// none.
TEST(SharedPlant, LostGatewayAndOrganizationAreNotifiedOnce) {
    SupervisedPlant supervised("2 hours", 0);
    supervised.start();
    ASSERT_TRUE(wait_until(300s, [&] {
        return supervised.notifications("message_code = '2'") > 0 &&
               supervised.notifications("message_code = '24'") > 0;
    })) << supervised.output();
    ASSERT_TRUE(supervised.supervise(3)) << supervised.output();
    supervised.stop();

    EXPECT_EQ(supervised.notifications("message_code = '2' AND gateway_id = 1"), 1);
    EXPECT_EQ(supervised.notifications("message_code = '24' AND organization_alias = 'plant'"), 1);
    EXPECT_EQ(supervised.doubled(), "");
    EXPECT_EQ(supervised.plant.text("SELECT string_agg(connection_status::text, ',' ORDER BY source) FROM module"),
              "2,2");
    EXPECT_EQ(supervised.plant.count("SELECT connection_status FROM gateway WHERE id = 1"), 1);
    EXPECT_EQ(supervised.plant.count("SELECT connection_status FROM organization_object WHERE alias_name = 'plant'"),
              1);
}

}  // namespace
