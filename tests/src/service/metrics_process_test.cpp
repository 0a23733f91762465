// The service process with and without -metrics: scraped over HTTP while it
// runs and once it has caught up, with the series of its module types from
// the start; no port without the option; an address it cannot listen on
// ends the start with one line before anything else starts.
#include <signal.h>

#include <map>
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
    const std::map<std::string, std::string> names = {{"6", "vibration_zt430_2"}, {"8", "temperature"}};
    for (const auto& row : types) {
        const std::string type = row[0].c_str();
        SCOPED_TRACE(type);
        const std::string count = duration_count_series(type, "main", names.at(type));
        const std::string stored = packets_series(type, "stored", "main", names.at(type));
        EXPECT_EQ(sample(done, count), row[1].as<int>()) << done;
        EXPECT_EQ(sample(done, stored), row[2].as<int>()) << done;
        for (const std::string& series : {count, stored}) EXPECT_FALSE(sample(running, series) > sample(done, series));
    }
    EXPECT_EQ(sample(done, packets_series("6", "stored", "main", "vibration_zt430_2")), 2);
    EXPECT_EQ(sample(done, packets_series("8", "stored", "main", "temperature")), 2);
    EXPECT_EQ(sample(done, packets_series("6", "rejected", "main", "vibration_zt430_2")), 1);
    EXPECT_EQ(sample(done, packets_series("8", "rejected", "main", "temperature")), 0);
    // A type that sent nothing, and a retry that never came, read 0 from the start.
    EXPECT_EQ(sample(running, packets_series("101", "stored", "recalculation", "vibration_kw870_4")), 0) << running;
    EXPECT_EQ(sample(running, "calc_service_packet_retries_total{sqlstate=\"40001\"}"), 0) << running;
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

// A port taken, or an address not of this host, ends the start with 78 and
// one line before the service connects; an address without its port is a
// malformed option (64).
TEST(MetricsProcess, AnAddressItCannotUseEndsTheStart) {
    const HeldPort taken;
    const std::string held = "127.0.0.1:" + std::to_string(taken.port());
    const struct {
        std::string address;
        int status;
        std::string line;
    } cases[] = {
        {held, 78,
         "cannot start, fix the configuration: metrics: cannot listen on " + held +
             " (port taken or address not available)"},
        {"192.0.2.1:0", 78,
         "cannot start, fix the configuration: metrics: cannot listen on 192.0.2.1:0 (port taken or address not "
         "available)"},
        {"localhost", 64, "calc-service: -metrics localhost: not ADDRESS:PORT (a port from 0 to 65535)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ServicePlant plant;
        for (int id : {1, 2, 3}) plant.telemetry(id, 1 - id / 100.0);
        ServiceProcess service({"-name", plant.db.name(), "-metrics", c.address, "-stop", "3"});
        ASSERT_EQ(service.wait(300s), c.status) << service.output();
        EXPECT_EQ(metrics_lines(service.output() + service.errors()), std::vector<std::string>{c.line})
            << service.output() << service.errors();
        EXPECT_EQ(service.output().find("connect to database"), std::string::npos) << service.output();
        EXPECT_EQ(plant.count("SELECT count(*) FROM vsk_calculation"), 0);
    }
}
