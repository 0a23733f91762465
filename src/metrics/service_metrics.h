// The service's Prometheus metrics, served in the text format on /metrics:
// packets by module type and outcome with their processing time, the
// instance's progress and lag, database reconnects and statement errors,
// packets run again after a transient failure and packets given up,
// notifications by code, recalculation requests, and failed writes of the
// log files. The main loop, the
// recalculation worker and the storage report through this narrow
// interface; every labelled series is resolved once and kept, so a report
// never looks a series up by its labels. The counters of the label sets
// known at start (KnownSeries) exist from the start at 0, so that a rate
// over them reads 0 rather than nothing. A packet's module type is
// labelled by its number and its name. A disabled object (the default)
// opens no port and each report returns at once. Reports may come from
// several threads at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "metrics/packet_outcome.h"

// Which thread processed a packet.
enum class PacketThread { main_loop, recalculation };

// The service's log files: the main log, the error log and the log of a
// recalculation worker.
enum class LogKind { main, error, recalculation };
// "main", "error" or "recalculation".
const char* log_kind_name(LogKind kind);

// Seconds from `start` to now: a packet's processing time.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whether `address` is "HOST:PORT" (an IPv6 host in brackets), the port
// from 0 to 65535.
bool is_metrics_address(const std::string& address);

// The label sets whose counters start at 0.
struct KnownSeries {
    std::map<int32_t, std::string> module_types;  // number to name: the registry's
    std::vector<std::string> retry_sqlstates;     // of the failures that run a packet again
};

class ServiceMetrics {
public:
    // Disabled.
    ServiceMetrics();
    // Serves /metrics on `address`, "HOST:PORT" (an IPv6 host in brackets;
    // port 0 takes a free one). Raises std::invalid_argument for an address
    // of another form and std::runtime_error when it cannot listen there.
    ServiceMetrics(const std::string& address, int32_t instance_id, const std::string& version,
                   const KnownSeries& known = {});
    ~ServiceMetrics();
    ServiceMetrics(ServiceMetrics&&) noexcept;
    ServiceMetrics& operator=(ServiceMetrics&&) noexcept;

    // A disabled object for callers given none.
    static const ServiceMetrics& disabled();

    bool enabled() const { return series_ != nullptr; }
    // "HOST:PORT" it listens on, with the port it took; empty when disabled.
    std::string listening() const;

    // A packet is done with and what it wrote has committed (an outcome of
    // none counts nothing).
    void packet_finished(PacketThread thread, const PacketEnd& end, double seconds) const;
    // The main loop has committed `id` as its progress (every packet up to
    // it is done with); `highest` is the highest packet id it has read.
    void last_finished(int32_t id, int32_t highest) const;
    // A lost database connection was opened again.
    void reconnected() const;
    // The database refused a statement.
    void statement_failed() const;
    // A packet's unit of work was rolled back by a transient failure of
    // this SQLSTATE and the packet is run again.
    void packet_retried(const std::string& sqlstate) const;
    // A packet was given up after its tries, and that has committed.
    void packet_given_up() const;
    // A notification was written and has committed.
    void notification_raised(const std::string& code) const;
    // A worker took a recalculation request / finished one.
    void recalculation_started() const;
    void recalculation_finished() const;
    // `count` writes of a log file failed.
    void log_write_failed(LogKind log, int64_t count = 1) const;

private:
    struct Series;
    std::unique_ptr<Series> series_;
};
