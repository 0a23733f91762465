// The guardian of one test process: it starts every process the test asks
// for, keeps all of them and whatever they start as its descendants, and
// when the test process ends, however it ends, ends them all and removes
// the directories it made for the test.
//
//   test_guardian FD
//
// FD is its end of a SOCK_SEQPACKET socket whose other end only the test
// process holds (support/guardian_messages.h says what passes on it). The
// end of that stream is the end of the test: the kernel closes the test's
// end whether the test returns, crashes or is killed.
//
// Why a process of its own, and not the parent-death signal: pg_ctl
// detaches the server it starts (setsid), the signal is not inherited
// across fork and is cleared by runuser's change of user, and pg_autoctl
// starts servers and services of its own. As a child subreaper the
// guardian inherits every process under it whose parent ends, so a
// detached server stays in its tree, and the whole tree can be ended by
// walking it. It leaves the test's session and ignores the signals a
// terminal or a time limit sends, so that it outlives the test to do so.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/guardian_messages.h"

extern char** environ;

namespace {

namespace messages = guardian_messages;

constexpr int kRemovers = 8;

// The processes under `root` that have not ended: its children, theirs,
// and so on.
std::vector<pid_t> descendants(pid_t root) {
    std::multimap<pid_t, pid_t> by_parent;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // After the name in parentheses: the state, then the parent.
        const auto name_end = line.rfind(')');
        if (name_end == std::string::npos || name_end + 4 >= line.size() || line[name_end + 2] == 'Z') continue;
        by_parent.emplace(std::atoi(line.c_str() + name_end + 4), std::stoi(name));
    }
    std::vector<pid_t> found;
    std::vector<pid_t> parents{root};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [begin, end] = by_parent.equal_range(parent);
        for (auto child = begin; child != end; ++child) {
            found.push_back(child->second);
            parents.push_back(child->second);
        }
    }
    return found;
}

std::string command_name(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The shared-memory segments of the PostgreSQL servers whose data
// directories lie under `directory`: a server killed at once leaves its
// segment behind, its id the last word of postmaster.pid's seventh line.
std::vector<int> server_segments(const std::filesystem::path& directory) {
    std::vector<int> segments;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry.depth() > 2) entry.disable_recursion_pending();
        if (entry->path().filename() != "postmaster.pid") continue;
        std::ifstream pid_file(entry->path());
        std::string line;
        for (int number = 1; number <= 7 && std::getline(pid_file, line); ++number)
            if (number == 7) {
                const auto last = line.find_last_of(' ');
                const int id = std::atoi(line.c_str() + (last == std::string::npos ? 0 : last + 1));
                if (id > 0) segments.push_back(id);
            }
    }
    return segments;
}

// Whether the mount namespace `namespace_file` is the guardian's own.
bool same_mounts(int namespace_file) {
    struct stat theirs {};
    struct stat ours {};
    return fstat(namespace_file, &theirs) == 0 && stat("/proc/self/ns/mnt", &ours) == 0 &&
           theirs.st_ino == ours.st_ino && theirs.st_dev == ours.st_dev;
}

class Guardian {
public:
    explicit Guardian(int control) : control_(control) {
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        sigprocmask(SIG_BLOCK, &child, nullptr);
        children_ = signalfd(-1, &child, SFD_CLOEXEC | SFD_NONBLOCK);
    }

