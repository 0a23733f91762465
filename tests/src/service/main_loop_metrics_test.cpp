// The main loop's reports: each packet counted once by its module type and
// the way it ended, its time observed, and the progress with the lag; all
// of it once the packet's unit of work has committed.
#include <string>

#include "storage/fault_hook.h"

#include "support/loop_fixture.h"
#include "support/metrics_scrape.h"

namespace {

class MainLoopMetrics : public LoopFixture {};

}  // namespace

TEST_F(MainLoopMetrics, EachPacketIsCountedByItsModuleTypeAndOutcome) {
    // The instance takes sources 7001 and 7002 only (it never reads packet
    // 6, of 7003); 7002 has no channel.
    plant.db.exec(
        "UPDATE vsk_calculation SET settings='{\"log\": true, \"calc_source\": 1, \"source\": [7001, 7002]}'");
    plant.telemetry(1, 0.5);
    plant.telemetry(2, -48);       // from the future
    plant.measurement(3, 0.4);     // no raw rows
    plant.packet(4, 50, 0.3, "");  // no adapter for packet type 50
    plant.db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) VALUES "
                  "(5, 7002, 8, 1, LOCALTIMESTAMP, 0), (6, 7003, 8, 1, LOCALTIMESTAMP, 0)");
    plant.telemetry(7, 0.2);
    plant.db.exec("UPDATE param_info SET param_settings='x' WHERE id=7");  // fails to parse
    plant.telemetry(8, 0.1);
    plant.db.exec("ALTER TABLE math_history ADD CONSTRAINT refuse_8 CHECK (param_info_id <> 8)");
    plant.telemetry(9, 0.05);

    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    storage.set_metrics(metrics);
    PacketServices with_metrics = services();
    with_metrics.metrics = &metrics;
    MainLoop(with_metrics, options(10), 1, 0).run();
    ASSERT_EQ(plant.text("SELECT string_agg(DISTINCT param_info_id::text, ',') FROM math_history"), "1,9");

    const std::string text = scrape_metrics(metrics);
    struct Expected {
        std::string series;
        double value;
    };
    const Expected expected[] = {
        {packets_series("9", "stored"), 2},
        {packets_series("9", "skipped_implausible_time"), 1},
        {packets_series("9", "rejected"), 2},
        {packets_series("9", "failed"), 2},
        {packets_series("8", "skipped_no_channel"), 1},
        {packets_series("8", "skipped_other_source"), 0},
        {packets_series("8", "stored"), 0},
        {duration_count_series("9"), 7},
        {duration_count_series("8"), 1},
        {"calc_service_statement_errors_total", 1},
        {"calc_service_notifications_total{code=\"13\"}", 1},
        {"calc_service_last_finished_packet_id", 9},
        {"calc_service_lag_packets", 0},
    };
    for (const Expected& e : expected) EXPECT_EQ(sample(text, e.series), e.value) << e.series << "\n" << text;
}

// A connection lost at any statement of the loop (the storage's fault hook
// ends its own session right after the k-th round trip; the first five are
// its scratch table and the supervisor's two readings, each prepared and
// executed) rolls the packet in progress back; it is processed again after
// the reconnect and counted once, with its time, its notification ("8": its
// module was held as lost) and the progress it committed. Past the run's last statement nothing is lost.
// One metrics object serves every run (starting a web server per run would
// take seconds), so each run is judged by what its counters grew by.
TEST_F(MainLoopMetrics, APacketRolledBackAndProcessedAgainCountsOnce) {
    plant.db.exec("INSERT INTO list_of_messages (code, visible) VALUES ('8', true)");
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    for (int k = 6;; ++k) {
        SCOPED_TRACE("session ended after statement " + std::to_string(k));
        plant.db.exec("TRUNCATE param_info, math_history, result_base, notification; "
                      "UPDATE module SET connection_status = 1; UPDATE vsk_calculation SET last_calculated = NULL");
        plant.telemetry(1, 0.5);
        WorkPostgreSQL faulty("", plant.db.name(), "", "", &log, kPauses,
                              storage::FaultHook(storage::FaultHook::Action::disconnect, k));
        faulty.set_metrics(metrics);
        Calculation own_instance(&faulty, 1);
        ModuleWork own_supervisor(&faulty, &log, types);
        own_supervisor.restore_module_states({{ServicePlant::kSource, 1}});
        const auto log_before = errorLog().size();
        const std::string before = scrape_metrics(metrics);
        MainLoop(PacketServices{&faulty, &log, &own_instance, &own_supervisor, &types, &metrics}, options(2), 1, 0)
            .run();
        const bool lost = errorLog().find("  error: broken_connection\n", log_before) != std::string::npos;

        ASSERT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code = '8'"), 1);
        const std::string after = scrape_metrics(metrics);
        struct Expected {
            std::string series;
            double growth;
        };
        const Expected expected[] = {
            {packets_series("9", "stored"), 1},
            {duration_count_series("9"), 1},
            {"calc_service_notifications_total{code=\"8\"}", 1},
            {"calc_service_database_reconnects_total", lost ? 1.0 : 0.0},
            {"calc_service_statement_errors_total", 0},
        };
        for (const Expected& e : expected)
            EXPECT_EQ(growth(before, after, e.series), e.growth) << e.series << "\n" << after;
        EXPECT_EQ(sample(after, "calc_service_last_finished_packet_id"), 1);
        EXPECT_EQ(sample(after, "calc_service_lag_packets"), 0);
        if (!lost) {
            EXPECT_GT(k, 20);
            break;
        }
    }
}
