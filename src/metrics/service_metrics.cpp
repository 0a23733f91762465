#include "metrics/service_metrics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include <prometheus/counter.h>
#include <prometheus/exposer.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>

namespace {

using prometheus::Counter;
using prometheus::Family;
using prometheus::Gauge;
using prometheus::Histogram;

// Outcome label of each PacketOutcome, in its order; none is never counted.
constexpr std::array<const char*, 7> kOutcomeLabels{
    "", "stored", "rejected", "skipped_other_source", "skipped_no_channel", "skipped_implausible_time", "failed"};

// From a 10 ms scalar packet to a vibration packet of several seconds.
const Histogram::BucketBoundaries kDurationBuckets{0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60};

constexpr std::array<LogKind, 3> kLogKinds{LogKind::main, LogKind::error, LogKind::recalculation};

const char* thread_label(PacketThread thread) { return thread == PacketThread::main_loop ? "main" : "recalculation"; }

// The host and the port of "HOST:PORT"; none for another form.
std::optional<std::pair<std::string, std::string>> address_parts(const std::string& address) {
    const auto colon = address.rfind(':');
    const std::string port = colon == std::string::npos ? "" : address.substr(colon + 1);
    const bool digits = !port.empty() && port.size() <= 5 &&
                        std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
    if (colon == 0 || !digits || std::stoi(port) > 65535) return std::nullopt;
    return std::make_pair(address.substr(0, colon), port);
}

// The name of a module type the registry does not know, or of none.
const char* const kUnknownModule = "unknown";

Family<Counter>& counters(prometheus::Registry& registry, const std::string& name, const std::string& help) {
    return prometheus::BuildCounter().Name(name).Help(help).Register(registry);
}

Family<Gauge>& gauges(prometheus::Registry& registry, const std::string& name, const std::string& help) {
    return prometheus::BuildGauge().Name(name).Help(help).Register(registry);
}

}  // namespace

struct ServiceMetrics::Series {
    // The series of one thread and module type: a counter per outcome and the duration histogram.
    struct TypeSeries {
        std::array<Counter*, kOutcomeLabels.size()> packets{};
        Histogram* duration = nullptr;
    };

    Series(const std::string& address, int32_t instance_id, const std::string& version, const KnownSeries& known)
        : module_names(known.module_types) {
        const auto parts = address_parts(address);
        if (!parts) throw std::invalid_argument("'" + address + "' is not ADDRESS:PORT");
        host = parts->first;
        gauges(*registry, "calc_service_info", "The instance id and the service version")
            .Add({{"instance_id", std::to_string(instance_id)}, {"version", version}})
            .Set(1);
        for (const LogKind kind : kLogKinds)
            log_write_failures[static_cast<size_t>(kind)] =
                &log_write_failure_family.Add({{"log", log_kind_name(kind)}});
        for (const auto& [type, name] : known.module_types)
            for (const PacketThread thread : {PacketThread::main_loop, PacketThread::recalculation}) of(thread, type);
        for (const std::string& sqlstate : known.retry_sqlstates) retries_of(sqlstate);
        try {
            exposer = std::make_unique<prometheus::Exposer>(address, 2);
        } catch (const std::exception&) {
            // The web server's own text names no cause.
            throw std::runtime_error("cannot listen on " + address + " (port taken or address not available)");
        }
        exposer->RegisterCollectable(registry);
    }

    // The series of `thread` and `module_type`, resolved on their first packet.
    const TypeSeries& of(PacketThread thread, const std::optional<int32_t>& module_type) {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto key = std::make_pair(thread, module_type);
        const auto found = by_type.find(key);
        if (found != by_type.end()) return found->second;
        const auto named = module_type ? module_names.find(*module_type) : module_names.end();
        const prometheus::Labels labels{{"thread", thread_label(thread)},
                                        {"module_type", module_type ? std::to_string(*module_type) : kUnknownModule},
                                        {"module_name", named != module_names.end() ? named->second : kUnknownModule}};
        TypeSeries& series = by_type[key];
        for (size_t outcome = 1; outcome < kOutcomeLabels.size(); ++outcome) {
            prometheus::Labels with_outcome = labels;
            with_outcome.emplace("outcome", kOutcomeLabels[outcome]);
            series.packets[outcome] = &packets.Add(with_outcome);
        }
        series.duration = &durations.Add(labels, kDurationBuckets);
        return series;
    }

    Counter& notifications_of(const std::string& code) {
        const std::lock_guard<std::mutex> lock(mutex);
        Counter*& counter = by_code[code];
        if (counter == nullptr) counter = &notifications.Add({{"code", code}});
        return *counter;
    }

    Counter& retries_of(const std::string& sqlstate) {
        const std::lock_guard<std::mutex> lock(mutex);
        Counter*& counter = by_sqlstate[sqlstate];
        if (counter == nullptr) counter = &retries.Add({{"sqlstate", sqlstate}});
        return *counter;
    }

