#include "service/metrics_start.h"

#include <stdexcept>

#include "log/PrintLog.h"

ServiceMetrics start_metrics(const std::optional<std::string>& address, int32_t instance_id, const std::string& version,
                             PrintLog& log) {
    if (!address) return ServiceMetrics();
    try {
        ServiceMetrics metrics(*address, instance_id, version);
        log.print("metrics: serving http://" + metrics.listening() + "/metrics\n");
        return metrics;
    } catch (const std::exception& e) {
        log.print(std::string("metrics: ") + e.what() + ", running without metrics\n");
        return ServiceMetrics();
    }
}
