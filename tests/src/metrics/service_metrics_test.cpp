// The metrics component on its own: the addresses it refuses, a disabled
// object that opens nothing, and the series a scrape shows for each report.
#include "metrics/service_metrics.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/metrics_scrape.h"
#include "support/tcp_ports.h"

namespace {

// Builds the exact name of one duration-histogram bucket on the main thread for a module type with
// no known name, so it reads "unknown". For example, ("0.01", "6") names the bucket le="0.01" of
// type 6.
std::string duration_bucket(const std::string& le, const std::string& type) {
    return "calc_service_packet_duration_seconds_bucket{module_name=\"unknown\",module_type=\"" + type +
           "\",thread=\"main\",le=\"" + le + "\"}";
}

}  // namespace

// A default-constructed object must take every kind of report and do nothing with it. Comparing
// the process's listening TCP ports before and after shows that neither construction nor any
// report opened a socket.
TEST(ServiceMetrics, DisabledOpensNoPortAndReportsNothing) {
    // The snapshot is taken before construction, so any port the constructor opened would show up
    // as a difference.
    const std::vector<int> before = listening_tcp_ports(getpid());
    const ServiceMetrics metrics;
    metrics.packet_finished(PacketThread::main_loop, PacketEnd{6, PacketOutcome::stored}, 0.1);
    metrics.last_finished(5, 9);
    metrics.reconnected();
    metrics.statement_failed();
    metrics.notification_raised("13");
    metrics.recalculation_started();
    metrics.recalculation_finished();
    metrics.log_write_failed(LogKind::error);
    EXPECT_FALSE(metrics.enabled());
    EXPECT_EQ(metrics.listening(), "");
    EXPECT_FALSE(ServiceMetrics::disabled().enabled());
    EXPECT_EQ(listening_tcp_ports(getpid()), before);
}

// The address check and the constructor must agree. Text that is not ADDRESS:PORT throws
// invalid_argument, while a well-formed address that cannot be bound throws runtime_error. Both
// messages are compared in full.
TEST(ServiceMetrics, RefusesWhatIsNotAddressColonPortAndAPortItCannotTake) {
    // Port 0, a bracketed IPv6 address and a host name with the highest port 65535 all pass.
    for (const char* address : {"127.0.0.1:0", "[::1]:9100", "localhost:65535"})
        EXPECT_TRUE(is_metrics_address(address));
    // These fail: no colon, an empty host, an empty port, a port above 65535, and a port with
    // letters or too many digits.
    for (const char* address : {"9100", "localhost", ":9100", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:91x",
                                "127.0.0.1:9100s", "127.0.0.1:123456"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(is_metrics_address(address));
        // If construction returns instead of throwing, ADD_FAILURE records the address it serves
        // on, so the case fails rather than passing silently.
        try {
            ServiceMetrics metrics(address, 1, "v");
            ADD_FAILURE() << "served on " << metrics.listening();
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + address + "' is not ADDRESS:PORT");
        }
    }
    const HeldPort taken;
    const std::string held = "127.0.0.1:" + std::to_string(taken.port());
    for (const std::string& address : {held, std::string("256.0.0.1:0")}) {
        SCOPED_TRACE(address);
        try {
            ServiceMetrics metrics(address, 1, "v");
            ADD_FAILURE() << "served on " << metrics.listening();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "cannot listen on " + address + " (port taken or address not available)");
        }
    }
}

