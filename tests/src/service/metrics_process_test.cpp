// The service process with and without -metrics: scraped over HTTP while it
// runs and once it has caught up, no port without the option, and an
// address it cannot use costs one log line, not the service.
#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/metrics_scrape.h"
#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/tcp_ports.h"
#include "support/temp_files.h"

namespace {

using namespace std::chrono_literals;

// The lines of `output` that speak of the metrics.
std::vector<std::string> metrics_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find("metrics") != std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(MetricsProcess, ScrapedWhileItRunsAndOnceItHasCaughtUp) {
    TestDatabase db;
    db.exec(read_file(DEMO_PLANT_FILE));
    // Of the demo plant: telemetry of the vibration (type 6) and the
    // temperature module (type 8), a temperature measurement and the
    // vibration measurement; and a copy of that whose Y axis is half as
    // long, which its adapter rejects.
    db.exec("DELETE FROM param_info WHERE id NOT IN (1, 2, 101, 300)");
    db.exec("INSERT INTO param_info SELECT 301, source, type_mod, type_param, receipt_date, tu_error, param_settings, "
            "module_config, kind FROM param_info WHERE id = 300;"
            "INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings) "
            "SELECT 301, param_type_id, c_type, sub_channel, "
            "CASE sub_channel WHEN 'y' THEN substring(data FROM 1 FOR length(data) / 2) ELSE data END, settings "
            "FROM fu_raw WHERE param_info_id = 300");

    const std::string port = std::to_string(free_tcp_port());
    ServiceProcess service({"-name", db.name(), "-metrics", "127.0.0.1:" + port});
    ASSERT_TRUE(service.printed("metrics: serving http://127.0.0.1:" + port + "/metrics\n", 300s)) << service.output();
    const std::string running = scrape_metrics(std::stoi(port));
    EXPECT_EQ(sample(running, "calc_service_info{instance_id=\"1\",version=\"130b\"}"), 1) << running;
    ASSERT_TRUE(service.printed("pause: 30\n", 300s)) << service.output();
    const std::string done = scrape_metrics(std::stoi(port));

    // Every packet of each module type observed once; those with results
    // in MATH_HISTORY counted as stored.
    const pqxx::result types =
        db.exec("SELECT p.type_mod, count(*), count(DISTINCT m.param_info_id) FROM param_info p "
                "LEFT JOIN math_history m ON m.param_info_id = p.id GROUP BY p.type_mod ORDER BY p.type_mod");
    ASSERT_EQ(types.size(), 2u);
    for (const auto& row : types) {
        const std::string type = row[0].c_str();
        SCOPED_TRACE(type);
        EXPECT_EQ(sample(done, duration_count_series(type)), row[1].as<int>()) << done;
        EXPECT_EQ(sample(done, packets_series(type, "stored")), row[2].as<int>()) << done;
        for (const std::string& series : {duration_count_series(type), packets_series(type, "stored")})
            EXPECT_FALSE(sample(running, series) > sample(done, series)) << series;
    }
    EXPECT_EQ(sample(done, packets_series("6", "stored")), 2);
    EXPECT_EQ(sample(done, packets_series("8", "stored")), 2);
    EXPECT_EQ(sample(done, packets_series("6", "rejected")), 1);
    EXPECT_EQ(sample(done, packets_series("8", "rejected")), 0);
    EXPECT_EQ(sample(done, "calc_service_last_finished_packet_id"), 301);
    EXPECT_EQ(sample(done, "calc_service_lag_packets"), 0);
    EXPECT_EQ(sample(done, "calc_service_statement_errors_total"), 0);

    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(300s), 0);
}

TEST(MetricsProcess, ListensOnlyWhereTheOptionSays) {
    ServicePlant plant;
    plant.telemetry(1, 0.1);
    const int port = free_tcp_port();
    const struct {
        std::vector<std::string> words;
        std::vector<int> ports;
    } cases[] = {
        {{"-name", plant.db.name()}, {}},
        {{"-name", plant.db.name(), "-metrics", "127.0.0.1:" + std::to_string(port)}, {port}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.size());
        ServiceProcess service(c.words);
        ASSERT_TRUE(service.printed("pause: 30\n", 300s)) << service.output();
        EXPECT_EQ(listening_tcp_ports(service.pid()), c.ports);
        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(300s), 0);
    }
}

TEST(MetricsProcess, AnAddressItCannotUseCostsOneLogLineNotTheService) {
    const HeldPort taken;
    const std::string held = "127.0.0.1:" + std::to_string(taken.port());
    const struct {
        std::string address;
        std::string line;
    } cases[] = {
        {held, "metrics: cannot listen on " + held + " (port taken or address not available), running without metrics"},
        {"9100", "metrics: '9100' is not ADDRESS:PORT, running without metrics"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ServicePlant plant;
        for (int id : {1, 2, 3}) plant.telemetry(id, 1 - id / 100.0);
        ServiceProcess service({"-name", plant.db.name(), "-metrics", c.address, "-stop", "3"});
        ASSERT_EQ(service.wait(300s), 0) << service.output();
        EXPECT_EQ(metrics_lines(service.output()), std::vector<std::string>{c.line}) << service.output();
        EXPECT_EQ(plant.text("SELECT string_agg(DISTINCT param_info_id::text, ',') FROM math_history"), "1,2");
    }
}
