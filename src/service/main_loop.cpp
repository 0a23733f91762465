#include "service/main_loop.h"

#include <algorithm>
#include <csignal>
#include <limits>
#include <thread>

#include <pqxx/pqxx>

#include "Calculation.h"
#include "storage/DataBase.h"
#include "supervision/ModuleWork.h"
#include "PrintLog.h"
#include "func/saturated.h"
#include "func/time_text.h"
#include "service/error_log.h"
#include "service/signals.h"
#include "storage/unit_of_work.h"

namespace {

const char* const kHighestIdQuery = "SELECT ID FROM PARAM_INFO ORDER BY ID DESC LIMIT 1";

std::string seconds_text(std::chrono::milliseconds pause)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(pause).count());
}

int32_t whole_milliseconds_since(std::chrono::steady_clock::time_point start)
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return static_cast<int32_t>(std::min<int64_t>(elapsed, std::numeric_limits<int32_t>::max()));
}

}  // namespace

MainLoop::MainLoop(PacketServices services, LoopOptions options, int32_t current_id, int32_t reprocessing_bound)
    : services_(services),
      options_(std::move(options)),
      current_id_(current_id),
      reprocessing_bound_(reprocessing_bound),
      clocks_(services.instance->getIntervalAnalyzeModule(), services.instance->getIntervalControlTask())
{
}

void MainLoop::run()
{
    while (pass()) {
    }
}

