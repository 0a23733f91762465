// The metrics the -metrics option asks for. Without it they are disabled.
// With it they are served there, unless the address is not ADDRESS:PORT or
// cannot be listened on: then one log line says so and the service runs on
// without metrics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "metrics/service_metrics.h"

class PrintLog;

ServiceMetrics start_metrics(const std::optional<std::string>& address, int32_t instance_id, const std::string& version,
                             PrintLog& log);
