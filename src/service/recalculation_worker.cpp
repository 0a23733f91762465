#include "service/recalculation_worker.h"

#include <iostream>
#include <optional>
#include <thread>

#include <pqxx/pqxx>

#include "pipeline/Aggregate.h"
#include "pipeline/DataCache.h"
#include "pipeline/DataParsing.h"
#include "pipeline/Module.h"
#include "PrintLog.h"
#include "pipeline/Visualization.h"
#include "storage/WorkPostgreSQL.h"
#include "storage/unit_of_work.h"
#include "func/settings_text.h"
#include "func/time_text.h"
#include "service/log_names.h"
#include "service/module_runs.h"
#include "service/recalculation_lock.h"

namespace {

constexpr int kStateWaiting = 1;
constexpr int kStateRunning = 2;
constexpr int kStateFinished = 3;
constexpr int kControlPause = 2;
constexpr int kControlStop = 3;

const std::vector<int> kResultTypes{1, 2, 3};
const std::vector<int> kAveragingTypes{1, 3};

class Worker {
public:
    Worker(WorkPostgreSQL& db, PrintLog& log, DataCache& cache, int request_id, int window,
           std::chrono::milliseconds reconnect_pause, const ServiceMetrics& metrics)
        : db_(db), log_(log), cache_(cache), request_id_(request_id), window_(window),
          reconnect_pause_(reconnect_pause), metrics_(metrics)
    {
    }

    void run(std::vector<param_info> packets)
    {
        const std::string last_receipt = packets.back().receipt_date;
        if (!take(packets.front().receipt_date))
            return;
        for (size_t next = 0; next < packets.size();) {
            const std::optional<bool> outcome = processPacket(packets[next]);
            if (!outcome)
                return;  // lost the request to another worker
            if (!*outcome)
                return;  // paused or stopped
            ++next;
        }
        std::cout << "task: " + std::to_string(request_id_) + ", finish\n" << std::flush;
        if (retrying([&] { return writeState(kStateFinished, last_receipt); }))
            metrics_.recalculation_finished();
    }

private:
    // Takes the request's lock, and then the request itself (state 1 to 2)
    // unless its progress has already passed this list's first packet: a
    // worker slow to connect may find its request taken up again meanwhile.
    // False, logged, when either is refused or failed.
    bool take(const std::string& first_receipt)
    {
        const std::optional<bool> locked = retrying([this] { return lock_recalculation(&db_, request_id_); });
        if (!locked)
            return false;
        if (!*locked) {
            log_.print("task " + std::to_string(request_id_) + ": another worker runs this request\n");
            return false;
        }
        const std::optional<bool> taken =
            retrying([&] { return db_.claimRecalculation(request_id_, first_receipt); });
        if (!taken)
            return false;
        if (!*taken) {
            log_.print("task " + std::to_string(request_id_) + ": the request is not waiting for these packets\n");
            return false;
        }
        claimed_ = true;
        metrics_.recalculation_started();
        return true;
    }

    // Runs `step` until it ends without a lost connection, reconnecting in
    // between. Nothing when the request's lock is lost for good or `step`
    // failed otherwise (logged).
    template <typename Step>
    std::optional<bool> retrying(Step step)
    {
        for (;;) {
            try {
                return step();
            } catch (const pqxx::broken_connection& e) {
                if (!reconnect(e.what()))
                    return std::nullopt;
            } catch (const std::exception& e) {
                log_.print(std::string("error: exception: ") + e.what() + "\n");
                return std::nullopt;
            } catch (...) {
                log_.print("error: unknown error\n");
                return std::nullopt;
            }
        }
    }

    // After a lost connection: pause, reconnect, and take the request's lock
    // again on the new session; false when another worker has it now or,
    // once the request was taken, when it is no longer running (its lock
    // was free meanwhile, so it may have been returned to the queue).
    bool reconnect(const std::string& what)
    {
        log_.print("error: broken_connection\n" + what + "\n");
        for (;;) {
            std::this_thread::sleep_for(reconnect_pause_);
            try {
                db_.openConnect();
                if (!lock_recalculation(&db_, request_id_)) {
                    log_.print("task " + std::to_string(request_id_) + ": another worker took over this request\n");
                    return false;
                }
                if (claimed_ && readState() != kStateRunning) {
                    log_.print("task " + std::to_string(request_id_) + ": the request is no longer claimed\n");
                    return false;
                }
                return true;
            } catch (const pqxx::broken_connection& e) {
                log_.print(std::string("error: broken_connection\n") + e.what() + "\n");
            }
        }
    }

    int readState()
    {
        int state = 0;
        int control = 0;
        db_.getStateRecalculation(request_id_, state, control);
        return state;
    }

    bool writeState(int state, const std::string& time_calculation)
    {
        db_.writeRecalculation(request_id_, state, time_calculation);
        return true;
    }