TEST(ServiceMetrics, ScrapeShowsEveryReport) {
    // Port 0 lets the system pick a port. The negative instance id and the version string appear
    // verbatim as labels of the info series.
    const ServiceMetrics metrics("127.0.0.1:0", -3, "130b");
    ASSERT_TRUE(metrics.enabled());
    // listening() gives the address actually bound: it keeps the host prefix but no longer shows
    // port 0.
    EXPECT_EQ(metrics.listening().rfind("127.0.0.1:", 0), 0u) << metrics.listening();
    EXPECT_NE(metrics.listening(), "127.0.0.1:0");

    // Before any report, series without labels and the three log-failure counters read 0. A
    // packets series not yet reported is absent, which sample gives as NaN.
    const std::string first = scrape_metrics(metrics);
    EXPECT_EQ(sample(first, "calc_service_info{instance_id=\"-3\",version=\"130b\"}"), 1);
    EXPECT_EQ(sample(first, "calc_service_lag_packets"), 0);
    EXPECT_EQ(sample(first, "calc_service_database_reconnects_total"), 0);
    EXPECT_TRUE(std::isnan(sample(first, packets_series("6", "stored"))));
    for (const char* log : {"main", "error", "recalculation"})
        EXPECT_EQ(sample(first, log_failures_series(log)), 0) << log;

    // A 7 ms packet and a 2 s packet fall in buckets of their own.
    metrics.packet_finished(PacketThread::main_loop, PacketEnd{6, PacketOutcome::stored}, 0.007);
    // This second 7 ms packet makes the stored count 2 and puts both packets in the le="0.01"
    // bucket.
    metrics.packet_finished(PacketThread::main_loop, PacketEnd{6, PacketOutcome::stored}, 0.007);
    metrics.packet_finished(PacketThread::main_loop, PacketEnd{6, PacketOutcome::rejected}, 2.0);
    // An outcome of none is expected to count nowhere. Type 6's duration count stays 3, and no
    // packets series is listed for it.
    metrics.packet_finished(PacketThread::main_loop, PacketEnd{6, PacketOutcome::none}, 5.0);
    // A packet without a module type is labelled "unknown".
    metrics.packet_finished(PacketThread::main_loop, PacketEnd{std::nullopt, PacketOutcome::failed}, 0.3);
    // This one lands in the recalculation thread's series as skipped_other_source.
    metrics.packet_finished(PacketThread::recalculation, PacketEnd{8, PacketOutcome::other_source}, 0.02);
    // The lag is highest minus last finished: 15 − 10 = 5.
    metrics.last_finished(10, 15);
    metrics.reconnected();
    metrics.reconnected();
    metrics.statement_failed();
    metrics.notification_raised("13");
    metrics.notification_raised("13");
    metrics.notification_raised("2001");
    metrics.recalculation_started();
    metrics.recalculation_finished();
    metrics.log_write_failed(LogKind::main);
    // A count argument adds that many failures. A count of 0 leaves the error series at 0 but
    // still present.
    metrics.log_write_failed(LogKind::recalculation, 3);
    metrics.log_write_failed(LogKind::error, 0);

    const std::string text = scrape_metrics(metrics);
    struct Expected {
        std::string series;
        double value;
    };
    // Buckets are cumulative. le="0.005" holds nothing, le="0.01" holds the two 7 ms packets,
    // le="1" is unchanged at 2, and le="2.5" adds the 2 s packet for 3.
    const Expected expected[] = {
        {packets_series("6", "stored"), 2},
        {packets_series("6", "rejected"), 1},
        // Every outcome of a module type shows from its first packet on.
        {packets_series("6", "failed"), 0},
        {packets_series("6", "skipped_other_source"), 0},
        {packets_series("6", "skipped_no_channel"), 0},
        {packets_series("6", "skipped_implausible_time"), 0},
        {packets_series("unknown", "failed"), 1},
        {packets_series("8", "skipped_other_source", "recalculation"), 1},
        {duration_count_series("6"), 3},
        {duration_count_series("unknown"), 1},
        {duration_count_series("8", "recalculation"), 1},
        {duration_bucket("0.005", "6"), 0},
        {duration_bucket("0.01", "6"), 2},
        {duration_bucket("1", "6"), 2},
        {duration_bucket("2.5", "6"), 3},
        {"calc_service_last_finished_packet_id", 10},
        {"calc_service_lag_packets", 5},
        {"calc_service_database_reconnects_total", 2},
        {"calc_service_statement_errors_total", 1},
        {"calc_service_notifications_total{code=\"13\"}", 2},
        {"calc_service_notifications_total{code=\"2001\"}", 1},
        {"calc_service_recalculations_started_total", 1},
        {"calc_service_recalculations_finished_total", 1},
        {log_failures_series("main"), 1},
        {log_failures_series("recalculation"), 3},
        {log_failures_series("error"), 0},
    };
    for (const Expected& e : expected) EXPECT_EQ(sample(text, e.series), e.value) << e.series << "\n" << text;
    // Type 8 was reported only on the recalculation thread, so the series built without a thread
    // argument stays absent.
    EXPECT_TRUE(std::isnan(sample(text, packets_series("8", "stored")))) << "a thread's series are its own";

    // Caught up, or the highest id read before the last finished one: no lag.
    for (const int32_t highest : {12, 15}) {
        // With highest 12 below last finished 15, the lag is 0 and not negative. With 15 and 15 it
        // is also 0.
        metrics.last_finished(15, highest);
        EXPECT_EQ(sample(scrape_metrics(metrics), "calc_service_lag_packets"), 0) << highest;
    }
}

