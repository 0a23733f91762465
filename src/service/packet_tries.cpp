#include "service/packet_tries.h"

#include "log/PrintLog.h"

namespace {

std::string failure_text(const Failure& failure) { return failure.sqlstate + " " + failure.summary(); }

}  // namespace

bool PacketTries::again_after(const Failure& failure) {
    if (last()) return false;
    const std::chrono::milliseconds pause = pauses_.after(++failures_);
    log_.print("retry in " + storage::pause_text(pause) + ": " + failure_text(failure) + "\n");
    metrics_.packet_retried(failure.sqlstate);
    pauses_.sleep(pause);
    return true;
}

PacketTries::Next PacketTries::after_work(const Failure& failure) const {
    if (failure.kind == Failure::Kind::lost_connection || (failure.transient() && !last())) return Next::repeat;
    if (failure.kind == Failure::Kind::statement && !savepoints()) return Next::rerun_with_savepoints;
    return Next::keep;
}

std::optional<PacketTries::Next> PacketTries::after_commit(const Failure& failure) const {
    if (failure.transient()) return Next::repeat;
    if (!savepoints()) return Next::rerun_with_savepoints;
    return std::nullopt;
}

std::string PacketTries::given_up_text(const Failure& failure) {
    return "given up after " + std::to_string(kTries) + " tries: " + failure_text(failure) + "\n";
}

namespace {

TryEnd rolled_back(PacketTries::Next next) {
    return next == PacketTries::Next::repeat ? TryEnd::transient : TryEnd::data_error;
}

}  // namespace

std::optional<TryEnd> rolled_back_after_work(const PacketTries& tries, const Failure& failure) {
    if (!failure) return std::nullopt;
    const PacketTries::Next next = tries.after_work(failure);
    if (next == PacketTries::Next::keep) return std::nullopt;
    return rolled_back(next);
}

TryEnd rolled_back_after_commit(const PacketTries& tries, const Failure& failure) {
    const std::optional<PacketTries::Next> next = tries.after_commit(failure);
    if (!next) failure.rethrow();
    return rolled_back(*next);
}
