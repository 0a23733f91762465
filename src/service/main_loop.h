// The polling loop of the main thread: each pass refreshes the instance
// settings about once a minute, and at once when SIGHUP asked for a reload,
// runs the connectivity supervision and the recalculation check on their
// timers, and processes the next packet of the instance's share, which the
// packet feed reads a batch at a time after the last id passed
// (packet_feed.h); the loop ends once the stop id is reached, and otherwise
// pauses when it has caught up with the newest packet (a reload request ends
// the pause), or briefly while a missing id holds the packets back.
//
// A packet is one unit of work: everything the service writes because of
// it commits together with the instance's progress (the last id passed:
// the packet's, or the last of those that follow it up to the next packet
// of the share), and what it changes in memory (equipment-status slots,
// module states of the supervision) is put back when the unit is rolled
// back. Ids passed without a packet of the share are recorded as the
// progress with the next packet, and once per pass when the loop has caught
// up or waits for a missing id; a restart resumes after the progress
// recorded, passing such ids again. The metrics follow what is stored: a
// packet's outcome, time and progress are reported once its unit has
// committed, so a packet rolled back and processed again counts once.
//
// The instance's share of the sources: its `-source`, else its settings.
// Registered instances (started without a start id) share the sources
// through their owners (storage/instance_store.h): at the first pass, at
// every change of the share, at every settings refresh and when a given-up
// source of the share waits, the loop makes the owners follow the share,
// logs the share and what changed hands, catches up on what a taken source
// still needs, and has the supervision look after the sources it holds.
//
// Errors are handled per pass. A packet's unit runs as packet_unit.h
// says: a data error runs it again at once with savepoints and then keeps
// what the packet wrote before the refused statement, which commits with
// the progress while the packet is skipped; a transient failure (a lost
// connection, reopened at once) runs the packet again after a growing
// pause, and the tenth such failure in a row gives the packet up as a data
// error would; a commit whose answer was lost is looked up in the stored
// progress after the reconnect, so nothing is done twice. Any other error
// of the packet keeps what came before it likewise after a short pause. An
// error outside the packet never skips an id: a lost connection is reopened
// at once and the pass repeated; a failing settings refresh, share, packet
// reading or progress write pauses and repeats the pass, and a failing
// supervision or recalculation check is logged and the pass goes on to its
// packet.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "log/log_file.h"
#include "service/failure_log.h"
#include "service/loop_clocks.h"
#include "service/packet_feed.h"
#include "service/packet_sequence.h"
#include "service/recalculation_start.h"
#include "storage/failures.h"
#include "storage/pauses.h"
#include "supervision/ModuleWork.h"

struct LoopTiming {
    std::chrono::milliseconds idle_pause{30000};  // no newer packet
    std::chrono::milliseconds error_pause{1000};  // after an error that is not repeated
    // Before a packet is processed again, and between reconnects; its
    // scale shortens every sleep of the loop and every span of real time.
    storage::Pauses retry;
    // The equipment model in memory is read again at every settings
    // refresh, and at the latest once it is this old.
    std::chrono::milliseconds model_age{60000};
    std::chrono::milliseconds missing_pause{50};  // a missing id holds the packets back
};

struct LoopOptions {
    int32_t stop_id = 0;        // 0: no stop id
    int64_t source_filter = 0;  // 0: the instance settings select
    // Whether the instance shares the sources through their owners (a
    // registered instance), or reads its share alone.
    bool source_owners = true;
    int32_t window = 100;                   // averaging window of the command line
    int32_t middle_counter = 0;             // averaging period in passes
    LogFile error_log{LogKind::error, ""};  // the error log
    LoopTiming timing;
    RecalculationLaunch recalculation;  // how recalculation workers connect
};

class MainLoop {
public:
    MainLoop(PacketServices services, LoopOptions options, int32_t current_id, int32_t reprocessing_bound);

    // Runs passes until the current id reaches the stop id.
    void run();
    // One pass; false once the loop is to end.
    bool pass();

    // The id of the packet to process next, or the one after the last passed.
    int32_t current_id() const { return feed_.current_id(); }
    int32_t window() const { return options_.window; }

private:
    // What a packet may change in memory.
    struct PacketMemory {
        StatusSlots slots;
        ModuleStates module_states;
    };

