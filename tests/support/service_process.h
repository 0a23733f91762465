// Runs the service executable (built beside the test program's directory,
// or the one given) under the test's guardian, in a working directory of
// its own (or the one given), with its standard output and standard error
// in files and the environment variables given (NAME=value) added to the
// test's.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/process_guardian.h"
#include "support/temp_files.h"
#include "support/wait_until.h"

// The names of the main log and the error log of instance 1 on `database`.
inline std::regex main_log_pattern(const std::string& database) {
    return std::regex(database + R"(_c1_\d{4}(-\d{1,2}){5}\.log)");
}
inline std::regex error_log_pattern(const std::string& database) {
    return std::regex(database + R"(_c1_\d{4}(-\d{1,2}){5}_error\.log)");
}

// The service executable the tests built.
inline std::filesystem::path built_service() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "calc-service";
}

class ServiceProcess {
public:
    explicit ServiceProcess(std::vector<std::string> arguments, std::vector<std::string> environment = {},
                            std::filesystem::path working_directory = {},
                            const std::filesystem::path& executable = built_service())
        : dir_(guarded_temp_directory("calc_service")),
          work_(working_directory.empty() ? dir_ : std::move(working_directory)) {
        arguments.insert(arguments.begin(), executable.string());
        const int out = open((dir_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        Launch launch;
        launch.arguments = std::move(arguments);
        launch.environment = std::move(environment);
        launch.directory = work_;
        launch.output = out;
        launch.errors = err;
        if (out >= 0 && err >= 0) process_ = start_guarded(launch);
        if (out >= 0) close(out);
        if (err >= 0) close(err);
        if (process_.pid() == 0) throw std::runtime_error("no output files in " + dir_.string());
    }
    ~ServiceProcess() {
        if (!process_.wait_status(std::chrono::milliseconds(0))) {
            kill(process_.pid(), SIGKILL);
            process_.wait_status();
        }
        std::filesystem::remove_all(dir_);
    }

    // Exit status once the process has ended, or nothing after `limit` (a
    // limit of 0 looks once).
    std::optional<int> wait(std::chrono::milliseconds limit) {
        const std::optional<int> status = process_.wait_status(limit);
        if (!status) return std::nullopt;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }

    // Waits until standard output holds `text`.
    bool printed(const std::string& text, std::chrono::milliseconds limit) {
        return wait_until(limit, [&] { return output().find(text) != std::string::npos; });
    }

    void signal(int number) { kill(process_.pid(), number); }
    pid_t pid() const { return process_.pid(); }
    std::string output() const { return read_file(dir_ / "stdout.txt"); }
    std::string errors() const { return read_file(dir_ / "stderr.txt"); }
    // Names of the files the service left in its working directory.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work_))
            if (work_ != dir_ || (entry.path().filename() != "stdout.txt" && entry.path().filename() != "stderr.txt"))
                names.push_back(entry.path().filename().string());
        return names;
    }
    std::string file(const std::string& name) const { return read_file(work_ / name); }
    // The text of the files in the working directory whose names match `pattern`.
    std::string filesMatching(const std::regex& pattern) const {
        std::string text;
        for (const std::string& name : files())
            if (std::regex_match(name, pattern)) text += file(name);
        return text;
    }

private:
    std::filesystem::path dir_;   // standard output and error
    std::filesystem::path work_;  // the working directory
    GuardedProcess process_;
};
