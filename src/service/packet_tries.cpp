#include "service/packet_tries.h"

#include "log/PrintLog.h"

namespace {

std::string failure_text(const Failure& failure)
{
    return failure.sqlstate + " " + failure.summary();
}

}  // namespace

void PacketTries::retry_after(const Failure& failure)
{
    const std::chrono::milliseconds pause = pauses_.after(++failures_);
    log_.print("retry in " + storage::pause_text(pause) + ": " + failure_text(failure) + "\n");
    metrics_.packet_retried(failure.sqlstate);
    pauses_.sleep(pause);
}

std::string PacketTries::given_up_text(const Failure& failure)
{
    return "given up after " + std::to_string(kTries) + " tries: " + failure_text(failure) + "\n";
}
