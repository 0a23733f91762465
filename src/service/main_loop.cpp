/*
 * pass() runs one pass through pass_packet under attempt and turns a failure into a reconnect or a
 * pause. pass_packet refreshes the settings, the equipment model and the share, counts the
 * previous pass's duration on the clocks and takes the next packet from the feed. It then runs the
 * timed actions before that packet. run_packet_unit snapshots the status slots and module states,
 * so each rolled-back try, give-up or escaping exception puts them back. The feed,
 * committed_progress_ and unsure_commit_ are shared state that the progress, reconnect and share
 * paths keep in step.
 */
#include "service/main_loop.h"

#include <algorithm>
#include <csignal>
#include <limits>
#include <set>
#include <thread>

#include "func/saturated.h"
#include "log/PrintLog.h"
#include "service/Calculation.h"
#include "service/failure_log.h"
#include "service/packet_unit.h"
#include "service/signals.h"
#include "storage/DataBase.h"
#include "storage/failures.h"
#include "storage/unit_of_work.h"
#include "supervision/ModuleWork.h"

namespace {

// Truncates toward zero: 1500 ms gives "1".
std::string seconds_text(std::chrono::milliseconds pause) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(pause).count());
}

int32_t whole_milliseconds_since(std::chrono::steady_clock::time_point start) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Clamps to the int32 range so the cast cannot wrap a long pass into a negative duration.
    return static_cast<int32_t>(std::min<int64_t>(elapsed, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The feed and committed_progress_ start at current_id - 1, the id treated as already passed, so
// the first packet read is current_id.
MainLoop::MainLoop(PacketServices services, LoopOptions options, int32_t current_id, int32_t reprocessing_bound)
    : services_(services),
      options_(std::move(options)),
      feed_(*services.db, *services.log, current_id - 1),
      committed_progress_(current_id - 1),
      reprocessing_bound_(reprocessing_bound),
      clocks_(services.instance->getIntervalAnalyzeModule(), services.instance->getIntervalControlTask()) {
    feed_.set_stop_id(options_.stop_id);
}

void MainLoop::run() {
    while (pass()) {
    }
}

bool MainLoop::pass() {
    bool go_on = true;
    // go_on changes only when pass_packet returns, so a failed pass keeps the loop running.
    const Failure failure = attempt([&] { go_on = pass_packet(); });
    if (!failure) return go_on;
    log_failure(failure, FailureScene{.id = current_id(), .pause = options_.timing.error_pause});
    // A lost connection skips the error pause. Only a successful reconnect checks whether the
    // database's progress fell behind.
    if (failure.kind == Failure::Kind::lost_connection) {
        // Reopened at once.
        if (reconnect()) follow_the_stored_progress();
        return true;
    }
    pause(options_.timing.error_pause);
    return true;
}

bool MainLoop::pass_packet() {
    Calculation& instance = *services_.instance;
    // A settings refresh already reads the equipment model, so the age check runs only when no
    // refresh happens.
    const bool reload = take_reload_request();
    if (reload || clocks_.settings_due())
        refresh_settings(reload);
    else if (model_older_than(options_.timing.model_age))
        read_equipment_model();
    // share_ is empty before the first pass, so comparing it with the current share is unequal and
    // the share is followed at once.
    if (owners_due_ || share() != share_) follow_share();
    // Counts the previous pass's duration: pass_duration_ is set near the end of each pass, and
    // this pass's own time is only measured from here.
    clocks_.count_pass(instance.getIntervalAnalyzeModule(), instance.getIntervalControlTask(), options_.middle_counter);
    const auto started = std::chrono::steady_clock::now();
    // The settings' wait is scaled by the retry pauses, like every other span of real time.
    feed_.set_missing_id_wait(options_.timing.retry.real(std::chrono::milliseconds(instance.missing_id_wait())));
    // A copy: the feed drops the packet once it is stored.
    const FedPacket* next = feed_.next();
    const std::optional<FedPacket> packet = next != nullptr ? std::optional<FedPacket>(*next) : std::nullopt;
    // A given-up source of the share is taken at the next pass.
    if (feed_.given_up_source() && options_.source_owners) owners_due_ = true;
    // The packets of a source caught up on lie below the progress, yet were
    // never processed: they run live.
    reprocessing_ = !(packet && packet->catch_up_source) && feed_.current_id() <= reprocessing_bound_;
    const int32_t highest = feed_.highest();
    if (!packet) record_passed_ids(feed_.found(), highest);
    clocks_.wrap_pass_clock();
    // The timed actions are skipped while reprocessing.
    if (!reprocessing_) run_timed_actions();
    if (packet) {
        // A packet given up by any error but a statement error ends the
        // pass without the stop test, as every error handler does.
        if (!run_packet_unit(*packet, highest)) return true;
        const int32_t duration = whole_milliseconds_since(started);
        clocks_.set_pass_duration(duration);
        services_.log->print("time spent processing: " + std::to_string(duration) + "ms\n");
    }
    if (stop_reached()) return false;
    if (!packet) {
        pause_after(feed_.found());
        // When caught up, pause_after has already set the duration from the pause. Otherwise the
        // measured time, including any missing-id pause, is counted.
        if (feed_.found() != PacketFeed::Found::caught_up) clocks_.set_pass_duration(whole_milliseconds_since(started));
    }
    return true;
}

void MainLoop::pause_after(PacketFeed::Found found) {
    if (found == PacketFeed::Found::missing_id) pause(options_.timing.missing_pause);
    if (found != PacketFeed::Found::caught_up) return;
    services_.log->print("pause: " + seconds_text(options_.timing.idle_pause) + "\n");
    // A reload request ends the pause early; the pass counts the time it
    // paused (the whole nominal pause when none came).
    const auto idle = options_.timing.idle_pause;
    // Rounds the scaled pause up to whole milliseconds.
    const auto real = std::chrono::ceil<std::chrono::milliseconds>(options_.timing.retry.real(idle));
    const auto paused = pause_unless_reload(real);
    // A pause that ran its full real length counts as the nominal idle pause. With idle 30000 and
    // real 300, a pause of 300 counts 30000, while a reload after 100 counts min(100, 30000) =
    // 100.
    clocks_.set_pass_duration(static_cast<int32_t>((paused >= real ? idle : std::min(paused, idle)).count()));
}

SourceShare MainLoop::share() const { return services_.instance->share(options_.source_filter); }

void MainLoop::follow_share() {
    const SourceShare now = share();
    if (now != share_) services_.log->print("share: " + now.text() + "\n");
    std::vector<SourceOwner> catching_up;
    if (options_.source_owners) {
        const Calculation& instance = *services_.instance;
        // apply_share works from committed_progress_, the last progress this loop stored.
        const SharedSources sources = services_.db->apply_share(instance.id, now, committed_progress_);
        for (const SourceOwner& owner : sources.given_up)
            services_.log->print("source " + std::to_string(owner.source) + " given up after packet " +
                                 std::to_string(owner.passed_to) + "\n");
        for (const SourceOwner& owner : sources.taken) {
            std::string line =
                "source " + std::to_string(owner.source) + " taken after packet " + std::to_string(owner.passed_to);
            if (owner.catch_up_to > owner.passed_to)
                line += ", catching up to packet " + std::to_string(owner.catch_up_to);
            services_.log->print(line + "\n");
        }
        // Sources another instance still holds are excluded from what the supervision owns.
        std::set<int64_t> held;
        for (const SourceOwner& owner : sources.held) {
            held.insert(owner.source);
            services_.log->print("source " + std::to_string(owner.source) + " waits: instance " +
                                 std::to_string(owner.instance_id.value_or(0)) + " holds it\n");
        }
        // Sources still catching up from before are joined by newly taken ones that lie behind
        // their catch-up target.
        catching_up = sources.catching_up;
        for (const SourceOwner& owner : sources.taken)
            if (owner.catch_up_to > owner.passed_to) catching_up.push_back(owner);
        const bool changed = now != share_ || !sources.given_up.empty() || !sources.taken.empty();
        // The lambda captures now and held by value, so it stays valid after this call.
        services_.supervisor->set_owner([now, held](int64_t source) {
            return now.includes(source) && held.count(source) == 0;
        });
        feed_.set_share(now, instance.id);
        // The feed rereads from the committed progress only when ownership or the share changed.
        if (changed) feed_.restart(committed_progress_, catching_up);
    } else {
        services_.supervisor->set_owner([now](int64_t source) { return now.includes(source); });
        feed_.set_share(now, std::nullopt);
        // The first share is not a change and does not restart the feed.
        if (share_ && now != *share_) feed_.restart(committed_progress_, {});
    }
    share_ = now;
    owners_due_ = false;
}

void MainLoop::refresh_settings(bool reload) {
    if (reload) {
        services_.log->print("SIGHUP: reload\n");
        // Records the signal in the error log as well as the main log.
        options_.error_log.append(signal_record(SIGHUP));
    }
    // The clock restarts before the read: a refresh that fails waits for
    // its next minute instead of holding every pass up.
    clocks_.settings_refreshed();
    Calculation& instance = *services_.instance;
    instance.readVskSettings();
    // A setting of 0 keeps the current window.
    if (instance.getMiddle() != 0) options_.window = instance.getMiddle();
    services_.log->setPrintFile(instance.getLog());
    read_equipment_model();
    // Every refresh makes the owners follow the share at the next step of pass_packet.
    owners_due_ = true;
}

void MainLoop::know_the_source(const param_info& packet) {
    // A module added a second ago is processed like one added a day ago.
    constexpr std::chrono::milliseconds kRereadPause{1000};
    // Id 0 and known sources never trigger a read, and the age test limits rereads to one per
    // scaled second.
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
    // The age is scaled by the retry pauses like every other span of real time.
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
    // A lost connection is rethrown so pass() reconnects. Any other result is handed to
    // log_failure and the pass goes on to its packet.
    const Failure failure = attempt(action);
    if (failure.kind == Failure::Kind::lost_connection) failure.rethrow();
    log_failure(failure, FailureScene{.id = current_id(), .action = what});
}

bool MainLoop::run_packet_unit(const FedPacket& packet, int32_t highest) {
    const param_info& header = packet.header;
    // Averaging is due in every pass when middle_counter is 0, else only when the clock's counter
    // is 0.
    const PacketPass pass{header.id,
                          reprocessing_,
                          options_.source_filter,
                          options_.window,
                          options_.middle_counter == 0 || clocks_.averaging_counter() == 0,
                          clocks_.pass_clock()};
    services_.log->print("id_current: " + std::to_string(header.id) + "\n");
    know_the_source(header);
    // A pending unsure commit is resolved first: when it already stored this packet, nothing runs
    // again.
    if (stored_before_the_loss(packet)) return true;
    PacketTries tries(options_.timing.retry, *services_.log, *services_.metrics);
    // This snapshot is taken once, before any try, and every rollback path restores it.
    const PacketMemory found = memory();
    bool tried = false;
    const PacketWork work = [&](PacketEnd& end) {
        // Each try starts from the memory the packet found: a try rolled
        // back leaves nothing of its own.
        if (tried) restore(found);
        tried = true;
        process_packet(services_, pass, status_slots_, header, end);
    };
    const TryPolicy policy{PacketThread::main_loop, FailureLog{services_.log, &options_.error_log},
                           FailureScene{.id = header.id, .pause = options_.timing.error_pause},
                           PacketProgress{services_.instance, packet.records, highest, packet.catch_up_source}};
    for (;;) {
        TriesResult result;
        try {
            result = run_packet_tries(tries, *services_.db, policy, work);
        } catch (...) {
            restore(found);
            throw;
        }
        switch (result.end) {
            case TriesEnd::stored: count_progress(packet, highest); return true;
            // The partial work committed with the progress. Returning false ends the pass without
            // the stop test.
            case TriesEnd::skipped:
                count_progress(packet, highest);
                services_.log->print("skip current id\n");
                pause(options_.timing.error_pause);
                return false;
            case TriesEnd::given_up:
                // Memory is put back before the unit that records only the progress.
                restore(found);
                give_up(packet, highest, result.failure);
                return true;
            // A lost connection falls through to the reconnect handling below.
            case TriesEnd::lost: break;
        }
        log_failure(result.failure, FailureScene{.id = header.id, .packet = true});
        // The memory changes are kept until the stored progress shows whether the commit landed.
        if (result.commit_unsure)
            unsure_commit_ = UnsureCommit{found, PacketReport{result.packet, result.seconds, highest}};
        else
            restore(found);
        if (reconnect()) {
            if (stored_before_the_loss(packet)) return true;
            // The pass ends: the loop goes on where the database says.
            if (follow_the_stored_progress()) return false;
        }
        // again_after false gives the packet up.
        if (!tries.again_after(result.failure)) {
            give_up(packet, highest, result.failure);
            return true;
        }
        // A pending unsure commit is looked up again before the next try.
        if (stored_before_the_loss(packet)) return true;
    }
}

void MainLoop::give_up(const FedPacket& packet, int32_t highest, const Failure& failure) {
    log_failure(failure, FailureScene{.id = packet.header.id,
                                      .packet = true,
                                      .given_up = PacketTries::given_up_text(failure)});
    const auto started = std::chrono::steady_clock::now();
    // Savepoints are turned off before the unit that records only the progress.
    services_.db->set_savepoints(false);
    UnitOfWork work(services_.db);
    services_.instance->record_progress(packet.records, highest, packet.catch_up_source);
    work.commit();
    // The reported time covers only the give-up unit.
    report_committed(packet, PacketReport{PacketEnd{packet.header.type_mod, PacketOutcome::failed},
                                          seconds_since(started), highest});
    services_.metrics->packet_given_up();
}

bool MainLoop::stored_before_the_loss(const FedPacket& packet) {
    if (!unsure_commit_) return false;
    Calculation& instance = *services_.instance;
    // A catch-up packet is matched against its source's progress, any other against the
    // instance's. The packet counts as stored only when the value equals its records.
    const bool stored = packet.catch_up_source
                            ? services_.db->read_source_progress(instance.id, *packet.catch_up_source) == packet.records
                            : instance.read_progress() == packet.records;
    if (stored) {
        report_committed(packet, unsure_commit_->report);
    } else {
        restore(std::move(unsure_commit_->before));
    }
    // The pending commit is cleared whether or not it landed.
    unsure_commit_.reset();
    return stored;
}

void MainLoop::report_committed(const FedPacket& packet, const PacketReport& report) {
    services_.metrics->packet_finished(PacketThread::main_loop, report.end, report.seconds);
    count_progress(packet, report.highest);
}

void MainLoop::count_progress(const FedPacket& packet, int32_t highest) {
    // A catch-up packet does not move the instance's progress or its metrics, but the feed is done
    // with it either way.
    if (!packet.catch_up_source) {
        committed_progress_ = packet.records;
        progress_committed_ = true;
        services_.metrics->last_finished(packet.records, highest);
    }
    feed_.done();
}

void MainLoop::record_passed_ids(PacketFeed::Found found, int32_t highest) {
    const int32_t passed = feed_.passed();
    // When caught up, the ids are always recorded. With a missing id they are recorded only when
    // the feed has passed beyond committed_progress_. Any other found value returns at once.
    if (found != PacketFeed::Found::caught_up &&
        (found != PacketFeed::Found::missing_id || passed == committed_progress_))
        return;
    services_.instance->record_progress(passed, highest);
    committed_progress_ = passed;
    progress_committed_ = true;
    services_.metrics->last_finished(passed, highest);
}

MainLoop::PacketMemory MainLoop::memory() const {
    return PacketMemory{status_slots_, services_.supervisor->module_states()};
}

void MainLoop::restore(PacketMemory before) {
    status_slots_ = std::move(before.slots);
    services_.supervisor->restore_module_states(std::move(before.module_states));
}

bool MainLoop::stop_reached() const {
    // Subtracts in 64 bits so the difference cannot overflow. The loop stops once current_id is at
    // or beyond the stop id.
    return options_.stop_id != 0 && static_cast<int64_t>(options_.stop_id) - current_id() <= 0;
}

bool MainLoop::reconnect() {
    const Failure failure = attempt([this] { services_.db->openConnect(); });
    if (failure)
        services_.log->print("error: reconnect: " + (failure.what.empty() ? "unknown error" : failure.what) + "\n");
    return !failure;
}

bool MainLoop::follow_the_stored_progress() {
    // With no progress stored by this loop there is nothing to compare.
    if (!progress_committed_) return false;
    // Without a progress in its row an instance starts after the highest
    // packet of its share processed.
    const int32_t progress = services_.instance->read_progress();
    // A stored progress of 0 means the row has none.
    const int32_t stored = progress != 0 ? progress : services_.db->read_highest_processed_packet_of_share(share());
    // Equal or ahead means no commit was lost.
    if (stored >= committed_progress_) return false;
    const int32_t resume = id_after(stored);
    services_.log->print("the database's progress is " + std::to_string(stored) + ", behind " +
                         std::to_string(committed_progress_) + ": resuming at " + std::to_string(resume) + "\n");
    // What a start of the service would have: no status slot taken, the
    // supervision read afresh, the settings, the equipment model, the
    // source owners and the timed actions due at once.
    status_slots_ = StatusSlots{};
    *services_.supervisor = ModuleWork(services_.db, services_.log, *services_.types);
    // New clocks start with both timers full and the settings due, so those actions run at the
    // next passes.
    clocks_ = LoopClocks(services_.instance->getIntervalAnalyzeModule(), services_.instance->getIntervalControlTask());
    unsure_commit_.reset();
    committed_progress_ = stored;
    feed_.restart(stored, {});
    // An empty share_ makes the next pass log and follow the share again.
    share_.reset();
    owners_due_ = true;
    return true;
}

void MainLoop::log_failure(const Failure& failure, const FailureScene& scene) {
    ::log_failure(*services_.log, options_.error_log, failure, scene);
}
