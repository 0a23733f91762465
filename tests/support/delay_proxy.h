// The loopback proxy of the benchmarks (bench/delay_proxy.cpp) in front of
// the test server, started for a test: it passes every chunk on after a
// delay (none by default) and counts the round trips each connection waited
// for.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/process_guardian.h"
#include "support/temp_files.h"
#include "support/wait_until.h"

class DelayProxy {
public:
    explicit DelayProxy(std::chrono::microseconds delay = {}) : dir_(guarded_temp_directory("delay_proxy")) {
        const char* host = std::getenv("PGHOST");
        const char* port = std::getenv("PGPORT");
        if (host == nullptr || host[0] != '/') throw std::runtime_error("the test server has no socket directory");
        const std::string socket = std::string(host) + "/.s.PGSQL." + (port != nullptr ? port : "5432");
        const int out = open((dir_ / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) throw std::runtime_error("no output file in " + dir_.string());
        Launch launch;
        launch.arguments = {DELAY_PROXY_PROGRAM, "0", socket, std::to_string(delay.count()), waits_file().string()};
        launch.output = out;
        process_ = start_guarded(launch);
        close(out);
        using namespace std::chrono_literals;
        if (!wait_until(60s, [&] { return read_file(dir_ / "out.txt").rfind("ready ", 0) == 0; }))
            throw std::runtime_error("the delay proxy did not start");
        port_ = std::stoi(read_file(dir_ / "out.txt").substr(6));
    }
    ~DelayProxy() {
        kill(process_.pid(), SIGTERM);
        process_.wait_status();
        std::filesystem::remove_all(dir_);
    }
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int port() const { return port_; }
    // The connections accepted, those that have ended, and the round trips
    // the ended ones waited for.
    int accepted() const {
        std::istringstream lines(read_file(dir_ / "out.txt"));
        int connections = 0;
        for (std::string line; std::getline(lines, line);) connections += line == "connected" ? 1 : 0;
        return connections;
    }
    int ended() const { return count(0); }
    long waits() const { return count(1); }

private:
    std::filesystem::path waits_file() const { return dir_ / "waits.txt"; }
    // Lines of the waits file, or the sum of their first column.
    long count(int what) const {
        std::istringstream lines(read_file(waits_file()));
        long total = 0;
        for (std::string line; std::getline(lines, line);) total += what == 0 ? 1 : std::stol(line);
        return total;
    }

    std::filesystem::path dir_;
    GuardedProcess process_;
    int port_ = 0;
};
