#include "service/main_loop.h"

#include <algorithm>
#include <csignal>
#include <limits>
#include <thread>

#include "func/saturated.h"
#include "func/time_text.h"
#include "log/PrintLog.h"
#include "service/Calculation.h"
#include "service/error_log.h"
#include "service/signals.h"
#include "storage/DataBase.h"
#include "storage/failures.h"
#include "storage/unit_of_work.h"
#include "supervision/ModuleWork.h"

namespace {

std::string seconds_text(std::chrono::milliseconds pause) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(pause).count());
}

int32_t whole_milliseconds_since(std::chrono::steady_clock::time_point start) {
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
      clocks_(services.instance->getIntervalAnalyzeModule(), services.instance->getIntervalControlTask()) {}

void MainLoop::run() {
    while (pass()) {
    }
}

bool MainLoop::pass() {
    bool go_on = true;
    const Failure failure = attempt([&] { go_on = pass_packet(); });
    switch (failure.kind) {
        case Failure::Kind::none: return go_on;
        case Failure::Kind::lost_connection:
            log_error("error connect, pause: " + seconds_text(options_.timing.idle_pause) + "c\n",
                      lost_connection_record(time_now(1, ""), failure.what));
            std::this_thread::sleep_for(options_.timing.idle_pause);
            reconnect();
            return true;
        case Failure::Kind::statement:
        case Failure::Kind::other:
            log_error("error: exception, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                      other_error_record(time_now(1, ""), current_id_, failure.what, false));
            break;
        case Failure::Kind::unknown:
            log_error("error: unknown error, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                      unknown_error_record(time_now(1, ""), current_id_, false));
            break;
    }
    std::this_thread::sleep_for(options_.timing.error_pause);
    return true;
}

bool MainLoop::pass_packet() {
    Calculation& instance = *services_.instance;
    const bool reload = take_reload_request();
    if (reload || clocks_.settings_due()) refresh_settings(reload);
    clocks_.count_pass(instance.getIntervalAnalyzeModule(), instance.getIntervalControlTask(), options_.middle_counter);
    const auto started = std::chrono::steady_clock::now();
    reprocessing_ = current_id_ <= reprocessing_bound_;
    const int32_t highest = services_.db->read_highest_packet_id();
    const int32_t lag = saturated32(static_cast<int64_t>(highest) - current_id_);
    const bool packet_due = current_id_ <= highest;
    // A packet records the progress in its own unit of work.
    if (!packet_due) {
        record_progress(lag, current_id_ - 1);
        services_.metrics->last_finished(current_id_ - 1, highest);
    }
    clocks_.wrap_pass_clock();
    if (!reprocessing_) run_timed_actions();
    if (packet_due) {
        // A packet given up by any error but a statement error ends the
        // pass without the stop test, as every error handler does.
        if (!run_packet_unit(highest, lag)) return true;
        advance();
        const int32_t duration = whole_milliseconds_since(started);
        clocks_.set_pass_duration(duration);
        services_.log->print("time spent processing: " + std::to_string(duration) + "ms\n");
    }
    if (stop_reached()) return false;
    if (highest < current_id_) {
        services_.log->print("pause: " + seconds_text(options_.timing.idle_pause) + "\n");
        // A reload request ends the pause early; the pass counts the time it paused.
        const auto idle = options_.timing.idle_pause;
        const auto paused = std::min(pause_unless_reload(idle), idle);
        clocks_.set_pass_duration(static_cast<int32_t>(paused.count()));
    }
    return true;
}

void MainLoop::refresh_settings(bool reload) {
    if (reload) {
        services_.log->print("SIGHUP: reload\n");
        options_.error_log.append(signal_record(SIGHUP));
    }
    // The clock restarts before the read: a refresh that fails waits for
    // its next minute instead of holding every pass up.
    clocks_.settings_refreshed();
    Calculation& instance = *services_.instance;
    instance.readVskSettings();
    if (instance.getMiddle() != 0) options_.window = instance.getMiddle();
    services_.log->setPrintFile(instance.getLog());
}

void MainLoop::run_timed_actions() {
    const Calculation& instance = *services_.instance;
    if (clocks_.take_supervision(instance.getIntervalAnalyzeModule()))
        outside_the_packet("supervision", [this] {
            services_.supervisor->analyze_gateway();
            services_.supervisor->analyze();
            services_.log->print("control object, module, gateway\n");
        });
    if (clocks_.take_recalculation(instance.getIntervalControlTask()))
        outside_the_packet("recalculation check",
                           [this] { start_recalculation(services_.db, services_.log, options_.recalculation); });
}

template <typename Action>
void MainLoop::outside_the_packet(const char* what, Action action) {
    const Failure failure = attempt(action);
    switch (failure.kind) {
        case Failure::Kind::none: return;
        case Failure::Kind::lost_connection: failure.rethrow();
        case Failure::Kind::statement:
        case Failure::Kind::other:
            log_error(std::string("error: exception in the ") + what + ": " + failure.what + "\n",
                      other_error_record(time_now(1, ""), current_id_, failure.what, false));
            return;
        case Failure::Kind::unknown:
            log_error(std::string("error: unknown error in the ") + what + "\n",
                      unknown_error_record(time_now(1, ""), current_id_, false));
            return;
    }
}

bool MainLoop::run_packet_unit(int32_t highest, int32_t lag) {
    if (stored_before_the_loss()) return true;
    const PacketPass pass{current_id_,
                          reprocessing_,
                          options_.source_filter,
                          options_.window,
                          options_.middle_counter == 0 || clocks_.averaging_counter() == 0,
                          clocks_.pass_clock()};
    PacketMemory before = memory();
    const auto started = std::chrono::steady_clock::now();
    PacketEnd end;
    UnitOfWork work(services_.db);
    const Failure failure = attempt([&] { process_packet(services_, pass, status_slots_, end); });
    bool given_up = false;  // by an error other than a statement error
    switch (failure.kind) {
        case Failure::Kind::none: break;
        case Failure::Kind::lost_connection: restore(std::move(before)); failure.rethrow();
        case Failure::Kind::statement:
            // The failed statement alone was undone: what came before it stays.
            log_error("error sql\n" + failure.what + "\n",
                      statement_error_record(time_now(1, ""), current_id_, failure.what));
            end.outcome = PacketOutcome::failed;
            break;
        case Failure::Kind::other:
            log_error("error: exception, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                      other_error_record(time_now(1, ""), current_id_, failure.what, true));
            end.outcome = PacketOutcome::failed;
            given_up = true;
            break;
        case Failure::Kind::unknown:
            log_error("error: unknown error, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                      unknown_error_record(time_now(1, ""), current_id_, true));
            end.outcome = PacketOutcome::failed;
            given_up = true;
            break;
    }
    if (const Failure progress = attempt([&] { record_progress(lag, current_id_); })) {
        restore(std::move(before));
        progress.rethrow();
    }
    if (const Failure commit = attempt([&] { work.commit(); })) {
        // After a lost connection whether the server committed is known
        // only after the reconnect.
        if (commit.kind == Failure::Kind::lost_connection)
            unsure_commit_ = UnsureCommit{std::move(before), PacketReport{end, seconds_since(started), highest}};
        else
            restore(std::move(before));
        commit.rethrow();
    }
    report_committed(PacketReport{end, seconds_since(started), highest});
    if (!given_up) return true;
    advance();
    services_.log->print("skip current id\n");
    std::this_thread::sleep_for(options_.timing.error_pause);
    return false;
}

bool MainLoop::stored_before_the_loss() {
    if (!unsure_commit_) return false;
    const bool stored = services_.instance->read_progress() == current_id_;
    if (stored)
        report_committed(unsure_commit_->report);
    else
        restore(std::move(unsure_commit_->before));
    unsure_commit_.reset();
    return stored;
}

void MainLoop::report_committed(const PacketReport& report) const {
    services_.metrics->packet_finished(PacketThread::main_loop, report.end, report.seconds);
    services_.metrics->last_finished(current_id_, report.highest);
}

void MainLoop::record_progress(int32_t lag, int32_t last_passed) {
    services_.instance->updateCalc(lag, last_passed, time_now(1, "+0:00"));
}

MainLoop::PacketMemory MainLoop::memory() const {
    return PacketMemory{status_slots_, services_.supervisor->moduleState};
}

void MainLoop::restore(PacketMemory before) {
    status_slots_ = std::move(before.slots);
    services_.supervisor->moduleState = std::move(before.module_states);
}

void MainLoop::advance() {
    if (current_id_ < std::numeric_limits<int32_t>::max()) ++current_id_;
}

bool MainLoop::stop_reached() const {
    return options_.stop_id != 0 && static_cast<int64_t>(options_.stop_id) - current_id_ <= 0;
}

void MainLoop::reconnect() {
    const Failure failure = attempt([this] { services_.db->openConnect(); });
    if (failure)
        services_.log->print("error: reconnect: " + (failure.what.empty() ? "unknown error" : failure.what) + "\n");
}

void MainLoop::log_error(const std::string& line, const std::string& record) {
    services_.log->print(line);
    options_.error_log.append(record);
}
