// A packet's unit of work, tried as packet_tries.h rules, for the main loop
// and the recalculation worker alike, as a transactor runs a transaction
// again: the loop hands run_packet_tries one callable, the packet's work in
// the unit, which each try calls once, and a policy, what differs between
// the loops, as data. Each try: the work attempted in a unit; a failure the
// unit keeps told, the packet then counted as failed; the loop's progress
// when the policy names one; the commit; and the packet reported to the
// metrics once committed. What the loop does after the tries (after a lost
// connection, a packet given up, a packet stored) it does with what
// run_packet_tries returns: nothing calls back into the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "metrics/service_metrics.h"
#include "service/failure_log.h"
#include "service/packet_tries.h"
#include "storage/failures.h"
#include "storage/transactions.h"

class Calculation;

// The progress of the main loop's unit, recorded after the packet's work,
// also after a failure the unit keeps (Calculation::record_progress).
struct PacketProgress {
    Calculation* instance = nullptr;
    int32_t passed_to = 0;
    int32_t highest = 0;
    std::optional<int64_t> catch_up_source;
};

// What differs between the loops.
struct TryPolicy {
    PacketThread thread = PacketThread::main_loop;
    // Where a failure of the packet's work that the unit keeps is told,
    // and the words for it (the packet's id, the main loop's pause).
    FailureLog failure_log;
    FailureScene scene;
    // The main loop's progress; none: the work records its own, which a
    // failure the unit keeps leaves out (the worker's).
    std::optional<PacketProgress> progress;
};

// The packet's work in one try; `end` takes its module type and outcome.
using PacketWork = std::function<void(PacketEnd& end)>;

// How the tries of a packet ended.
enum class TriesEnd {
    stored,    // committed
    skipped,   // committed with what came before an error that is neither a data error nor transient
    given_up,  // the last try failed transiently: nothing is stored
    lost,      // a try lost the connection: the loop opens it again and goes on as it decides
};

struct TriesResult {
    TriesEnd end = TriesEnd::stored;
    Failure failure;  // of the last try, when it was rolled back
    // The try's commit was sent and its answer lost with the connection:
    // whether the server committed is known only after the reconnect.
    bool commit_unsure = false;
    // The packet's module type and outcome, and the time from the try's
    // start to its commit: reported by the tries when committed, by the
    // loop when an unsure commit proves stored.
    PacketEnd packet;
    double seconds = 0;
};

// Runs tries of `work` on `db`, with savepoints when `tries` say so, again
// at once after a data error and after a growing pause after a transient
// failure, until a try stores or skips the packet, loses the connection,
// or the last try failed transiently. Errors a try does not handle reach
// the caller. Called again after a lost connection, it goes on counting
// the tries: the loop calls tries.again_after first.
TriesResult run_packet_tries(PacketTries& tries, Transactions& db, const TryPolicy& policy, const PacketWork& work);