    // What a packet's unit of work reports to the metrics once committed.
    struct PacketReport {
        PacketEnd end;
        double seconds = 0;   // from its start to its commit
        int32_t highest = 0;  // highest packet id read in its pass
    };
    // A packet whose commit went unanswered: its memory before, and its report.
    struct UnsureCommit {
        PacketMemory before;
        PacketReport report;
    };

    // The pass itself; errors reach pass(), which handles them.
    bool pass_packet();
    // The instance settings again, when due or asked for by SIGHUP (`reload`).
    void refresh_settings(bool reload);
    void run_timed_actions();
    // The share of the command line or of the settings.
    SourceShare share() const;
    // Makes the source owners follow the share (when the instance shares
    // through them) and reads the packets again from the progress recorded;
    // logs the share when it changed.
    void follow_share();
    // The packet in its units of work, tried as packet_unit.h says, each
    // try from the memory the packet found; false when an error other than
    // a data error made it skip the packet, or when the loop goes on where
    // the database says after a lost connection. A packet skipped by an
    // error other than a data error is stored with what came before the
    // error. Its metrics are reported once a unit has committed. Errors the
    // tries cannot handle reach the pass, the memory put back.
    bool run_packet_unit(const FedPacket& packet, int32_t highest);
    // Reads the equipment model again when the packet's source is unknown
    // to it and the last reading is a second old.
    void know_the_source(const param_info& packet);
    // Reads the equipment model into memory, outside any unit of work.
    void read_equipment_model();
    // Whether the model's last reading is at least `age` old.
    bool model_older_than(std::chrono::milliseconds age) const;
    // The last try ended with nothing kept: the packet is given up in a
    // unit that records the progress alone.
    void give_up(const FedPacket& packet, int32_t highest, const Failure& failure);
    // After a connection lost while a packet's commit was under way: whether
    // the packet was stored all the same (its memory changes then stay and
    // its metrics are reported), else its memory changes are put back.
    bool stored_before_the_loss(const FedPacket& packet);
    // The committed packet's outcome and time, and the progress it recorded.
    void report_committed(const FedPacket& packet, const PacketReport& report);
    // The committed packet's progress, and the feed done with it.
    void count_progress(const FedPacket& packet, int32_t highest);
    // The ids passed since the progress last stored, without a packet: once
    // per pass when caught up (so that the row shows the pass), else when
    // the progress moved.
    void record_passed_ids(PacketFeed::Found found, int32_t highest);
    // The pause of a pass without a packet: the idle pause when caught up
    // (a reload request ends it early), a short one while a missing id holds
    // the packets back; none when there is more to read.
    void pause_after(PacketFeed::Found found);
    PacketMemory memory() const;
    void restore(PacketMemory before);
    // Opens the connection again (at once, then after growing pauses);
    // whether it is open.
    bool reconnect();
    // After a reconnect the database is the truth: when its progress is
    // behind what this loop committed (a failover to a standby that had not
    // received the last commits), the memory packets change is set back to
    // what a start has and the loop resumes right after the stored
    // progress, so the packets whose commits were lost are processed again,
    // once. Whether it did.
    bool follow_the_stored_progress();
    // Sleeps for a pause of the loop (shortened by the test aid's scale).
    void pause(std::chrono::milliseconds nominal) const { options_.timing.retry.sleep(nominal); }
    bool stop_reached() const;
    // To the log and the error log.
    void log_failure(const Failure& failure, const FailureScene& scene);
    template <typename Action>
    void outside_the_packet(const char* what, Action action);

    PacketServices services_;
    LoopOptions options_;
    PacketFeed feed_;
    // The last progress the loop stored (the point it started from before
    // it stored one): where the packets are read again after the share
    // changed.
    int32_t committed_progress_;
    bool progress_committed_ = false;  // whether the loop has stored a progress yet
    const int32_t reprocessing_bound_;
    bool reprocessing_ = false;
    LoopClocks clocks_;
    StatusSlots status_slots_;
    std::chrono::steady_clock::time_point model_read_;  // the equipment model's last reading
    std::optional<UnsureCommit> unsure_commit_;         // a packet whose commit went unanswered
    // The share the loop reads (logged at every change); none before the first pass.
    std::optional<SourceShare> share_;
    bool owners_due_ = true;  // the source owners are to follow the share
};
