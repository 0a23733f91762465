// Processes and directories of a test that end with the test process,
// however it ends (returning, a crash, SIGKILL, SIGINT, a time limit).
//
// The first of them brings up the test's guardian (test_guardian, a child
// of the test), which starts every process on the test's behalf and keeps
// them, and whatever they start, as its descendants, also a server that
// pg_ctl detaches. When the test process has ended, the guardian kills all
// of them and removes the directories it made for the test.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A process started under the guardian. The test may signal it (and its
// group) as its own child; its end is learnt from the guardian.
class GuardedProcess {
public:
    GuardedProcess() = default;
    GuardedProcess(pid_t pid, int status_pipe) : pid_(pid), status_pipe_(status_pipe) {}
    // Neither waits for the process nor ends it.
    ~GuardedProcess();
    GuardedProcess(GuardedProcess&& other) noexcept;
    GuardedProcess& operator=(GuardedProcess&& other) noexcept;
    GuardedProcess(const GuardedProcess&) = delete;
    GuardedProcess& operator=(const GuardedProcess&) = delete;

    // 0 when none was started.
    pid_t pid() const { return pid_; }
    // Its wait status (as waitpid gives it) once it has ended within
    // `limit`; nothing while it runs (a limit of 0 looks once).
    std::optional<int> wait_status(std::chrono::milliseconds limit);
    // Its wait status, waiting as long as it runs.
    int wait_status();

private:
    pid_t pid_ = 0;
    int status_pipe_ = -1;
    std::optional<int> status_;
};

// What a process is started with.
struct Launch {
    // The program (looked up in PATH) and its arguments.
    std::vector<std::string> arguments;
    // NAME=value, set in addition to the test's environment of the moment.
    std::vector<std::string> environment;
    // The working directory; the test's when empty.
    std::filesystem::path directory;
    // Its standard output and error (file descriptors of the test's).
    int output = STDOUT_FILENO;
    int errors = STDERR_FILENO;
    // A process group of its own, whose id is the process's.
    bool own_group = false;
};

GuardedProcess start_guarded(const Launch& launch);

// As std::system: `command` run by /bin/sh; its wait status.
int guarded_system(const std::string& command);

// A new empty directory under the system's temporary directory, named
// PREFIX_XXXXXX, which the guardian removes at the latest when the test
// process has ended.
std::filesystem::path guarded_temp_directory(const std::string& prefix);
