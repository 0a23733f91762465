// The polling loop of the main thread: each pass refreshes the instance
// settings about once a minute, and at once when SIGHUP asked for a reload,
// reads the highest packet id, runs the connectivity supervision and the
// recalculation check on their timers, processes the packet with the current
// id, ends the loop once the current id reaches the stop id, and otherwise
// pauses when no newer packet exists (a reload request ends the pause).
//
// A packet is one unit of work: everything the service writes because of
// it commits together with the instance's progress (the packet id as the
// row's last processed id), and what it changes in memory (equipment-status
// slots, module states of the supervision) is put back when the unit is
// rolled back. A pass without a packet records the id
// before the current one as the progress. The metrics follow what is
// stored: a packet's outcome, time and progress are reported once its unit
// has committed, so a packet rolled back and processed again counts once.
//
// Errors are handled per pass. A lost connection rolls the packet back,
// pauses, reconnects and repeats the pass with the same id. A statement
// error in the packet undoes that statement alone: what the packet wrote
// before it commits with the progress and the packet is skipped; any other
// error of the packet does the same after a short pause. An error outside
// the packet never skips an id: a failing settings refresh, id read or
// progress write (which rolls the packet back) pauses and repeats the pass,
// and a failing supervision or recalculation check is logged and the pass
// goes on to its packet.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "log/log_file.h"
#include "service/loop_clocks.h"
#include "service/packet_sequence.h"
#include "service/recalculation_start.h"

struct LoopTiming {
    std::chrono::milliseconds idle_pause{30000};  // no newer packet; lost connection
    std::chrono::milliseconds error_pause{1000};  // after any other error
};

struct LoopOptions {
    int32_t stop_id = 0;                    // 0: no stop id
    int64_t source_filter = 0;              // 0: the instance settings select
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

    int32_t current_id() const { return current_id_; }
    int32_t window() const { return options_.window; }

private:
    // What a packet may change in memory.
    struct PacketMemory {
        StatusSlots slots;
        std::map<long, int> module_states;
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
    // The packet in its unit of work, with its own error handling; false
    // when an error other than a statement error made it skip the packet.
    // Its metrics are reported once its unit has committed.
    bool run_packet_unit(int32_t highest, int32_t lag);
    // After a connection lost while a packet's commit was under way: whether
    // the packet was stored all the same (its memory changes then stay and
    // its metrics are reported), else its memory changes are put back.
    bool stored_before_the_loss();
    // The committed packet's outcome and time, and the progress it recorded.
    void report_committed(const PacketReport& report) const;
    void record_progress(int32_t lag, int32_t last_passed);
    PacketMemory memory() const;
    void restore(PacketMemory before);
    void advance();
    void reconnect();
    bool stop_reached() const;
    void log_error(const std::string& line, const std::string& record);
    template <typename Action>
    void outside_the_packet(const char* what, Action action);

    PacketServices services_;
    LoopOptions options_;
    int32_t current_id_;
    const int32_t reprocessing_bound_;
    bool reprocessing_ = false;
    LoopClocks clocks_;
    StatusSlots status_slots_;
    std::optional<UnsureCommit> unsure_commit_;  // a packet whose commit went unanswered
};
