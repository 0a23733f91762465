#include "service/recalculation_worker.h"

#include <iostream>
#include <optional>
#include <thread>

#include "adapters/module_registry.h"
#include "func/time_text.h"
#include "log/PrintLog.h"
#include "pipeline/run_packet.h"
#include "service/failure_log.h"
#include "service/log_names.h"
#include "service/misfit_end.h"
#include "service/packet_unit.h"
#include "service/recalculation_lock.h"
#include "storage/WorkPostgreSQL.h"
#include "storage/database_misfit.h"
#include "storage/failures.h"

namespace {

constexpr int kStateWaiting = 1;
constexpr int kStateRunning = 2;
constexpr int kStateFinished = 3;
constexpr int kControlPause = 2;
constexpr int kControlStop = 3;

// The worker's words for a failure of its packet, which it skips, or of
// anything else.
const FailureScene kPacketSkipped{.packet = true, .skipped = true};
const FailureScene kOutsideAPacket{};

class Worker {
public:
    Worker(WorkPostgreSQL& db, PrintLog& log, int request_id, int window, storage::Pauses retry,
           const ServiceMetrics& metrics)
        : db_(db),
          log_(log),
          request_id_(request_id),
          mode_(PacketRunMode::worker(window)),
          types_(module_registry()),
          retry_(retry),
          metrics_(metrics) {}

    void run(std::vector<param_info> packets) {
        const std::string last_receipt = packets.back().receipt_date;
        if (!take(packets.front().receipt_date)) return;
        for (size_t next = 0;;) {
            while (next < packets.size()) {
                switch (recalculate_until_done(packets[next])) {
                    case Go::on: ++next; break;
                    case Go::from_stored_progress: next = resume_index(packets); break;
                    case Go::paused_or_stopped:
                    case Go::request_lost: return;
                }
            }
            std::cout << "task: " + std::to_string(request_id_) + ", finish\n" << std::flush;
            // Finished only while the database holds this worker's last
            // progress: a failover may have lost it meanwhile.
            const std::optional<bool> finished =
                retrying([&] { return db_.finish_request(request_id_, last_receipt, committed_progress_); });
            if (!finished) return;
            if (*finished) {
                metrics_.recalculation_finished();
                return;
            }
            if (!progress_lost()) return;  // no longer this worker's request
            next = resume_index(packets);
        }
    }

private:
    // Takes the request's lock, and then the request itself (state 1 to 2)
    // unless its progress has already passed this list's first packet: a
    // worker slow to connect may find its request taken up again meanwhile.
    // False, logged, when either is refused or failed.
    bool take(const std::string& first_receipt) {
        const std::optional<bool> locked = retrying([this] { return lock_recalculation(&db_, request_id_); });
        if (!locked) return false;
        if (!*locked) {
            log_.print("task " + std::to_string(request_id_) + ": another worker runs this request\n");
            return false;
        }
        const std::optional<bool> taken = retrying([&] { return db_.claim_recalculation(request_id_, first_receipt); });
        if (!taken) return false;
        if (!*taken) {
            log_.print("task " + std::to_string(request_id_) + ": the request is not waiting for these packets\n");
            return false;
        }
        claimed_ = true;
        const std::optional<bool> read = retrying([&] {
            committed_progress_ = db_.read_request_progress(request_id_);
            return true;
        });
        if (!read) return false;
        metrics_.recalculation_started();
        return true;
    }

    // Runs `step` until it ends without a lost connection, reconnecting in
    // between. Nothing when the request's lock is lost for good or `step`
    // failed otherwise (logged).
    template <typename Step>
    std::optional<bool> retrying(Step step) {
        for (;;) {
            bool answer = false;
            const Failure failure = attempt([&] { answer = step(); });
            switch (failure.kind) {
                case Failure::Kind::none: return answer;
                case Failure::Kind::lost_connection:
                    if (!reconnect(failure.what)) return std::nullopt;
                    continue;
                default: log_failure(log_, failure, kOutsideAPacket); return std::nullopt;
            }
        }
    }

    // After a lost connection: reconnect at once (the storage pauses
    // between its attempts), and take the request's lock again on the new
    // session; false when another worker has it now or, once the request
    // was taken, when it is no longer running (its lock was free meanwhile,
    // so it may have been returned to the queue).
    bool reconnect(const std::string& what) {
        log_.print("error: broken_connection\n" + what + "\n");
        for (int failures = 0;;) {
            bool regained = false;
            const Failure failure = attempt([&] { regained = regain_request(); });
            if (!failure) return regained;
            if (failure.kind != Failure::Kind::lost_connection) failure.rethrow();
            log_.print("error: broken_connection\n" + failure.what + "\n");
            retry_.sleep(retry_.after(++failures));
        }
    }

    // On a new connection: the request's lock again, and the request still
    // this worker's.
    bool regain_request() {
        db_.openConnect();
        if (!lock_recalculation(&db_, request_id_)) {
            log_.print("task " + std::to_string(request_id_) + ": another worker took over this request\n");
            return false;
        }
        if (claimed_ && read_state() != kStateRunning) {
            log_.print("task " + std::to_string(request_id_) + ": the request is no longer claimed\n");
            return false;
        }
        return true;
    }

    // After a reconnect the database is the truth: whether the request's
    // stored progress is no longer the last one this worker committed (a
    // failover to a standby that had not received it); the worker then goes
    // on after the stored progress, so that the packets whose commits were
    // lost are recalculated, once.
    bool progress_lost() {
        const std::string stored = db_.read_request_progress(request_id_);
        if (stored == committed_progress_) return false;
        const auto shown = [](const std::string& progress) { return progress.empty() ? "none" : progress; };
        log_.print("task " + std::to_string(request_id_) + ": the database's progress is " + shown(stored) + ", not " +
                   shown(committed_progress_) + ": resuming after it\n");
        committed_progress_ = stored;
        return true;
    }

