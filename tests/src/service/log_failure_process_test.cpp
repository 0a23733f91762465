// The service process whose log directory is full: it stores every packet,
// says so once on standard error, counts the lost texts in its metrics, and
// says so again once its log can be written. The directory is a tiny file
// system, mounted where only this test process and the service see it, so
// that the test also holds when it runs as root.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/metrics_scrape.h"
#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/tcp_ports.h"
#include "support/temp_files.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// A 64 KiB file system in a mount namespace of this process's own, filled up
// to its last byte by one file that `free` removes.
class FullFileSystem {
public:
    FullFileSystem() : dir_(make_temp_directory("calc_full_logs")) {
        mounted_ = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
        if (!mounted_) return;
        std::ofstream filler(dir_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 1000 && filler.write(block.data(), block.size()).flush(); ++i) {
        }
    }
    ~FullFileSystem() {
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
        std::filesystem::remove_all(dir_);
    }

    bool mounted() const { return mounted_; }
    const std::filesystem::path& dir() const { return dir_; }
    void free() { std::filesystem::remove(dir_ / "filler"); }

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
};

size_t lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(LogFailureProcess, AFullLogDirectorySpeaksOnceLosesNoPacketAndSpeaksWhenItCanWriteAgain) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting the full file system needs root";
    ServicePlant plant;
    for (int id = 1; id <= 5; ++id) plant.telemetry(id, 1 - id / 100.0);
    plant.db.exec("INSERT INTO vsk_calculation (id, ip, lag, settings) VALUES (1, '', 0, '{\"log\": true}')");
    FullFileSystem logs;
    ASSERT_TRUE(logs.mounted()) << "no private tmpfs: " << std::strerror(errno);

    const int port = free_tcp_port();
    ServiceProcess service({"-name", plant.db.name(), "-p", "-metrics", "127.0.0.1:" + std::to_string(port)}, {},
                           logs.dir());
    ASSERT_TRUE(service.printed("pause: 30\n", 300s)) << service.output() << service.errors();

    // Every packet stored, one line on standard error, every lost text counted.
    EXPECT_EQ(plant.text("SELECT string_agg(DISTINCT param_info_id::text, ',') FROM math_history"), "1,2,3,4,5");
    EXPECT_EQ(plant.count("SELECT last_calculated FROM vsk_calculation WHERE id=1"), 5);
    const std::string failing = service.errors();
    ASSERT_EQ(lines(failing), 1u) << failing;
    const std::string prefix = "log: cannot write the main log " + logs.dir().string() + "/";
    EXPECT_EQ(failing.rfind(prefix, 0), 0u) << failing;
    EXPECT_NE(failing.find(".log: No space left on device; the service runs on"), std::string::npos) << failing;
    const std::string log_file = failing.substr(prefix.size(), failing.find(": No space") - prefix.size());

    EXPECT_TRUE(std::regex_match(log_file, main_log_pattern(plant.db.name()))) << log_file;
    const double lost = sample(scrape_metrics(port), log_failures_series("main"));
    EXPECT_GE(lost, 5) << "a line per packet at least";
    EXPECT_EQ(service.file(log_file), "");

    // Space again: the next text is written, and standard error says so.
    logs.free();
    service.signal(SIGHUP);
    ASSERT_TRUE(wait_until(300s, [&] { return lines(service.errors()) == 2; })) << service.errors();
    const std::string scrape = scrape_metrics(port);
    EXPECT_EQ(service.errors().substr(failing.size()), "log: the main log " + logs.dir().string() + "/" + log_file +
                                                           " is written again (" +
                                                           std::to_string(static_cast<int>(lost)) + " texts lost)\n");
    EXPECT_EQ(sample(scrape, log_failures_series("main")), lost);
    EXPECT_EQ(sample(scrape, log_failures_series("error")), 0);
    EXPECT_EQ(service.file(log_file).rfind("SIGHUP: reload\n", 0), 0u) << service.file(log_file);

    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(300s), 0);
}
