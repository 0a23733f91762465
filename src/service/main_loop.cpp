#include "service/main_loop.h"

#include <algorithm>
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
        if (clocks_.settingsDue())
            refreshSettings();
        clocks_.countPass(instance.getIntervalAnalyzeModule(), instance.getIntervalControlTask(),
                          options_.middle_counter);
        const auto started = std::chrono::steady_clock::now();
        reprocessing_ = current_id_ <= reprocessing_bound_;
        const int32_t highest = services_.db->getValueInt(kHighestIdQuery);
        const int64_t lag = static_cast<int64_t>(highest) - current_id_;
        instance.updateCalc(saturated32(lag), current_id_, time_now(1, "+0:00"));
        clocks_.wrapPassClock();
        if (!reprocessing_)
            runTimedActions();
        if (current_id_ <= highest) {
            // A packet given up by any error but a statement error ends the
            // pass without the stop test, as every error handler does.
            if (!processPacket())
                return true;
            advance();
            const int32_t duration = whole_milliseconds_since(started);
            clocks_.setPassDuration(duration);
            services_.log->print("time spent processing: " + std::to_string(duration) + "ms\n");
        }
        services_.metrics->last_finished(current_id_ - 1, highest);
        if (highest < current_id_) {
            services_.log->print("pause: " + seconds_text(options_.timing.idle_pause) + "\n");
            clocks_.setPassDuration(static_cast<int32_t>(options_.timing.idle_pause.count()));
            std::this_thread::sleep_for(options_.timing.idle_pause);
        }
        return !stopReached();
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

void MainLoop::refreshSettings()
{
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

bool MainLoop::processPacket()
{
    const PacketPass pass{current_id_,
                          reprocessing_,
                          options_.source_filter,
                          options_.window,
                          options_.middle_counter == 0 || clocks_.averagingCounter() == 0,
                          clocks_.passClock()};
    PacketEnd end;
    const auto started = std::chrono::steady_clock::now();
    const auto finished = [&](PacketOutcome outcome) {
        end.outcome = outcome;
        services_.metrics->packet_finished(PacketThread::main_loop, end, seconds_since(started));
    };
    try {
        process_packet(services_, pass, status_slots_, end);
        finished(end.outcome);
        return true;
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (const pqxx::sql_error& e) {
        logError(std::string("error sql\n") + e.what() + "\n",
                 statement_error_record(time_now(1, ""), current_id_, e.what()));
        finished(PacketOutcome::failed);
        return true;
    } catch (const std::exception& e) {
        logError("error: exception, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                 other_error_record(time_now(1, ""), current_id_, e.what(), true));
    } catch (...) {
        logError("error: unknown error, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                 unknown_error_record(time_now(1, ""), current_id_, true));
    }
    finished(PacketOutcome::failed);
    advance();
    services_.log->print("skip current id\n");
    std::this_thread::sleep_for(options_.timing.error_pause);
    return false;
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
    append_error_record(options_.error_log, record);
}
