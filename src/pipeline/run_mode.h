// How one packet is run. The main loop runs each new packet live; started
// with a start id it first reprocesses the stored packets up to the highest
// one processed; a recalculation worker reprocesses the measurement packets
// of its request. All of them run the same stages (run_packet.h); every way
// in which those runs differ is a property here, set by the main loop
// (service/packet_sequence.cpp) and the worker (service/recalculation_worker.cpp):
//
//                         live           reprocessing      worker
//   reprocessing          false          true              true
//   median_window         the window     10 for 100        its own (10)
//                         (0 in a pass the averaging period skips)
//   medians after         the last result of a point       every result
//   describes_packets     yes            yes               no
//   owns_source           the instance's share             every source
//   status slots          the loop's     the loop's        none
//   (run_packet's argument)
//   message_bus           the instance's setting           none
//
// Outside a packet's run, and so not fields: the main loop finds its
// packets by id, marks a module its supervision holds as lost connected
// again before each, and commits its progress in its instance row with
// each packet; a worker takes the measurement packets (never telemetry) of
// its request's source by receipt time and commits its progress in the
// request row with each packet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The equipment-status slots of the aggregates, owned by the main loop: an
// aggregate's status is written at most once per 10 s of the pass clock.
class StatusSlots {
public:
    // Whether the aggregate takes its slot at `pass_clock`: it has not taken
    // one yet, its last is more than 10 s of the clock old, or the clock
    // wrapped since. Taking it marks it.
    bool take(int32_t aggregate_id, int32_t pass_clock);

private:
    static constexpr int32_t kSlotMs = 10000;
    // The pass-clock value at which each aggregate took its last slot.
    std::map<int32_t, int32_t> taken_;
};

// Where results are announced besides the database.
struct MessageBus {
    std::string topic;
    int32_t client_id = 0;
};

// Whether a packet's source is processed here (its module is given to log
// a skip).
using SourceSelection = std::function<bool(int64_t source, int32_t module_id)>;

class PacketRunMode {
public:
    // The main loop's run: live, or the reprocessing of a stored packet; its
    // median window (0 in a pass the averaging period skips), the sources it
    // processes, its pass clock and the instance's message bus.
    static PacketRunMode main_loop(bool reprocessing, int32_t median_window, SourceSelection owns_source,
                                   int32_t pass_clock, std::optional<MessageBus> message_bus);
    // A worker's run: stored packets again, its own median window after
    // every result, nothing described, every source.
    static PacketRunMode worker(int32_t median_window);

    // Stored packets again: results replace stored ones instead of being
    // rejected as duplicates, and nothing is notified (but a telemetry
    // packet's state word, "4"); no control-point status, equipment status
    // or running mode, no trend and no latest value of a measurement result
    // is written; the receipt time is not checked.
    bool reprocessing() const { return reprocessing_; }
    // Moving-median window of the results; 0: no medians.
    int32_t median_window() const { return median_window_; }
    // Medians after every result, or only after the last result of each
    // control point.
    bool medians_after_every_result() const { return medians_after_every_result_; }
    // The packet's description and each stored result are logged.
    bool describes_packets() const { return describes_packets_; }
    // Whether the packet's source is processed here.
    bool owns(int64_t source, int32_t module_id) const { return !owns_source_ || owns_source_(source, module_id); }
    // The pass clock that takes the equipment-status slots (the main
    // loop's, which passes its slots to run_packet).
    int32_t pass_clock() const { return pass_clock_; }
    // Where results are announced besides the database; none: nowhere.
    const std::optional<MessageBus>& message_bus() const { return message_bus_; }

private:
    PacketRunMode() = default;

    bool reprocessing_ = false;
    int32_t median_window_ = 0;
    bool medians_after_every_result_ = false;
    bool describes_packets_ = false;
    SourceSelection owns_source_;  // empty: every source
    int32_t pass_clock_ = 0;
    std::optional<MessageBus> message_bus_;
};
