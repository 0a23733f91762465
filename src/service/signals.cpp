#include "service/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {

struct SignalText {
    int signal;
    const char* record;
};

// Formatted beforehand: the handler may not format anything.
constexpr std::array<SignalText, 5> kRecords{{
    {SIGHUP, "| signal: 1 : SIGHUP: reload\n"},
    {SIGINT, "| signal: 2 : SIGINT: команда прервать процесс Ctrl-C\n"},
    {SIGABRT, "| signal: 6 : SIGABRT: завершение программы\n"},
    {SIGSEGV, "| signal: 11 : SIGSEGV: доступ к непренадлежащей памяти\n"},
    {SIGTERM, "| signal: 15 : SIGTERM: ОС завершает процесс\n"},
}};

constexpr char kRecordLost[] = "log: cannot write the error log: the signal record is lost\n";

// The error log's name for the handler, written once by the main thread
// before the loop starts and published by the flag.
char g_error_log[4096];
std::atomic<bool> g_error_log_set{false};

// Counts the reload requests not yet taken; made when the program loads,
// before any handler is installed.
const int g_reload_requests = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

const char* record_of(int signal) {
    for (const SignalText& text : kRecords)
        if (text.signal == signal) return text.record;
    return nullptr;
}

bool ends_by_default_action(int signal) { return signal == SIGSEGV || signal == SIGABRT; }

// A record that cannot be written is lost, but standard error says so.
void append_record(const char* record) {
    const size_t length = std::strlen(record);
    const int fd = open(g_error_log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    bool whole = false;
    if (fd >= 0) {
        whole = write(fd, record, length) == static_cast<ssize_t>(length);
        whole = close(fd) == 0 && whole;
    }
    if (!whole) {
        [[maybe_unused]] const ssize_t said = write(STDERR_FILENO, kRecordLost, sizeof(kRecordLost) - 1);
    }
}

void on_signal(int signal) {
    if (signal == SIGHUP) {
        const int saved = errno;
        request_reload();
        errno = saved;
        return;
    }
    const char* record = record_of(signal);
    if (record != nullptr && g_error_log_set.load()) append_record(record);
    if (ends_by_default_action(signal)) {
        // Installed with SA_RESETHAND and SA_NODEFER: the default action is
        // back and the signal is not blocked, so this ends the process.
        raise(signal);
        return;
    }
    _exit(0);
}

}  // namespace

std::string signal_record(int signal) {
    const char* record = record_of(signal);
    return record != nullptr ? record : "";
}

void set_signal_error_log(const std::string& file_name) {
    g_error_log_set.store(false);
    const size_t length = std::min(file_name.size(), sizeof(g_error_log) - 1);
    std::memcpy(g_error_log, file_name.data(), length);
    g_error_log[length] = '\0';
    g_error_log_set.store(true);
}

void install_signal_handlers() {
    for (int signal : {SIGINT, SIGHUP, SIGABRT, SIGKILL, SIGSEGV, SIGTERM}) {
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = ends_by_default_action(signal) ? (SA_RESETHAND | SA_NODEFER) : SA_RESTART;
        sigaction(signal, &action, nullptr);  // refused for SIGKILL; nothing to do about it
    }
}

void request_reload() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(g_reload_requests, &one, sizeof(one));
}

bool take_reload_request() {
    uint64_t requests = 0;
    return read(g_reload_requests, &requests, sizeof(requests)) == static_cast<ssize_t>(sizeof(requests)) &&
           requests != 0;
}

std::chrono::milliseconds pause_unless_reload(std::chrono::milliseconds pause) {
    using std::chrono::steady_clock;
    const auto start = steady_clock::now();
    const auto end = start + pause;
    for (auto now = start; now < end; now = steady_clock::now()) {
        pollfd requests{g_reload_requests, POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
        const int ready = poll(&requests, 1, static_cast<int>(std::min<int64_t>(left.count(), 60000)));
        if (ready > 0) break;
        if (ready < 0 && errno != EINTR) {
            std::this_thread::sleep_for(left);  // no way to wait for a request: the plain pause
            break;
        }
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start);
}
