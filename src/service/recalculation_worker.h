// The recalculation worker: a detached thread that reprocesses the stored
// measurement packets of one request with its own connection and log
// file. Once connected it takes the request's lock and then the
// request itself (state 1 to 2), and gives up when either is refused. It
// writes results and moving medians (no notifications, statuses or trends)
// and records its progress in the request row, each packet with its
// progress in one unit of work, tried as packet_unit.h says (a lost
// connection is opened again at once, and the request's lock taken again);
// it pauses or stops between packets when the
// request's control asks for it, and finishes the request when its list is
// done. It reports its packets, its connection and the request to
// `metrics`, a packet once its unit of work has committed. No exception
// leaves the thread. Once connected it checks that the database fits the
// program, as a start does; a database that does not, or that stops fitting
// while it runs, ends the process (misfit_end.h, `error_log` its error log).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "metrics/service_metrics.h"
#include "storage/pauses.h"
#include "types/types.h"

// `retry`: the pauses before a packet is processed again and between
// reconnects; `application_name` names the worker's session.
void task(std::string host, std::string name, std::string password, std::string user, std::vector<param_info> packets,
          int window, int request_id, storage::Pauses retry = {},
          const ServiceMetrics* metrics = &ServiceMetrics::disabled(), std::string application_name = {},
          std::string error_log = {});