// Two threads report into the same object at once. Every count must come out exact, so no
// increment may be lost.
TEST(ServiceMetrics, ThreadsReportingAtOnceLoseNothing) {
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    constexpr int kReports = 2000;
    const auto report = [&](PacketThread thread) {
        for (int i = 0; i < kReports; ++i) {
            // i % 4 spreads each thread's 2000 packets evenly over types 0 to 3, 500 each.
            metrics.packet_finished(thread, PacketEnd{i % 4, PacketOutcome::stored}, 0.001);
            metrics.notification_raised(std::to_string(i % 3));
        }
    };
    std::thread main_loop(report, PacketThread::main_loop);
    std::thread worker(report, PacketThread::recalculation);
    main_loop.join();
    worker.join();

    const std::string text = scrape_metrics(metrics);
    for (const char* thread : {"main", "recalculation"})
        for (const char* type : {"0", "1", "2", "3"})
            EXPECT_EQ(sample(text, packets_series(type, "stored", thread)), kReports / 4) << thread << " " << type;
    // The notification counter has no thread label, so both threads add to it. Per thread 2000 / 3
    // = 666 remainder 2, so codes 0 and 1 expect 2·667 = 1334 and code 2 expects 1332.
    for (const char* code : {"0", "1", "2"})
        EXPECT_EQ(sample(text, std::string("calc_service_notifications_total{code=\"") + code + "\"}"),
                  2 * (kReports / 3 + (std::stoi(code) < kReports % 3 ? 1 : 0)))
            << code;
}

// The counters of the label sets known at start read 0 before their first
// report, so that a rate over them exists from the start; a module type
// carries its name beside its number, and one the metrics were not told of
// is named "unknown".
TEST(ServiceMetrics, KnownSeriesStartAtZeroAndModuleTypesCarryTheirNames) {
    // The first list pairs module type numbers with names. The second lists the sqlstates whose
    // retry counters are created at start.
    const KnownSeries known{{{6, "vibration_zt430_2"}, {103, "temperature"}}, {"08006", "57014"}};
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v", known);
    const std::string first = scrape_metrics(metrics);
    // All six outcomes read 0 on both threads for both named types before the first packet.
    for (const char* thread : {"main", "recalculation"})
        for (const char* outcome : {"stored", "rejected", "skipped_other_source", "skipped_no_channel",
                                    "skipped_implausible_time", "failed"}) {
            EXPECT_EQ(sample(first, packets_series("6", outcome, thread, "vibration_zt430_2")), 0) << first;
            EXPECT_EQ(sample(first, packets_series("103", outcome, thread, "temperature")), 0) << first;
        }
    for (const char* sqlstate : {"08006", "57014"})
        EXPECT_EQ(sample(first, std::string("calc_service_packet_retries_total{sqlstate=\"") + sqlstate + "\"}"), 0)
            << first;

    metrics.packet_finished(PacketThread::main_loop, PacketEnd{6, PacketOutcome::stored}, 0.1);
    // Type 42 was not among the known types, so it carries the name "unknown".
    metrics.packet_finished(PacketThread::main_loop, PacketEnd{42, PacketOutcome::rejected}, 0.1);
    // The retry counter of the reported sqlstate goes to 1, and only that one.
    metrics.packet_retried("57014");
    const std::string text = scrape_metrics(metrics);
    EXPECT_EQ(sample(text, packets_series("6", "stored", "main", "vibration_zt430_2")), 1) << text;
    EXPECT_EQ(sample(text, duration_count_series("6", "main", "vibration_zt430_2")), 1) << text;
    EXPECT_EQ(sample(text, packets_series("42", "rejected", "main", "unknown")), 1) << text;
    EXPECT_EQ(sample(text, "calc_service_packet_retries_total{sqlstate=\"57014\"}"), 1) << text;
}
