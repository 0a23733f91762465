// One try of a packet's unit of work, for the main loop and the
// recalculation worker alike: the packet's work attempted in a unit; a
// work that the tries roll back (packet_tries.h) undone in memory too; a
// failure the unit keeps told, the packet then counted as failed; the
// commit; a commit lost with the connection, which may have committed; and
// the packet reported to the metrics once committed. The loops give it
// only what differs: their work, what they do inside the unit before the
// commit, how they tell a failure, what they undo and what follows.
#pragma once

#include <functional>

#include "metrics/service_metrics.h"
#include "service/failure_log.h"
#include "service/packet_tries.h"
#include "storage/failures.h"
#include "storage/transactions.h"

struct UnitSteps {
    // The packet's work; `end` takes its module type and its outcome.
    std::function<void(PacketEnd& end)> work;
    // In the unit after the work, before its commit; none: nothing.
    std::function<void()> before_commit;
    // Tells a failure of the work that the unit keeps.
    std::function<void(const Failure& failure, const FailureScene& scene)> log;
    // Undoes what the loop holds in memory of the packet, after a try that
    // stored nothing; none: nothing.
    std::function<void()> undo;
    // A commit whose answer was lost with the connection: the loop learns
    // after the reconnect whether it committed, and reports the packet
    // then. None: the try is undone as any other that stored nothing.
    std::function<void(const PacketEnd& end, double seconds)> unsure_commit;
    // After the commit and the packet's report to the metrics; none: nothing.
    std::function<void()> committed;
};

// One try on `db`. `scene` names the packet for the words of a failure; the
// try fills in whether the packet is skipped and the text of a packet given
// up. `failure` tells a try that was rolled back how it failed; a failure of
// the commit that is to reach the caller is raised again.
TryEnd try_packet_unit(Transactions& db, const PacketTries& tries, const ServiceMetrics& metrics, PacketThread thread,
                       FailureScene scene, const UnitSteps& steps, Failure& failure);
