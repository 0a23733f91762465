#include "log/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

namespace {

// Appends `text` to `file`; 0, or the errno of the step that failed.
int append_whole(const std::string& file, const std::string& text) {
    const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = 0;
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(written);
    }
    // A file system may report a failed write only when the file is closed.
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Standard error is shared by the threads: one insertion per line.
void say(const std::string& line) { std::cerr << line << std::flush; }

}  // namespace

LogFile::LogFile(LogKind kind, std::string name, const ServiceMetrics* metrics)
    : kind_(kind), name_(std::move(name)), metrics_(metrics) {}

void LogFile::set_metrics(const ServiceMetrics& metrics) {
    metrics_ = &metrics;
    metrics_->log_write_failed(kind_, failed_writes_);
}

bool LogFile::append(const std::string& text) {
    const int error = append_whole(name_, text);
    if (error != 0) {
        if (failing_since_ == 0)
            say("log: cannot write " + described() + ": " + std::generic_category().message(error) +
                "; the service runs on and says when it can write there again\n");
        ++failing_since_;
        ++failed_writes_;
        metrics_->log_write_failed(kind_);
        return false;
    }
    if (failing_since_ != 0) {
        say("log: " + described() + " is written again (" + std::to_string(failing_since_) + " texts lost)\n");
        failing_since_ = 0;
    }
    return true;
}

// The file by its full name where the working directory is known: the
// journal that shows the report does not know the service's directory.
std::string LogFile::described() const {
    std::error_code unknown;
    const std::filesystem::path full = std::filesystem::absolute(name_, unknown);
    return std::string("the ") + log_kind_name(kind_) + " log " + (unknown ? name_ : full.string());
}
