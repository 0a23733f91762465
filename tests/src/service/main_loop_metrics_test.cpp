// The main loop's reports: each packet counted once by its module type and
// the way it ended, its time observed, and the progress with the lag.
#include <string>

#include "loop_fixture.h"
#include "support/metrics_scrape.h"

namespace {

class MainLoopMetrics : public LoopFixture {};

}  // namespace

TEST_F(MainLoopMetrics, EachPacketIsCountedByItsModuleTypeAndOutcome)
{
    // The instance takes sources 7001 and 7002 only; 7002 has no channel.
    plant.db.exec("UPDATE vsk_calculation SET settings='{\"log\": true, \"calc_source\": 1, \"source\": [7001, 7002]}'");
    plant.telemetry(1, 0.5);
    plant.telemetry(2, -48);                     // from the future
    plant.measurement(3, 0.4);                   // no raw rows
    plant.packet(4, 50, 0.3, "");                // no adapter for packet type 50
    plant.db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) VALUES "
                  "(5, 7002, 8, 1, LOCALTIMESTAMP, 0), (6, 7003, 8, 1, LOCALTIMESTAMP, 0)");
    plant.telemetry(7, 0.2);
    plant.db.exec("UPDATE param_info SET param_settings='x' WHERE id=7");  // fails to parse
    plant.telemetry(8, 0.1);
    plant.db.exec("ALTER TABLE math_history ADD CONSTRAINT refuse_8 CHECK (param_info_id <> 8)");
    plant.telemetry(9, 0.05);

    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    storage.setMetrics(metrics);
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
        {packets_series("8", "skipped_other_source"), 1},
        {packets_series("8", "stored"), 0},
        {duration_count_series("9"), 7},
        {duration_count_series("8"), 2},
        {"calc_service_statement_errors_total", 1},
        {"calc_service_notifications_total{code=\"13\"}", 1},
        {"calc_service_last_finished_packet_id", 9},
        {"calc_service_lag_packets", 0},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(sample(text, e.series), e.value) << e.series << "\n" << text;
}
