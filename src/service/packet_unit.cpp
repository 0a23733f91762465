#include "service/packet_unit.h"

#include <chrono>

#include "service/Calculation.h"
#include "storage/unit_of_work.h"

namespace {

// One try of the packet's unit.
TryEnd try_packet_unit(Transactions& db, const PacketTries& tries, const TryPolicy& policy, const PacketWork& work,
                       TriesResult& result) {
    const auto started = std::chrono::steady_clock::now();
    PacketEnd end;
    UnitOfWork unit(&db);
    result.failure = attempt([&] { work(end); });
    const Failure& failure = result.failure;
    if (const std::optional<TryEnd> rolled_back = rolled_back_after_work(tries, failure)) return *rolled_back;
    // The refused statement alone was undone: what came before it stays.
    // Any other error skips the packet likewise. A lost connection never
    // comes this far: the tries roll it back.
    const bool skipped = failure.kind == Failure::Kind::other || failure.kind == Failure::Kind::unknown;
    const bool given_up = failure.transient();
    if (failure) {
        FailureScene scene = policy.scene;
        scene.packet = true;
        scene.skipped = skipped;
        if (given_up) scene.given_up = PacketTries::given_up_text(failure);
        policy.failure_log.tell(failure, scene);
        end.outcome = PacketOutcome::failed;
    }
    const Failure committed = attempt([&] {
        if (const std::optional<PacketProgress>& progress = policy.progress)
            progress->instance->record_progress(progress->passed_to, progress->highest, progress->catch_up_source);
        unit.commit();
    });
    result.packet = end;
    result.seconds = seconds_since(started);
    if (committed) {
        result.commit_unsure = committed.kind == Failure::Kind::lost_connection && !unit.open();
        result.failure = committed;
        return rolled_back_after_commit(tries, committed);
    }
    tries.metrics().packet_finished(policy.thread, end, result.seconds);
    if (given_up) tries.metrics().packet_given_up();
    return skipped ? TryEnd::skipped : TryEnd::committed;
}

}  // namespace

TriesResult run_packet_tries(PacketTries& tries, Transactions& db, const TryPolicy& policy, const PacketWork& work) {
    for (;;) {
        db.set_savepoints(tries.savepoints());
        TriesResult result;
        switch (try_packet_unit(db, tries, policy, work, result)) {
            case TryEnd::committed: return result;
            case TryEnd::skipped: result.end = TriesEnd::skipped; return result;
            case TryEnd::data_error: tries.data_error(); continue;
            case TryEnd::transient: break;
        }
        if (result.failure.kind == Failure::Kind::lost_connection) {
            result.end = TriesEnd::lost;
            return result;
        }
        if (!tries.again_after(result.failure)) {
            result.end = TriesEnd::given_up;
            return result;
        }
    }
}