    // Serves the test until it ends; then ends everything under the
    // guardian. The exit status of the program.
    int serve() {
        if (children_ < 0 || !messages::send(control_, {"ready"})) return 1;
        bool normal_end = false;
        for (;;) {
            pollfd events[] = {{control_, POLLIN, 0}, {children_, POLLIN, 0}};
            if (poll(events, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (events[1].revents != 0) reap();
            if (events[0].revents == 0) continue;
            std::vector<std::string> fields;
            std::vector<int> descriptors;
            if (!messages::receive(control_, fields, descriptors)) break;
            if (!fields.empty() && fields[0] == "end") {
                normal_end = true;
                break;
            }
            // Whatever comes, the guardian stays to end what it started.
            try {
                messages::send(control_, answer(fields, descriptors));
            } catch (const std::exception& e) {
                messages::send(control_, {"failed", e.what()});
            }
            for (const int descriptor : descriptors) close(descriptor);
        }
        end_everything(normal_end);
        return 0;
    }

private:
    std::vector<std::string> answer(const std::vector<std::string>& fields, std::vector<int>& descriptors) {
        if (fields.size() == 2 && fields[0] == "directory") {
            std::string pattern = fields[1];
            if (mkdtemp(pattern.data()) == nullptr) return {"failed", "no directory " + fields[1]};
            directories_.push_back(pattern);
            return {"made", pattern};
        }
        if (fields.size() >= 5 && fields[0] == "start" && descriptors.size() == messages::kMostDescriptors) {
            const std::size_t count = std::stoul(fields[3]);
            if (count == 0 || 4 + count > fields.size()) return {"failed", "no command"};
            const pid_t pid = start(fields[1] == "1", fields[2], {fields.begin() + 4, fields.begin() + 4 + count},
                                    {fields.begin() + 4 + count, fields.end()}, descriptors);
            if (pid < 0) return {"failed", "cannot fork"};
            // Kept for the process's end; the others were the child's.
            statuses_[pid] = descriptors[3];
            descriptors.erase(descriptors.begin() + 3);
            return {"started", std::to_string(pid)};
        }
        return {"failed", "not understood"};
    }

    static pid_t start(bool own_group, const std::string& directory, std::vector<std::string> arguments,
                       std::vector<std::string> environment, const std::vector<int>& descriptors) {
        std::vector<char*> argv;
        for (std::string& word : arguments) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            // As the test would have started it: default signal handling,
            // nothing blocked, its standard streams, no other descriptor.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
            if (own_group) setpgid(0, 0);
            if (!same_mounts(descriptors[4]) && setns(descriptors[4], CLONE_NEWNS) != 0) _exit(127);
            for (int stream = 0; stream < 3; ++stream)
                if (dup2(descriptors[stream], stream) < 0) _exit(127);
            close_range(3, ~0U, 0);
            if (chdir(directory.c_str()) != 0) _exit(127);
            environ = envp.data();
            execvp(argv[0], argv.data());
            _exit(127);
        }
        // Either this or the child's own call comes first: the test may
        // signal the group as soon as it has the answer.
        if (pid > 0 && own_group) setpgid(pid, pid);
        return pid;
    }

    // Reaps every child that has ended, orphans that came to the guardian
    // too, and tells the test the status of those it started.
    void reap() {
        signalfd_siginfo info;
        while (read(children_, &info, sizeof info) == sizeof info) {
        }
        int status = 0;
        for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;) {
            const auto started = statuses_.find(pid);
            if (started == statuses_.end()) continue;
            if (write(started->second, &status, sizeof status) != sizeof status) {
                // The test no longer waits for it.
            }
            close(started->second);
            statuses_.erase(started);
        }
    }

    // Kills every process under the guardian until none is left, then
    // removes the test's directories and the servers' shared memory.
    void end_everything(bool normal_end) {
        std::vector<std::string> ended;
        for (;;) {
            for (const pid_t pid : descendants(getpid())) {
                const std::string name = command_name(pid);
                if (kill(pid, SIGKILL) == 0) ended.push_back(std::to_string(pid) + " " + name);
            }
            // Killed orphans come to the guardian; once it has no child,
            // nothing is left under it.
            if (waitpid(-1, nullptr, 0) < 0 && errno == ECHILD) break;
        }
        std::size_t removed = 0;
        for (const std::string& directory : directories_) {
            for (const int segment : server_segments(directory)) {
                // Unless the id has passed to a segment that is in use.
                shmid_ds state{};
                if (shmctl(segment, IPC_STAT, &state) == 0 && state.shm_nattch == 0) shmctl(segment, IPC_RMID, nullptr);
            }
            if (std::filesystem::exists(directory)) ++removed;
        }
        remove_directories();
        // A test that returns has ended what it started; what its servers
        // were still finishing is no news.
        if (normal_end || (ended.empty() && removed == 0)) return;
        std::string report = "test guardian: the test process ended without ending what it started; ended";
        for (const std::string& process : ended) report += " [" + process + "]";
        report += ended.empty() ? " no process" : "";
        report += ", removed " + std::to_string(removed) + " of its directories\n";
        std::fputs(report.c_str(), stderr);
    }

    // Removed side by side, a folder of each at a time: a data directory
    // of thousands of files just written takes seconds to remove on a
    // busy machine, much of it spent waiting for the file system.
    void remove_directories() const {
        std::vector<std::filesystem::path> parts;
        for (const std::string& directory : directories_) {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
                std::error_code inner;
                if (entry.is_directory(inner))
                    for (const auto& part : std::filesystem::directory_iterator(entry.path(), inner))
                        parts.push_back(part.path());
            }
        }
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> removers;
        for (int remover = 0; remover < kRemovers; ++remover)
            removers.emplace_back([&] {
                std::error_code error;
                for (std::size_t part; (part = next++) < parts.size();) std::filesystem::remove_all(parts[part], error);
            });
        for (std::thread& remover : removers) remover.join();
        for (const std::string& directory : directories_) {
            std::error_code error;
            std::filesystem::remove_all(directory, error);
        }
    }

    int control_;
    int children_ = -1;
    std::map<pid_t, int> statuses_;
    std::vector<std::string> directories_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: test_guardian FD (started by the tests' support library)\n", stderr);
        return 2;
    }
    const int control = std::atoi(argv[1]);
    fcntl(control, F_SETFD, FD_CLOEXEC);
    // Out of reach of the terminal's and the time limit's signals, which
    // end the test; the guardian ends when the test has ended.
    setsid();
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2}) signal(number, SIG_IGN);
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("test_guardian: PR_SET_CHILD_SUBREAPER");
        return 1;
    }
    return Guardian(control).serve();
}
