// The module run of a decoded measurement packet, shared by the main loop
// and the recalculation worker.
#pragma once

#include "metrics/packet_outcome.h"

class Aggregate;
class DataParsing;

// Whether the packet goes on to its run: none when it does; rejected when
// no adapter takes its module and packet type, no_channel when its module
// has no channel.
PacketOutcome admission(DataParsing& parsing, const Aggregate& aggregate);

// One run per control point of the aggregate, in its order, or one run
// without a control point when it has none. With `notify_defects`, each run
// for a control point is followed by its defect notifications.
void run_for_control_points(DataParsing& parsing, const Aggregate& aggregate, bool notify_defects);

// A run that gave results stored them; one that gave none (its raw data or
// its adapter refused the packet) rejected it.
PacketOutcome run_outcome(const DataParsing& parsing);
