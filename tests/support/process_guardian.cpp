#include "support/process_guardian.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "support/guardian_messages.h"

extern char** environ;

namespace {

namespace messages = guardian_messages;

// The test's end of the socket to its guardian, which only this process
// holds (close on exec): the guardian learns of the test's end when the
// kernel closes it.
class Guardian {
public:
    Guardian() : owner_(getpid()) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            throw std::runtime_error("no socket for the test guardian");
        const pid_t pid = fork();
        if (pid == 0) {
            // Descriptor 3 without close on exec (dup2 clears it).
            if (ends[1] == 3)
                fcntl(3, F_SETFD, 0);
            else
                dup2(ends[1], 3);
            execl(TEST_GUARDIAN_PROGRAM, "test_guardian", "3", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        socket_ = ends[0];
        std::vector<std::string> fields;
        std::vector<int> descriptors;
        if (pid < 0 || !messages::receive(socket_, fields, descriptors) || fields != std::vector<std::string>{"ready"})
            throw std::runtime_error("the test guardian " TEST_GUARDIAN_PROGRAM " did not start");
    }

    // A test program that returns says so: what the guardian still finds
    // under it then is ended without a word.
    ~Guardian() {
        if (getpid() == owner_) messages::send(socket_, {"end"});
        close(socket_);
    }

    // The guardian's answer (its fields after the first) to a request,
    // which must be `expected`; std::runtime_error otherwise.
    std::vector<std::string> ask(const std::vector<std::string>& request, const std::vector<int>& descriptors,
                                 const std::string& expected) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> fields;
        std::vector<int> received;
        if (!messages::send(socket_, request, descriptors) || !messages::receive(socket_, fields, received))
            throw std::runtime_error("the test guardian has ended");
        if (fields.empty() || fields[0] != expected)
            throw std::runtime_error("the test guardian refused " + request.at(0) + ": " +
                                     (fields.size() > 1 ? fields[1] : std::string("?")));
        return {fields.begin() + 1, fields.end()};
    }

private:
    pid_t owner_;
    int socket_ = -1;
    std::mutex mutex_;
};

Guardian& guardian() {
    static Guardian instance;
    return instance;
}

// The test's environment with `additions` (NAME=value) set.
std::vector<std::string> environment_with(const std::vector<std::string>& additions) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
    for (const std::string& addition : additions) {
        const std::string name = addition.substr(0, addition.find('=') + 1);
        std::erase_if(variables, [&](const std::string& variable) { return variable.rfind(name, 0) == 0; });
        variables.push_back(addition);
    }
    return variables;
}

// `descriptor`, or /dev/null when the test has none open there (a closed
// standard input).
int open_or_null(int descriptor) {
    static const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    return fcntl(descriptor, F_GETFD) < 0 ? null : descriptor;
}

}  // namespace

GuardedProcess::~GuardedProcess() {
    if (status_pipe_ >= 0) close(status_pipe_);
}

GuardedProcess::GuardedProcess(GuardedProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      status_pipe_(std::exchange(other.status_pipe_, -1)),
      status_(std::exchange(other.status_, std::nullopt)) {}

GuardedProcess& GuardedProcess::operator=(GuardedProcess&& other) noexcept {
    if (this != &other) {
        if (status_pipe_ >= 0) close(status_pipe_);
        pid_ = std::exchange(other.pid_, 0);
        status_pipe_ = std::exchange(other.status_pipe_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

std::optional<int> GuardedProcess::wait_status(std::chrono::milliseconds limit) {
    if (status_ || status_pipe_ < 0) return status_;
    pollfd event{status_pipe_, POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        const int ready = poll(&event, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready > 0) break;
        if (ready == 0) return std::nullopt;
        if (errno != EINTR) throw std::runtime_error("cannot wait for process " + std::to_string(pid_));
    }
    int status = 0;
    if (read(status_pipe_, &status, sizeof status) != sizeof status)
        throw std::runtime_error("the test guardian ended before process " + std::to_string(pid_));
    status_ = status;
    close(std::exchange(status_pipe_, -1));
    return status_;
}

int GuardedProcess::wait_status() {
    for (;;)
        if (const auto status = wait_status(std::chrono::hours(1))) return *status;
}

GuardedProcess start_guarded(const Launch& launch) {
    int status_pipe[2];
    if (pipe2(status_pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for a guarded process");
    const char* own_group = launch.own_group ? "1" : "0";
    const std::string directory =
        launch.directory.empty() ? std::filesystem::current_path().string() : launch.directory.string();
    std::vector<std::string> request{"start", own_group, directory, std::to_string(launch.arguments.size())};
    request.insert(request.end(), launch.arguments.begin(), launch.arguments.end());
    const std::vector<std::string> environment = environment_with(launch.environment);
    request.insert(request.end(), environment.begin(), environment.end());
    // Where the test sees its files: a test may mount a file system in a
    // namespace of its own for the processes it starts.
    const int mounts = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    std::vector<std::string> answer;
    try {
        answer = guardian().ask(request,
                                {open_or_null(STDIN_FILENO), open_or_null(launch.output), open_or_null(launch.errors),
                                 status_pipe[1], mounts},
                                "started");
    } catch (...) {
        close(status_pipe[0]);
        close(status_pipe[1]);
        close(mounts);
        throw;
    }
    close(status_pipe[1]);
    close(mounts);
    return GuardedProcess(static_cast<pid_t>(std::stol(answer.at(0))), status_pipe[0]);
}

int guarded_system(const std::string& command) {
    Launch shell;
    shell.arguments = {"/bin/sh", "-c", command};
    return start_guarded(shell).wait_status();
}

std::filesystem::path guarded_temp_directory(const std::string& prefix) {
    const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    return guardian().ask({"directory", pattern}, {}, "made").at(0);
}
