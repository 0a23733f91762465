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
// rolled back. A pass without a packet records the id before the current
// one as the progress. The metrics follow what is stored: a packet's
// outcome, time and progress are reported once its unit has committed, so a
// packet rolled back and processed again counts once.
//
// Errors are handled per pass. A packet's unit runs as packet_tries.h
// says: a data error runs it again at once with savepoints and then keeps
// what the packet wrote before the refused statement, which commits with
// the progress while the packet is skipped; a transient failure (a lost
// connection, reopened at once) runs the packet again after a growing
// pause, and the tenth such failure in a row gives the packet up as a data
// error would; a commit whose answer was lost is looked up in the stored
// progress after the reconnect, so nothing is done twice. Any other error
// of the packet keeps what came before it likewise after a short pause. An
// error outside the packet never skips an id: a lost connection is reopened
// at once and the pass repeated; a failing settings refresh, id read or
// progress write pauses and repeats the pass, and a failing supervision or
// recalculation check is logged and the pass goes on to its packet.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "log/log_file.h"
#include "service/loop_clocks.h"
#include "service/packet_sequence.h"
#include "service/packet_tries.h"
#include "service/recalculation_start.h"
#include "storage/failures.h"
#include "storage/pauses.h"

struct LoopTiming {
    std::chrono::milliseconds idle_pause{30000};  // no newer packet
    std::chrono::milliseconds error_pause{1000};  // after an error that is not repeated
    // Before a packet is processed again, and between reconnects; its
    // scale shortens every sleep of the loop and every span of real time.
    storage::Pauses retry;
    // The equipment model in memory is read again at every settings
    // refresh, and at the latest once it is this old.
    std::chrono::milliseconds model_age{60000};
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

    // How one try of a packet's unit ended.
    enum class TryEnd {
        committed,   // stored
        skipped,     // stored, the packet given up by an error other than a data error
        data_error,  // rolled back by a data error met without savepoints
        transient,   // rolled back by a transient failure
    };

    // The pass itself; errors reach pass(), which handles them.
    bool pass_packet();
    // The instance settings again, when due or asked for by SIGHUP (`reload`).
    void refresh_settings(bool reload);
    void run_timed_actions();
    // The packet in its units of work, tried as packet_tries.h says; false
    // when an error other than a data error made it skip the packet. Its
    // metrics are reported once a unit has committed.
    bool run_packet_unit(int32_t highest, int32_t lag);
    // One try of the packet's unit; `failure` tells a try that did not
    // commit how it failed. Errors it cannot handle reach the pass.
    TryEnd try_packet(const PacketPass& pass, const param_info& packet, const PacketTries& tries, int32_t highest,
                      int32_t lag, Failure& failure);
    // Reads the equipment model again when the packet's source is unknown
    // to it and the last reading is a second old.
    void know_the_source(const param_info& packet);
    // Reads the equipment model into memory, outside any unit of work.
    void read_equipment_model();
    // Whether the model's last reading is at least `age` old.
    bool model_older_than(std::chrono::milliseconds age) const;
    // How a try that was rolled back ends.
    static TryEnd rolled_back(PacketTries::Next next);
    // The last try ended with nothing kept: the packet is given up in a
    // unit that records the progress alone.
    void give_up(const param_info& packet, int32_t highest, int32_t lag, const Failure& failure);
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
    std::chrono::steady_clock::time_point model_read_;  // the equipment model's last reading
    std::optional<UnsureCommit> unsure_commit_;         // a packet whose commit went unanswered
    // The progress the database holds as this loop's own commits left it;
    // none before the first.
    std::optional<int32_t> committed_progress_;
};
