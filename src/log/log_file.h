// One log file of the service. Every text is appended on its own: the file
// is opened, written and closed again, so that it may be moved away or
// deleted while the service runs (the next text creates it anew). A text
// that cannot be written is lost and the service runs on, but not without a
// word: the first failed write says so in one line on standard error (which
// a service manager keeps in its journal), the first write that succeeds
// after failures says so too, and every failed write is counted in the
// metrics. One thread writes to a log file at a time.
#pragma once

#include <cstdint>
#include <string>

#include "metrics/service_metrics.h"

class LogFile {
public:
    LogFile(LogKind kind, std::string name, const ServiceMetrics* metrics = &ServiceMetrics::disabled());

    // Counts failed writes in `metrics`, those already made included.
    void set_metrics(const ServiceMetrics& metrics);
    // Appends `text`; false when it could not be written whole.
    bool append(const std::string& text);
    const std::string& name() const { return name_; }

private:
    // "the main log NAME" and the like.
    std::string described() const;

    LogKind kind_;
    std::string name_;
    const ServiceMetrics* metrics_;
    int64_t failed_writes_ = 0;  // in all
    int64_t failing_since_ = 0;  // failed writes since the last one that succeeded
};
