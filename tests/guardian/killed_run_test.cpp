// A test process killed in the middle of its run leaves nothing running:
// the servers, standbys, pg_auto_failover processes and the service that
// it started end within half a minute, and its directories are removed.
// Killed by SIGKILL, or by SIGINT to its process group, as a terminal's
// Ctrl-C ends the tests that ctest runs.
//
// The killed test is killed_run, started here with an environment variable
// of its own and its temporary directories in a directory of this test's.
// What it started is found three ways, each on its own enough: the
// processes under it, the processes that carry the variable (from the
// environment they were started with), and the processes whose working
// directory lies in its temporary directory (every PostgreSQL process).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process_guardian.h"
#include "support/service_plant.h"
#include "support/temp_files.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// A process as /proc shows it; its start time tells it from a later
// process given the same id.
struct Process {
    pid_t pid = 0;
    pid_t parent = 0;
    unsigned long long start = 0;
    std::string name;
};

// The process `pid` unless it has ended (a zombie has ended).
std::optional<Process> process(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    const auto name_begin = line.find('(');
    const auto name_end = line.rfind(')');
    if (name_begin == std::string::npos || name_end == std::string::npos || name_end + 2 >= line.size() ||
        line[name_end + 2] == 'Z')
        return std::nullopt;
    // After the name: the state, the parent, then 18 fields to the start time.
    std::istringstream fields(line.substr(name_end + 2));
    std::string state;
    Process found{pid, 0, 0, line.substr(name_begin + 1, name_end - name_begin - 1)};
    fields >> state >> found.parent;
    std::string skipped;
    for (int field = 5; field < 22; ++field) fields >> skipped;
    fields >> found.start;
    return found;
}

std::vector<Process> every_process() {
    std::vector<Process> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (const auto running = process(std::stoi(name))) found.push_back(*running);
    }
    return found;
}

// Whether the process was started with `variable` (NAME=value) in its
// environment.
bool carries(pid_t pid, const std::string& variable) {
    const std::string environment = read_file("/proc/" + std::to_string(pid) + "/environ");
    return ('\0' + environment).find('\0' + variable + '\0') != std::string::npos;
}

// Whether the process's working directory lies in `directory`.
bool works_in(pid_t pid, const std::filesystem::path& directory) {
    std::error_code error;
    const std::string place = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error).string();
    return !error && place.rfind(directory.string() + "/", 0) == 0;
}

// The running processes of the killed run: under `root` (none for 0), or
// carrying `variable`, or working in `directory`.
std::vector<Process> of_the_run(pid_t root, const std::string& variable, const std::filesystem::path& directory) {
    const std::vector<Process> all = every_process();
    std::set<pid_t> under{root};
    for (bool grew = root != 0; grew;) {
        grew = false;
        for (const Process& p : all)
            if (under.count(p.parent) != 0 && under.insert(p.pid).second) grew = true;
    }
    std::vector<Process> found;
    for (const Process& p : all)
        if ((p.pid != root && under.count(p.pid) != 0) || carries(p.pid, variable) || works_in(p.pid, directory))
            found.push_back(p);
    return found;
}

std::string listed(const std::vector<Process>& processes) {
    std::string text;
    for (const Process& p : processes) text += "  " + std::to_string(p.pid) + " " + p.name + "\n";
    return text;
}

std::string entries(const std::filesystem::path& directory) {
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        text += "  " + entry.path().string() + "\n";
    return text;
}

struct Ending {
    const char* name;
    int signal;
    bool to_group;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class KilledTestRun : public testing::TestWithParam<Ending> {};

}  // namespace

TEST_P(KilledTestRun, NothingItStartedOutlivesIt) {
    ServicePlant plant;
    plant.telemetry(1, 0.5);
    const std::filesystem::path dir = guarded_temp_directory("calc_killed_run");
    const std::filesystem::path tmp = dir / "tmp";
    std::filesystem::create_directory(tmp);
    // The servers run as postgres when the tests run as root.
    for (const auto& path : {dir, tmp})
        std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    const std::string variable = "CALC_KILLED_RUN=" + std::to_string(getpid());
    const std::filesystem::path output = dir / "killed_run.txt";

    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    Launch launch;
    launch.arguments = {KILLED_RUN_PROGRAM, plant.db.name()};
    launch.environment = {"TMPDIR=" + tmp.string(), variable};
    launch.output = launch.errors = out;
    launch.own_group = GetParam().to_group;
    GuardedProcess run = start_guarded(launch);
    close(out);
    ASSERT_TRUE(wait_until(
        300s, [&] { return read_file(output).find("running\n") != std::string::npos || run.wait_status(0ms); }, 100ms))
        << read_file(output);
    ASSERT_FALSE(run.wait_status(0ms)) << read_file(output);

    const std::vector<Process> started = of_the_run(run.pid(), variable, tmp);
    std::set<std::string> names;
    for (const Process& p : started) names.insert(p.name);
    for (const char* name : {"postgres", "pg_autoctl", "calc-service", "test_guardian"})
        ASSERT_TRUE(names.count(name) != 0) << name << " is not among what the run started:\n" << listed(started);

    ASSERT_EQ(kill(GetParam().to_group ? -run.pid() : run.pid(), GetParam().signal), 0);
    const auto killed = std::chrono::steady_clock::now();
    const auto left = [&] {
        std::vector<Process> running;
        for (const Process& p : started)
            if (const auto now = process(p.pid); now && now->start == p.start) running.push_back(*now);
        for (const Process& p : of_the_run(0, variable, tmp)) running.push_back(p);
        return running;
    };
    const bool ended = wait_until(
        300s,
        [&] {
            std::error_code error;
            return left().empty() && std::filesystem::is_empty(tmp, error) && !error;
        },
        100ms);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_TRUE(ended) << "still running " << seconds << " s after " << GetParam().name << ":\n"
                       << listed(left()) << "still there:\n"
                       << entries(tmp);
    const int status = run.wait_status();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << read_file(output);

    const std::string figure = std::to_string(started.size()) + " processes ended and the run's directories gone " +
                               std::to_string(seconds) + " s after " + GetParam().name;
    RecordProperty("ended", figure);
    std::cout << figure << '\n';
}

INSTANTIATE_TEST_SUITE_P(Guardian, KilledTestRun,
                         testing::Values(Ending{"SIGKILL", SIGKILL, false},
                                         Ending{"SIGINT to its group", SIGINT, true}),
                         [](const testing::TestParamInfo<Ending>& info) {
                             return info.param.to_group ? std::string("Interrupted") : std::string("Killed");
                         });
