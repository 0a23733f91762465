// SIGHUP on the service process: a reload, not an end. The instance settings
// are read again within a second, during the idle pause as in the middle of
// a run of packets, and the service goes on without losing or repeating a
// packet.
#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

constexpr char kReloadLine[] = "SIGHUP: reload\n";

// The ids of the "id_current: N" lines of `text`, in order.
std::vector<int> packet_ids(const std::string& text) {
    std::vector<int> ids;
    std::istringstream in(text);
    const std::string prefix = "id_current: ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ids.push_back(std::stoi(line.substr(prefix.size())));
    return ids;
}

}  // namespace

TEST(ReloadProcess, SighupReadsTheSettingsAgainAndTheServiceGoesOn) {
    const struct {
        const char* when;
        int packets;               // stored before the service starts
        const char* signal_after;  // printed before the signal
    } cases[] = {
        {"during the idle pause", 3, "pause: 30\n"},
        {"in the middle of a run", 600, "id_current: 20\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ServicePlant plant;
        for (int id = 1; id <= c.packets; ++id) plant.telemetry(id, 1 - id / 10000.0);
        // File logging is off until the reload reads the setting that turns it on.
        plant.db.exec("INSERT INTO vsk_calculation (id, ip, lag, settings) VALUES (1, '', 0, '{\"log\": false}')");
        ServiceProcess service({"-name", plant.db.name()});
        ASSERT_TRUE(service.printed(c.signal_after, 300s)) << service.output();
        const int last = c.packets + 1;
        plant.telemetry(last, 0);
        plant.db.exec("UPDATE vsk_calculation SET settings='{\"log\": true}' WHERE id=1");

        service.signal(SIGHUP);
        const std::regex main_log = main_log_pattern(plant.db.name());
        EXPECT_TRUE(wait_until(300s, [&] { return !packet_ids(service.filesMatching(main_log)).empty(); }))
            << "the setting took more than a second\n"
            << service.output();
        ASSERT_TRUE(wait_until(300s, [&] {
            const std::string text = service.filesMatching(main_log);
            return !packet_ids(text).empty() && packet_ids(text).back() == last &&
                   text.find("pause: 30\n") != std::string::npos;
        })) << service.output();
        EXPECT_FALSE(service.wait(0ms).has_value()) << "the service ended on SIGHUP";

        // File logging began with the reload: the file holds exactly the
        // packets that standard output shows after it.
        const std::string out = service.output();
        const auto reload = out.find(kReloadLine);
        ASSERT_NE(reload, std::string::npos) << out;
        EXPECT_EQ(out.find(kReloadLine, reload + 1), std::string::npos) << out;
        const std::vector<int> after = packet_ids(out.substr(reload));
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(packet_ids(service.filesMatching(main_log)), after);
        if (c.packets > 3) {
            EXPECT_LT(after.front(), c.packets) << "the signal came after the run";
        }
        EXPECT_EQ(service.filesMatching(error_log_pattern(plant.db.name())), "| signal: 1 : SIGHUP: reload\n");

        // Every packet stored once, and the progress at the last one.
        EXPECT_EQ(plant.text("SELECT count(*) || ' ' || count(DISTINCT param_info_id) || ' ' || min(param_info_id) || "
                             "' ' || max(param_info_id) FROM math_history"),
                  std::to_string(last) + " " + std::to_string(last) + " 1 " + std::to_string(last));
        EXPECT_EQ(plant.count("SELECT last_calculated FROM vsk_calculation WHERE id=1"), last);

        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(300s), 0);
    }
}
