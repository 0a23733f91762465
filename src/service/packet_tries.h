// The rules of the tries of one packet in its unit of work, for the main
// loop and the recalculation worker alike. A unit runs without savepoints;
// when a statement is refused as a data error the unit is rolled back and
// run again at once with a savepoint before each statement, so that the
// refused statement is undone alone and what came before it is kept. A
// transient failure (failures.h) rolls the unit back and runs the packet
// again from its start after a pause of 1 s that doubles up to 30 s, each
// repeat logged and counted; the last of the tries runs with savepoints,
// so that a transient failure there ends the packet as a data error does.
// packet_unit.h runs the tries by these rules.
#pragma once

#include <optional>
#include <string>

#include "metrics/service_metrics.h"
#include "storage/failures.h"
#include "storage/pauses.h"

class PrintLog;

class PacketTries {
public:
    static constexpr int kTries = 10;

    PacketTries(const storage::Pauses& pauses, PrintLog& log, const ServiceMetrics& metrics)
        : pauses_(pauses), log_(log), metrics_(metrics) {}

    // How a try goes on after a failure.
    enum class Next {
        repeat,                 // roll back, and run the packet again after a pause
        rerun_with_savepoints,  // roll back, and run it again at once with savepoints
        keep,                   // the refused statement undid itself alone: keep what came before
    };
    // After the packet's own work failed: a transient failure repeats it
    // but on the last try, a data error without savepoints runs it again,
    // anything else is kept (on the last try a transient failure so gives
    // the packet up).
    Next after_work(const Failure& failure) const;
    // After the unit's progress or commit failed, which left nothing to
    // keep: repeat, run again with savepoints (the unit may have been
    // spoilt by a refusal met without them), or nothing when the failure
    // is to reach the caller.
    std::optional<Next> after_commit(const Failure& failure) const;

    // Whether this try runs with savepoints: after a data error, and as the
    // last try.
    bool savepoints() const { return savepoints_ || last(); }
    bool last() const { return failures_ + 1 >= kTries; }
    // The try was rolled back by a data error: the next runs with savepoints.
    void data_error() { savepoints_ = true; }
    // The try was rolled back by a transient failure: false when it was
    // the last, and the packet is given up; otherwise the retry is logged
    // ("retry in 2 s: 57014 canceling statement due to statement timeout"),
    // counted and paused for.
    bool again_after(const Failure& failure);
    // The line and the error-log text of a packet given up after its tries.
    static std::string given_up_text(const Failure& failure);

    const ServiceMetrics& metrics() const { return metrics_; }

private:
    storage::Pauses pauses_;
    PrintLog& log_;
    const ServiceMetrics& metrics_;
    int failures_ = 0;  // transient failures in a row
    bool savepoints_ = false;
};

// How one try of a packet's unit ended.
enum class TryEnd {
    committed,   // stored
    skipped,     // the packet skipped by an error that is neither a data error nor transient
    data_error,  // rolled back by a data error met without savepoints
    transient,   // rolled back by a transient failure
};

// The end of a try that its packet's work failed, as `tries` rule; none when
// what came before the failure is to be kept.
std::optional<TryEnd> rolled_back_after_work(const PacketTries& tries, const Failure& failure);
// The end of a try whose progress or commit failed; a failure that is to
// reach the caller is raised again.
TryEnd rolled_back_after_commit(const PacketTries& tries, const Failure& failure);