    // The packet after the one whose receipt time is the request's progress;
    // the first when no packet of the list has it.
    size_t resume_index(const std::vector<param_info>& packets) const {
        for (size_t k = packets.size(); k > 0; --k)
            if (packets[k - 1].receipt_date == committed_progress_) return k;
        return 0;
    }

    int read_state() {
        int state = 0;
        int control = 0;
        db_.getStateRecalculation(request_id_, state, control);
        return state;
    }

    // What a worker does after a packet.
    enum class Go {
        on,                    // with the next packet
        from_stored_progress,  // after the request's stored progress: a failover lost commits
        paused_or_stopped,     // as the request's control asked
        request_lost,          // to another worker
    };

    // One packet with its error handling (packet_unit.h): the packet's
    // results and the request's progress in one unit of work, so that a
    // worker that dies resumes right after the last packet stored. With
    // savepoints a refused statement has undone itself alone and, as after
    // any other error, what came before it is logged and stored without
    // progress (the next packet's covers it). A packet given up after its
    // tries is logged and the worker goes on, as after any error but a lost
    // connection; an error its unit does not handle skips the packet at
    // once, without a pause. The packet and a request it finished are
    // reported to the metrics once the unit has committed.
    Go recalculate_until_done(const param_info& packet) {
        PacketTries tries(retry_, log_, metrics_);
        int next_state = kStateRunning;
        bool progress_recorded = false;
        const PacketWork work = [&](PacketEnd& end) {
            const std::string line =
                "task: " + std::to_string(request_id_) + ", param_info_id: " + std::to_string(packet.id) + "\n";
            std::cout << line << std::flush;
            log_.print(line);
            next_state = kStateRunning;
            progress_recorded = false;
            end.module_type = packet.type_mod;
            end.outcome = run_packet(packet, mode_, db_, types_, log_);
            next_state = record_progress(packet.receipt_date);
            progress_recorded = true;
        };
        const TryPolicy policy{PacketThread::recalculation, FailureLog{&log_, nullptr}, FailureScene{}, std::nullopt};
        for (;;) {
            TriesResult result;
            const Failure unhandled = attempt([&] { result = run_packet_tries(tries, db_, policy, work); });
            if (unhandled.kind == Failure::Kind::lost_connection) {
                result.end = TriesEnd::lost;
                result.failure = unhandled;
            } else if (unhandled) {
                log_failure(log_, unhandled, kPacketSkipped);
                return Go::on;
            }
            switch (result.end) {
                case TriesEnd::stored:
                case TriesEnd::skipped:
                    if (progress_recorded) committed_progress_ = packet.receipt_date;
                    if (next_state == kStateFinished) metrics_.recalculation_finished();
                    return result.end == TriesEnd::skipped || next_state == kStateRunning ? Go::on
                                                                                          : Go::paused_or_stopped;
                case TriesEnd::given_up: give_up(result.failure); return Go::on;
                case TriesEnd::lost: break;
            }
            if (!reconnect(result.failure.what)) return Go::request_lost;
            if (progress_lost()) return Go::from_stored_progress;
            if (!tries.again_after(result.failure)) {
                give_up(result.failure);
                return Go::on;
            }
        }
    }

    void give_up(const Failure& failure) {
        FailureScene given_up = kPacketSkipped;
        given_up.given_up = PacketTries::given_up_text(failure);
        log_failure(log_, failure, given_up);
        metrics_.packet_given_up();
    }

    // The request's state after a packet, as its control asks: waiting when
    // it is paused, finished when it is stopped, else running.
    int record_progress(const std::string& receipt_date) {
        int state = 0;
        int control = 0;
        db_.getStateRecalculation(request_id_, state, control);
        const int next_state = control == kControlPause  ? kStateWaiting
                               : control == kControlStop ? kStateFinished
                                                         : kStateRunning;
        db_.writeRecalculation(request_id_, next_state, receipt_date);
        return next_state;
    }

    WorkPostgreSQL& db_;
    PrintLog& log_;
    const int request_id_;
    const PacketRunMode mode_;
    const ModuleTypes types_;
    const storage::Pauses retry_;
    const ServiceMetrics& metrics_;
    bool claimed_ = false;
    // The request's progress as this worker's own commits left it: the
    // receipt time of the last packet it committed with its progress.
    std::string committed_progress_;
};

}  // namespace

void task(std::string host, std::string name, std::string password, std::string user, std::vector<param_info> packets,
          int window, int request_id, storage::Pauses retry, const ServiceMetrics* metrics,
          std::string application_name, std::string error_log) {
    if (packets.empty()) return;
    PrintLog log(false, true,
                 worker_log_name(name, packets.front().receipt_date, packets.back().receipt_date, time_now(1, "")),
                 LogKind::recalculation);
    log.set_metrics(*metrics);
    try {
        const Failure failure = attempt([&] {
            WorkPostgreSQL db(host, name, user, password, &log, retry, storage::FaultHook::from_environment("worker"),
                              application_name);
            db.set_metrics(*metrics);
            try {
                db.check_fit();
            } catch (const storage::StartRefused& refusal) {
                throw storage::DatabaseMisfit(refusal.what());
            }
            Worker(db, log, request_id, window, retry, *metrics).run(std::move(packets));
        });
        log_failure(log, failure, kOutsideAPacket);
    } catch (const storage::DatabaseMisfit& misfit) {
        end_on_misfit(misfit.what(), log, error_log);
    }
}
