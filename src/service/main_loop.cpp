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
            // Reopened at once.
            log_error("error connect, pause: 0c\n", lost_connection_record(time_now(1, ""), failure.what));
            if (reconnect()) follow_the_stored_progress();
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
    pause(options_.timing.error_pause);
    return true;
}

bool MainLoop::pass_packet() {
    Calculation& instance = *services_.instance;
    const bool reload = take_reload_request();
    if (reload || clocks_.settings_due())
        refresh_settings(reload);
    else if (model_older_than(options_.timing.model_age))
        read_equipment_model();
    clocks_.count_pass(instance.getIntervalAnalyzeModule(), instance.getIntervalControlTask(), options_.middle_counter);
    const auto started = std::chrono::steady_clock::now();
    reprocessing_ = current_id_ <= reprocessing_bound_;
    const int32_t highest = services_.db->read_highest_packet_id();
    const int32_t lag = saturated32(static_cast<int64_t>(highest) - current_id_);
    const bool packet_due = current_id_ <= highest;
    // A packet records the progress in its own unit of work.
    if (!packet_due) {
        record_progress(lag, current_id_ - 1);
        committed_progress_ = current_id_ - 1;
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
        // A reload request ends the pause early; the pass counts the time it
        // paused (the whole nominal pause when none came).
        const auto idle = options_.timing.idle_pause;
        const auto real = std::chrono::ceil<std::chrono::milliseconds>(options_.timing.retry.real(idle));
        const auto paused = pause_unless_reload(real);
        clocks_.set_pass_duration(static_cast<int32_t>((paused >= real ? idle : std::min(paused, idle)).count()));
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
    read_equipment_model();
}

void MainLoop::know_the_source(const param_info& packet) {
    // A module added a second ago is processed like one added a day ago.
    constexpr std::chrono::milliseconds kRereadPause{1000};
    if (packet.id != 0 && !services_.db->knows_source(packet.source) && model_older_than(kRereadPause))
        read_equipment_model();
}

void MainLoop::read_equipment_model() {
    // As the settings: a reading that fails is tried again when it is due
    // next, not in every pass; the model read before stays in use.
    model_read_ = std::chrono::steady_clock::now();
    services_.db->load_equipment_model();
}

bool MainLoop::model_older_than(std::chrono::milliseconds age) const {
    return std::chrono::steady_clock::now() - model_read_ >= options_.timing.retry.real(age);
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
    const PacketPass pass{current_id_,
                          reprocessing_,
                          options_.source_filter,
                          options_.window,
                          options_.middle_counter == 0 || clocks_.averaging_counter() == 0,
                          clocks_.pass_clock()};
    const param_info packet = read_packet(services_, current_id_);
    know_the_source(packet);
    PacketTries tries(options_.timing.retry, *services_.log, *services_.metrics);
    for (;;) {
        if (stored_before_the_loss()) return true;
        services_.db->set_savepoints(tries.savepoints());
        Failure failure;
        switch (try_packet(pass, packet, tries, highest, lag, failure)) {
            case TryEnd::committed: return true;
            case TryEnd::skipped:
                advance();
                services_.log->print("skip current id\n");
                pause(options_.timing.error_pause);
                return false;
            case TryEnd::data_error: tries.data_error(); continue;
            case TryEnd::transient: break;
        }
        if (failure.kind == Failure::Kind::lost_connection) {
            log_error("error connect, pause: 0c\n", lost_connection_record(time_now(1, ""), failure.what));
            if (reconnect()) {
                if (stored_before_the_loss()) return true;
                // The pass ends: the loop goes on where the database says.
                if (follow_the_stored_progress()) return false;
            }
        }
        if (tries.last()) {
            give_up(packet, highest, lag, failure);
            return true;
        }
        tries.retry_after(failure);
    }
}

MainLoop::TryEnd MainLoop::try_packet(const PacketPass& pass, const param_info& packet, const PacketTries& tries,
                                      int32_t highest, int32_t lag, Failure& failure) {
    PacketMemory before = memory();
    const auto started = std::chrono::steady_clock::now();
    PacketEnd end;
    UnitOfWork work(services_.db);
    failure = attempt([&] { process_packet(services_, pass, status_slots_, packet, end); });
    if (failure && tries.after_work(failure) != PacketTries::Next::keep) {
        restore(std::move(before));
        return rolled_back(tries.after_work(failure));
    }
    bool skipped = false;   // by an error other than a data error
    bool given_up = false;  // by a transient failure on every try
    switch (failure.kind) {
        case Failure::Kind::none:
        case Failure::Kind::lost_connection: break;
        case Failure::Kind::statement: {
            // The refused statement alone was undone: what came before it stays.
            given_up = failure.transient();
            const std::string given_up_text = given_up ? PacketTries::given_up_text(failure) : "";
            log_error("error sql\n" + failure.what + "\n" + given_up_text,
                      statement_error_record(time_now(1, ""), current_id_, failure.what) + given_up_text);
            end.outcome = PacketOutcome::failed;
            break;
        }
        case Failure::Kind::other:
            log_error("error: exception, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                      other_error_record(time_now(1, ""), current_id_, failure.what, true));
            end.outcome = PacketOutcome::failed;
            skipped = true;
            break;
        case Failure::Kind::unknown:
            log_error("error: unknown error, pause: " + seconds_text(options_.timing.error_pause) + "c\n",
                      unknown_error_record(time_now(1, ""), current_id_, true));
            end.outcome = PacketOutcome::failed;
            skipped = true;
            break;
    }
    const Failure committed = attempt([&] {
        record_progress(lag, current_id_);
        work.commit();
    });
    if (committed) {
        // After a connection lost at the commit whether the server committed
        // is known only after the reconnect.
        if (committed.kind == Failure::Kind::lost_connection && !work.open())
            unsure_commit_ = UnsureCommit{std::move(before), PacketReport{end, seconds_since(started), highest}};
        else
            restore(std::move(before));
        const std::optional<PacketTries::Next> next = tries.after_commit(committed);
        if (!next) committed.rethrow();
        failure = committed;
        return rolled_back(*next);
    }
    committed_progress_ = current_id_;
    report_committed(PacketReport{end, seconds_since(started), highest});
    if (given_up) services_.metrics->packet_given_up();
    return skipped ? TryEnd::skipped : TryEnd::committed;
}

MainLoop::TryEnd MainLoop::rolled_back(PacketTries::Next next) {
    return next == PacketTries::Next::repeat ? TryEnd::transient : TryEnd::data_error;
}

void MainLoop::give_up(const param_info& packet, int32_t highest, int32_t lag, const Failure& failure) {
    const std::string given_up_text = PacketTries::given_up_text(failure);
    log_error("error sql\n" + failure.what + "\n" + given_up_text,
              statement_error_record(time_now(1, ""), current_id_, failure.what) + given_up_text);
    const auto started = std::chrono::steady_clock::now();
    services_.db->set_savepoints(false);
    UnitOfWork work(services_.db);
    record_progress(lag, current_id_);
    work.commit();
    committed_progress_ = current_id_;
    report_committed(PacketReport{PacketEnd{packet.type_mod, PacketOutcome::failed}, seconds_since(started), highest});
    services_.metrics->packet_given_up();
}

bool MainLoop::stored_before_the_loss() {
    if (!unsure_commit_) return false;
    const bool stored = services_.instance->read_progress() == current_id_;
    if (stored) {
        committed_progress_ = current_id_;
        report_committed(unsure_commit_->report);
    } else {
        restore(std::move(unsure_commit_->before));
    }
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

bool MainLoop::reconnect() {
    const Failure failure = attempt([this] { services_.db->openConnect(); });
    if (failure)
        services_.log->print("error: reconnect: " + (failure.what.empty() ? "unknown error" : failure.what) + "\n");
    return !failure;
}

bool MainLoop::follow_the_stored_progress() {
    if (!committed_progress_) return false;
    // Without a progress in its row an instance starts after the highest
    // packet processed.
    const int32_t progress = services_.instance->read_progress();
    const int32_t stored = progress != 0 ? progress : services_.db->read_highest_processed_packet_id();
    if (stored >= *committed_progress_) return false;
    const int32_t resume = stored < std::numeric_limits<int32_t>::max() ? stored + 1 : stored;
    services_.log->print("the database's progress is " + std::to_string(stored) + ", behind " +
                         std::to_string(*committed_progress_) + ": resuming at " + std::to_string(resume) + "\n");
    // What a start of the service would have: no status slot taken, the
    // supervision read afresh, the settings, the equipment model and the
    // timed actions due at once.
    status_slots_.clear();
    *services_.supervisor = ModuleWork(services_.db, services_.log);
    clocks_ = LoopClocks(services_.instance->getIntervalAnalyzeModule(), services_.instance->getIntervalControlTask());
    unsure_commit_.reset();
    current_id_ = resume;
    committed_progress_ = stored;
    return true;
}

void MainLoop::log_error(const std::string& line, const std::string& record) {
    services_.log->print(line);
    options_.error_log.append(record);
}
