// Runs the service executable (built beside the test program's directory)
// in a working directory of its own (or the one given), with its standard
// output and standard error in files and the environment variables given
// (NAME=value) added to the test's.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_files.h"
#include "support/wait_until.h"

// The names of the main log and the error log of instance 1 on `database`.
inline std::regex main_log_pattern(const std::string& database) {
    return std::regex(database + R"(_c1_\d{4}(-\d{1,2}){5}\.log)");
}
inline std::regex error_log_pattern(const std::string& database) {
    return std::regex(database + R"(_c1_\d{4}(-\d{1,2}){5}_error\.log)");
}

class ServiceProcess {
public:
    explicit ServiceProcess(std::vector<std::string> arguments, std::vector<std::string> environment = {},
                            std::filesystem::path working_directory = {})
        : dir_(make_temp_directory("calc_service")),
          work_(working_directory.empty() ? dir_ : std::move(working_directory)) {
        const std::string executable =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "calc-service").string();
        arguments.insert(arguments.begin(), executable);
        std::fflush(stdout);  // the child must not repeat what the tests buffered
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(work_.c_str()) != 0) _exit(127);
            const std::string out = (dir_ / "stdout.txt").string();
            const std::string err = (dir_ / "stderr.txt").string();
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
            for (std::string& variable : environment)
                if (putenv(variable.data()) != 0) _exit(127);
            std::vector<char*> argv;
            for (std::string& word : arguments) argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ServiceProcess() {
        if (!status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }

    // Exit status once the process has ended, or nothing after `limit` (a
    // limit of 0 looks once).
    std::optional<int> wait(std::chrono::milliseconds limit) {
        const auto ended = [this] {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            return status_.has_value();
        };
        if (!status_ && !ended()) wait_until(limit, ended);
        if (!status_) return std::nullopt;
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
    }

    // Waits until standard output holds `text`.
    bool printed(const std::string& text, std::chrono::milliseconds limit) {
        return wait_until(limit, [&] { return output().find(text) != std::string::npos; });
    }

    void signal(int number) { kill(pid_, number); }
    pid_t pid() const { return pid_; }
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
    pid_t pid_ = -1;
    std::optional<int> status_;
};
