// Reading the metrics endpoint as Prometheus does: an HTTP GET of /metrics
// and the value of one series in the text it returns.
#pragma once

#include <string>

#include "metrics/service_metrics.h"

// The body of GET /metrics from 127.0.0.1:`port` (HTTP/1.0 over a plain
// socket); std::runtime_error when there is no answer with status 200.
std::string scrape_metrics(int port);
// The same from the port an enabled metrics object listens on.
std::string scrape_metrics(const ServiceMetrics& metrics);

// The value of `series`, the metric name with its labels as the text format
// writes them (labels in name order, a bucket's "le" last), e.g.
// calc_service_packets_total{module_name="vibration_zt430_2",module_type="6",outcome="stored",thread="main"};
// NaN when the text holds no such series.
double sample(const std::string& scrape, const std::string& series);
// What a counter grew by from the scrape `before` to the scrape `after`; one
// not yet in `before` counts from 0.
double growth(const std::string& before, const std::string& after, const std::string& series);

// The series of the packets of a thread ("main" or "recalculation"),
// module type and outcome, and that of their processing time's count; the
// type's name is "unknown" where the metrics were told no names.
std::string packets_series(const std::string& module_type, const std::string& outcome,
                           const std::string& thread = "main", const std::string& module_name = "unknown");
std::string duration_count_series(const std::string& module_type, const std::string& thread = "main",
                                  const std::string& module_name = "unknown");
// The series of the failed writes of a log ("main", "error" or "recalculation").
std::string log_failures_series(const std::string& log);
