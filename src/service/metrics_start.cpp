/*
 * Builds the service metrics: a disabled ServiceMetrics without an address, else one serving there
 * that logs where it listens. A std::exception while building is rethrown as storage::StartRefused
 * with a "metrics: " prefix.
 */
#include "service/metrics_start.h"

#include <stdexcept>

#include "log/PrintLog.h"
#include "storage/start_refusal.h"

ServiceMetrics start_metrics(const std::optional<std::string>& address, int32_t instance_id, const std::string& version,
                             const KnownSeries& known, PrintLog& log) {
    if (!address) return ServiceMetrics();
    try {
        ServiceMetrics metrics(*address, instance_id, version, known);
        log.print("metrics: serving http://" + metrics.listening() + "/metrics\n");
        return metrics;
    } catch (const std::exception& e) {
        throw storage::StartRefused("", std::string("metrics: ") + e.what());
    }
}
