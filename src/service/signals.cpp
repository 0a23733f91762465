#include "service/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace {

struct SignalText {
    int signal;
    const char* record;
};

// Formatted beforehand: the handler may not format anything.
constexpr std::array<SignalText, 5> kRecords{{
    {SIGHUP, "| signal: 1 : SIGHUP: завершение работы\n"},
    {SIGINT, "| signal: 2 : SIGINT: команда прервать процесс Ctrl-C\n"},
    {SIGABRT, "| signal: 6 : SIGABRT: завершение программы\n"},
    {SIGSEGV, "| signal: 11 : SIGSEGV: доступ к непренадлежащей памяти\n"},
    {SIGTERM, "| signal: 15 : SIGTERM: ОС завершает процесс\n"},
}};

// The error log's name for the handler, written once by the main thread
// before the loop starts and published by the flag.
char g_error_log[4096];
std::atomic<bool> g_error_log_set{false};

const char* record_of(int signal)
{
    for (const SignalText& text : kRecords)
        if (text.signal == signal)
            return text.record;
    return nullptr;
}

bool ends_by_default_action(int signal) { return signal == SIGSEGV || signal == SIGABRT; }

void on_signal(int signal)
{
    const char* record = record_of(signal);
    if (record != nullptr && g_error_log_set.load()) {
        const int fd = open(g_error_log, O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = write(fd, record, std::strlen(record));
            close(fd);
        }
    }
    if (ends_by_default_action(signal)) {
        // Installed with SA_RESETHAND and SA_NODEFER: the default action is
        // back and the signal is not blocked, so this ends the process.
        raise(signal);
        return;
    }
    _exit(0);
}

}  // namespace

std::string signal_record(int signal)
{
    const char* record = record_of(signal);
    return record != nullptr ? record : "";
}

void set_signal_error_log(const std::string& file_name)
{
    g_error_log_set.store(false);
    const size_t length = std::min(file_name.size(), sizeof(g_error_log) - 1);
    std::memcpy(g_error_log, file_name.data(), length);
    g_error_log[length] = '\0';
    g_error_log_set.store(true);
}

void install_signal_handlers()
{
    for (int signal : {SIGINT, SIGHUP, SIGABRT, SIGKILL, SIGSEGV, SIGTERM}) {
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = ends_by_default_action(signal) ? (SA_RESETHAND | SA_NODEFER) : 0;
        sigaction(signal, &action, nullptr);  // refused for SIGKILL; nothing to do about it
    }
}