    std::shared_ptr<prometheus::Registry> registry = std::make_shared<prometheus::Registry>();
    Family<Counter>& packets = counters(*registry, "calc_service_packets_total",
                                        "Packets done with and committed, by thread, module type and outcome");
    Family<Histogram>& durations = prometheus::BuildHistogram()
                                       .Name("calc_service_packet_duration_seconds")
                                       .Help("Processing time of a packet, by thread and module type")
                                       .Register(*registry);
    Gauge& last_finished = gauges(*registry, "calc_service_last_finished_packet_id",
                                  "Id of the last packet the main loop finished, as committed in its progress")
                               .Add({});
    Gauge& lag =
        gauges(*registry, "calc_service_lag_packets", "Highest packet id minus the last finished one, 0 when caught up")
            .Add({});
    Counter& reconnects =
        counters(*registry, "calc_service_database_reconnects_total", "Lost database connections opened again").Add({});
    Counter& statement_errors =
        counters(*registry, "calc_service_statement_errors_total", "Statements the database refused").Add({});
    Family<Counter>& notifications =
        counters(*registry, "calc_service_notifications_total", "Notifications written and committed, by code");
    Family<Counter>& retries = counters(*registry, "calc_service_packet_retries_total",
                                        "Packets run again after a transient failure, by its SQLSTATE");
    Counter& given_up =
        counters(*registry, "calc_service_packets_given_up_total", "Packets given up after their tries").Add({});
    Counter& recalculations_started =
        counters(*registry, "calc_service_recalculations_started_total", "Recalculation requests a worker took")
            .Add({});
    Counter& recalculations_finished =
        counters(*registry, "calc_service_recalculations_finished_total", "Recalculation requests finished").Add({});

    Family<Counter>& log_write_failure_family =
        counters(*registry, "calc_service_log_write_failures_total", "Failed writes of a log file, by log");
    std::array<Counter*, kLogKinds.size()> log_write_failures{};

    const std::map<int32_t, std::string> module_names;
    std::mutex mutex;  // guards the maps of resolved series
    std::map<std::pair<PacketThread, std::optional<int32_t>>, TypeSeries> by_type;
    std::map<std::string, Counter*> by_code;
    std::map<std::string, Counter*> by_sqlstate;
    std::string host;
    std::unique_ptr<prometheus::Exposer> exposer;
};

const char* log_kind_name(LogKind kind) {
    switch (kind) {
        case LogKind::main: return "main";
        case LogKind::error: return "error";
        case LogKind::recalculation: return "recalculation";
    }
    return "unknown";
}

ServiceMetrics::ServiceMetrics() = default;

ServiceMetrics::ServiceMetrics(const std::string& address, int32_t instance_id, const std::string& version,
                               const KnownSeries& known)
    : series_(std::make_unique<Series>(address, instance_id, version, known)) {}

bool is_metrics_address(const std::string& address) { return address_parts(address).has_value(); }

ServiceMetrics::~ServiceMetrics() = default;
ServiceMetrics::ServiceMetrics(ServiceMetrics&&) noexcept = default;
ServiceMetrics& ServiceMetrics::operator=(ServiceMetrics&&) noexcept = default;

const ServiceMetrics& ServiceMetrics::disabled() {
    static const ServiceMetrics none;
    return none;
}

std::string ServiceMetrics::listening() const {
    if (!series_) return {};
    const std::vector<int> ports = series_->exposer->GetListeningPorts();
    return series_->host + ":" + (ports.empty() ? std::string("?") : std::to_string(ports.front()));
}

void ServiceMetrics::packet_finished(PacketThread thread, const PacketEnd& end, double seconds) const {
    if (!series_ || end.outcome == PacketOutcome::none) return;
    const Series::TypeSeries& series = series_->of(thread, end.module_type);
    series.packets[static_cast<size_t>(end.outcome)]->Increment();
    series.duration->Observe(seconds);
}

void ServiceMetrics::last_finished(int32_t id, int32_t highest) const {
    if (!series_) return;
    series_->last_finished.Set(id);
    series_->lag.Set(static_cast<double>(std::max<int64_t>(int64_t{highest} - id, 0)));
}

void ServiceMetrics::reconnected() const {
    if (series_) series_->reconnects.Increment();
}

void ServiceMetrics::statement_failed() const {
    if (series_) series_->statement_errors.Increment();
}

void ServiceMetrics::packet_retried(const std::string& sqlstate) const {
    if (series_) series_->retries_of(sqlstate).Increment();
}

void ServiceMetrics::packet_given_up() const {
    if (series_) series_->given_up.Increment();
}

void ServiceMetrics::notification_raised(const std::string& code) const {
    if (series_) series_->notifications_of(code).Increment();
}

void ServiceMetrics::recalculation_started() const {
    if (series_) series_->recalculations_started.Increment();
}

void ServiceMetrics::recalculation_finished() const {
    if (series_) series_->recalculations_finished.Increment();
}

void ServiceMetrics::log_write_failed(LogKind log, int64_t count) const {
    if (series_ && count > 0)
        series_->log_write_failures[static_cast<size_t>(log)]->Increment(static_cast<double>(count));
}