    // One packet with its error handling: true to go on with the next,
    // false when the request is paused or stopped, nothing when the request
    // was lost to another worker.
    std::optional<bool> processPacket(const param_info& packet)
    {
        for (;;) {
            try {
                return runPacket(packet);
            } catch (const pqxx::broken_connection& e) {
                if (!reconnect(e.what()))
                    return std::nullopt;
            } catch (const pqxx::sql_error& e) {
                log_.print(std::string("error sql: ") + e.what() + "\nskip current id\n");
                return true;
            } catch (const std::exception& e) {
                log_.print(std::string("error: exception: ") + e.what() + "\nskip current id\n");
                return true;
            } catch (...) {
                log_.print("error: unknown error, skip current id\n");
                return true;
            }
        }
    }

    // The packet's results and the request's progress in one unit of work,
    // so that a worker that dies resumes right after the last packet stored.
    // A lost connection rolls the unit back and reaches the caller. Any other
    // error has undone its own statement only: it is logged and what came
    // before it is stored, without progress (the next packet's covers it).
    // The packet and a request it finished are reported to the metrics once
    // the unit has committed.
    bool runPacket(const param_info& stored)
    {
        const std::string line =
            "task: " + std::to_string(request_id_) + ", param_info_id: " + std::to_string(stored.id) + "\n";
        std::cout << line << std::flush;
        log_.print(line);

        const auto started = std::chrono::steady_clock::now();
        UnitOfWork work(&db_);
        PacketOutcome outcome = PacketOutcome::failed;
        int next_state = kStateRunning;
        try {
            param_info packet = stored;
            if (!packet.param_settings.empty())
                packet.settings = parse_param_settings(packet.param_settings);
            const PacketOutcome recalculated = recalculate(packet);
            next_state = recordProgress(packet.receipt_date);
            outcome = recalculated;
        } catch (const pqxx::broken_connection&) {
            throw;
        } catch (const pqxx::sql_error& e) {
            log_.print(std::string("error sql: ") + e.what() + "\nskip current id\n");
        } catch (const std::exception& e) {
            log_.print(std::string("error: exception: ") + e.what() + "\nskip current id\n");
        } catch (...) {
            log_.print("error: unknown error, skip current id\n");
        }
        work.commit();
        metrics_.packet_finished(PacketThread::recalculation, PacketEnd{stored.type_mod, outcome},
                                 seconds_since(started));
        if (next_state == kStateFinished)
            metrics_.recalculation_finished();
        return next_state == kStateRunning;
    }

    // The request's state after a packet, as its control asks: waiting when
    // it is paused, finished when it is stopped, else running.
    int recordProgress(const std::string& receipt_date)
    {
        int state = 0;
        int control = 0;
        db_.getStateRecalculation(request_id_, state, control);
        const int next_state =
            control == kControlPause ? kStateWaiting : control == kControlStop ? kStateFinished : kStateRunning;
        db_.writeRecalculation(request_id_, next_state, receipt_date);
        return next_state;
    }

    PacketOutcome recalculate(const param_info& packet)
    {
        Aggregate aggregate(&db_, packet.source, &log_, packet.receipt_date, &cache_);
        Visualization visualization(&db_, packet.source);
        Module module(&db_, packet.source);
        DataParsing parsing(&db_, &module, packet, &log_, true, &aggregate, visualization.getData(kResultTypes),
                            &cache_);
        const PacketOutcome admitted = admission(parsing, aggregate);
        if (admitted != PacketOutcome::none)
            return admitted;
        parsing.readData();
        if (parsing.invalid)
            return PacketOutcome::rejected;
        run_for_control_points(parsing, aggregate, false);
        const size_t count = parsing.results.size();
        for (size_t i = 0; i < count; ++i) {
            const int index = static_cast<int>(i);
            const int32_t channel_id = parsing.results[i].channel;
            const int32_t point_id = parsing.results[i].control_point;
            parsing.updateLatest(index, visualization.getData(kResultTypes, channel_id, point_id));
            parsing.write(parsing.results[i]);
            if (!aggregate.control_points.empty())
                parsing.computeMiddle(visualization.getData(kAveragingTypes, channel_id, point_id), window_, index);
        }
        return run_outcome(parsing);
    }

    WorkPostgreSQL& db_;
    PrintLog& log_;
    DataCache& cache_;
    const int request_id_;
    const int window_;
    const std::chrono::milliseconds reconnect_pause_;
    const ServiceMetrics& metrics_;
    bool claimed_ = false;
};

}  // namespace

void task(std::string host, std::string name, std::string password, std::string user,
          std::vector<param_info> packets, int window, int request_id, std::chrono::milliseconds reconnect_pause,
          const ServiceMetrics* metrics)
{
    if (packets.empty())
        return;
    PrintLog log(false, true,
                 worker_log_name(name, packets.front().receipt_date, packets.back().receipt_date, time_now(1, "")),
                 LogKind::recalculation);
    log.setMetrics(*metrics);
    try {
        DataCache cache;
        WorkPostgreSQL db(host, name, user, password, &log, reconnect_pause,
                          storage::FaultHook::from_environment("worker"));
        db.setMetrics(*metrics);
        Worker(db, log, cache, request_id, window, reconnect_pause, *metrics).run(std::move(packets));
    } catch (const std::exception& e) {
        log.print(std::string("error: exception: ") + e.what() + "\n");
    } catch (...) {
        log.print("error: unknown error\n");
    }
}
