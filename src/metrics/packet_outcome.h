// How the service was done with one packet id: the outcome the packet
// counters are labelled with, and the module type the packet named.
#pragma once

#include <cstdint>
#include <optional>

enum class PacketOutcome {
    none,              // no packet holds this id: nothing to count
    stored,            // its results were written
    rejected,          // no adapter takes its module and packet type, or its data were refused
    other_source,      // skipped: another instance's source, or not the source asked for
    no_channel,        // skipped: its module has no channel at a control point
    implausible_time,  // skipped: its receipt time cannot be right
    failed,            // an error ended its processing
};

struct PacketEnd {
    std::optional<int32_t> module_type;  // set once the packet is read
    PacketOutcome outcome = PacketOutcome::none;
};
