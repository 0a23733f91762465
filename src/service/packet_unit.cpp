#include "service/packet_unit.h"

#include <chrono>

#include "storage/unit_of_work.h"

namespace {

void run_if_given(const std::function<void()>& step) {
    if (step) step();
}

}  // namespace

TryEnd try_packet_unit(Transactions& db, const PacketTries& tries, const ServiceMetrics& metrics, PacketThread thread,
                       FailureScene scene, const UnitSteps& steps, Failure& failure) {
    const auto started = std::chrono::steady_clock::now();
    PacketEnd end;
    UnitOfWork work(&db);
    failure = attempt([&] { steps.work(end); });
    if (const std::optional<TryEnd> rolled_back = rolled_back_after_work(tries, failure)) {
        run_if_given(steps.undo);
        return *rolled_back;
    }
    // The refused statement alone was undone: what came before it stays.
    // Any other error skips the packet likewise. A lost connection never
    // comes this far: the tries roll it back.
    const bool skipped = failure.kind == Failure::Kind::other || failure.kind == Failure::Kind::unknown;
    const bool given_up = failure.transient();
    if (failure) {
        scene.packet = true;
        scene.skipped = skipped;
        if (given_up) scene.given_up = PacketTries::given_up_text(failure);
        steps.log(failure, scene);
        end.outcome = PacketOutcome::failed;
    }
    const Failure committed = attempt([&] {
        run_if_given(steps.before_commit);
        work.commit();
    });
    if (committed) {
        // After a connection lost at the commit whether the server committed
        // is known only after the reconnect.
        if (steps.unsure_commit && committed.kind == Failure::Kind::lost_connection && !work.open())
            steps.unsure_commit(end, seconds_since(started));
        else
            run_if_given(steps.undo);
        failure = committed;
        return rolled_back_after_commit(tries, committed);
    }
    metrics.packet_finished(thread, end, seconds_since(started));
    if (given_up) metrics.packet_given_up();
    run_if_given(steps.committed);
    return skipped ? TryEnd::skipped : TryEnd::committed;
}