bool MainLoop::pass()
{
    Calculation& instance = *services_.instance;
    try {
        const bool reload = take_reload_request();
        if (reload || clocks_.settingsDue())
            refreshSettings(reload);
        clocks_.countPass(instance.getIntervalAnalyzeModule(), instance.getIntervalControlTask(),
                          options_.middle_counter);
        const auto started = std::chrono::steady_clock::now();
        reprocessing_ = current_id_ <= reprocessing_bound_;
        const int32_t highest = services_.db->getValueInt(kHighestIdQuery);
        const int32_t lag = saturated32(static_cast<int64_t>(highest) - current_id_);
        const bool packet_due = current_id_ <= highest;
        // A packet records the progress in its own unit of work.
        if (!packet_due) {
            recordProgress(lag, current_id_ - 1);
            services_.metrics->last_finished(current_id_ - 1, highest);
        }
        clocks_.wrapPassClock();
        if (!reprocessing_)
            runTimedActions();
        if (packet_due) {
            // A packet given up by any error but a statement error ends the
            // pass without the stop test, as every error handler does.
            if (!processPacket(highest, lag))
                return true;
            advance();
            const int32_t duration = whole_milliseconds_since(started);
            clocks_.setPassDuration(duration);
            services_.log->print("time spent processing: " + std::to_string(duration) + "ms\n");
        }
        if (stopReached())
            return false;
        if (highest < current_id_) {
            services_.log->print("pause: " + seconds_text(options_.timing.idle_pause) + "\n");
            // A reload request ends the pause early; the pass counts the time it paused.
            const auto idle = options_.timing.idle_pause;
            const auto paused = std::min(pause_unless_reload(idle), idle);
            clocks_.setPassDuration(static_cast<int32_t>(paused.count()));
        }
        return true;
    } catch (const pqxx::broken_connection& e) {
        logError("error connect, pause: " + seconds_text(options_.timing.idle_pause) + "c\n",
                 lost_connection_record(time_now(1, ""), e.what()));
        std::this_thread::sleep_for(options_.timing.idle_pause);
        reconnect();
    } catch (const std::exception& e) {
        logError("error: exception, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                 other_error_record(time_now(1, ""), current_id_, e.what(), false));
        std::this_thread::sleep_for(options_.timing.error_pause);
    } catch (...) {
        logError("error: unknown error, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                 unknown_error_record(time_now(1, ""), current_id_, false));
        std::this_thread::sleep_for(options_.timing.error_pause);
    }
    return true;
}

void MainLoop::refreshSettings(bool reload)
{
    if (reload) {
        services_.log->print("SIGHUP: reload\n");
        options_.error_log.append(signal_record(SIGHUP));
    }
    // The clock restarts before the read: a refresh that fails waits for
    // its next minute instead of holding every pass up.
    clocks_.settingsRefreshed();
    Calculation& instance = *services_.instance;
    instance.readVskSettings();
    if (instance.getMiddle() != 0)
        options_.window = instance.getMiddle();
    services_.log->setPrintFile(instance.getLog());
}

void MainLoop::runTimedActions()
{
    const Calculation& instance = *services_.instance;
    if (clocks_.takeSupervision(instance.getIntervalAnalyzeModule()))
        outsideThePacket("supervision", [this] {
            services_.supervisor->analyze_gateway();
            services_.supervisor->analyze();
            services_.log->print("control object, module, gateway\n");
        });
    if (clocks_.takeRecalculation(instance.getIntervalControlTask()))
        outsideThePacket("recalculation check", [this] {
            start_recalculation(services_.db, services_.log, options_.recalculation);
        });
}

template <typename Action>
void MainLoop::outsideThePacket(const char* what, Action action)
{
    try {
        action();
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("error: exception in the ") + what + ": " + e.what() + "\n",
                 other_error_record(time_now(1, ""), current_id_, e.what(), false));
    } catch (...) {
        logError(std::string("error: unknown error in the ") + what + "\n",
                 unknown_error_record(time_now(1, ""), current_id_, false));
    }
}

bool MainLoop::processPacket(int32_t highest, int32_t lag)
{
    if (storedBeforeTheLoss())
        return true;
    const PacketPass pass{current_id_,
                          reprocessing_,
                          options_.source_filter,
                          options_.window,
                          options_.middle_counter == 0 || clocks_.averagingCounter() == 0,
                          clocks_.passClock()};
    PacketMemory before = memory();
    const auto started = std::chrono::steady_clock::now();
    PacketEnd end;
    UnitOfWork work(services_.db);
    bool given_up = false;  // by an error other than a statement error
    try {
        process_packet(services_, pass, status_slots_, end);
    } catch (const pqxx::broken_connection&) {
        restore(std::move(before));
        throw;
    } catch (const pqxx::sql_error& e) {
        // The failed statement alone was undone: what came before it stays.
        logError(std::string("error sql\n") + e.what() + "\n",
                 statement_error_record(time_now(1, ""), current_id_, e.what()));
        end.outcome = PacketOutcome::failed;
    } catch (const std::exception& e) {
        logError("error: exception, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                 other_error_record(time_now(1, ""), current_id_, e.what(), true));
        end.outcome = PacketOutcome::failed;
        given_up = true;
    } catch (...) {
        logError("error: unknown error, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                 unknown_error_record(time_now(1, ""), current_id_, true));
        end.outcome = PacketOutcome::failed;
        given_up = true;
    }
    try {
        recordProgress(lag, current_id_);
    } catch (...) {
        restore(std::move(before));
        throw;
    }
    try {
        work.commit();
    } catch (const pqxx::broken_connection&) {
        // Whether the server committed is known only after the reconnect.
        unsure_commit_ = UnsureCommit{std::move(before), PacketReport{end, seconds_since(started), highest}};
        throw;
    } catch (...) {
        restore(std::move(before));
        throw;
    }
    reportCommitted(PacketReport{end, seconds_since(started), highest});
    if (!given_up)
        return true;
    advance();
    services_.log->print("skip current id\n");
    std::this_thread::sleep_for(options_.timing.error_pause);
    return false;
}

bool MainLoop::storedBeforeTheLoss()
{
    if (!unsure_commit_)
        return false;
    const bool stored = services_.instance->readProgress() == current_id_;
    if (stored)
        reportCommitted(unsure_commit_->report);
    else
        restore(std::move(unsure_commit_->before));
    unsure_commit_.reset();
    return stored;
}

void MainLoop::reportCommitted(const PacketReport& report) const
{
    services_.metrics->packet_finished(PacketThread::main_loop, report.end, report.seconds);
    services_.metrics->last_finished(current_id_, report.highest);
}

void MainLoop::recordProgress(int32_t lag, int32_t last_passed)
{
    services_.instance->updateCalc(lag, last_passed, time_now(1, "+0:00"));
}

MainLoop::PacketMemory MainLoop::memory() const
{
    return PacketMemory{status_slots_, services_.supervisor->moduleState, *services_.cache};
}

void MainLoop::restore(PacketMemory before)
{
    status_slots_ = std::move(before.slots);
    services_.supervisor->moduleState = std::move(before.module_states);
    *services_.cache = std::move(before.cache);
}

void MainLoop::advance()
{
    if (current_id_ < std::numeric_limits<int32_t>::max())
        ++current_id_;
}

bool MainLoop::stopReached() const
{
    return options_.stop_id != 0 && static_cast<int64_t>(options_.stop_id) - current_id_ <= 0;
}

void MainLoop::reconnect()
{
    try {
        services_.db->openConnect();
    } catch (const std::exception& e) {
        services_.log->print(std::string("error: reconnect: ") + e.what() + "\n");
    } catch (...) {
        services_.log->print("error: reconnect: unknown error\n");
    }
}

void MainLoop::logError(const std::string& line, const std::string& record)
{
    services_.log->print(line);
    options_.error_log.append(record);
}
