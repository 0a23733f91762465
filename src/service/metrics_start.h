// The metrics the -metrics option asks for. Without it they are disabled.
// With it they are served there; an address that cannot be listened on
// (a port taken, an address not of this host) raises storage::StartRefused,
// as exporters end rather than run on unobserved. The command line has
// checked the address's form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "metrics/service_metrics.h"

class PrintLog;

ServiceMetrics start_metrics(const std::optional<std::string>& address, int32_t instance_id, const std::string& version,
                             const KnownSeries& known, PrintLog& log);
