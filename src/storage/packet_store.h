// The packets as the installation stores them (PARAM_INFO and FU_RAW) and
// how far they have been processed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "types/source_share.h"
#include "types/types.h"

// What the main loop asks for when it looks for its next packets: the
// packets of its share after the last id it passed, in id order.
struct NextPacketsAsk {
    int32_t passed = 0;  // ids after this one are looked at
    // Ids up to this one that no row holds are passed over; a missing id
    // above it ends the packets handed out.
    int32_t settled = 0;
    SourceShare share;
    // The instance whose rows of the source owners apply: a source another
    // instance holds, or one given up and not yet taken, is left out, and so
    // are the packets of an own source up to the point it was taken from.
    // None: the share alone.
    std::optional<int32_t> owner;
    int32_t scan = 2000;  // ids looked at, at most
    int32_t limit = 100;  // packets handed out, at most
};

// Ids that no row holds, from `first` to `last`.
struct MissingIds {
    int32_t first = 0;
    int32_t last = 0;
    bool operator==(const MissingIds&) const = default;
};

struct NextPackets {
    // In id order, all below the first missing id that is not settled.
    std::vector<param_info> packets;
    int32_t highest = 0;     // the highest packet id; 0 without packets
    int32_t scanned_to = 0;  // the last id looked at; 0 when there was none
    // The runs of missing ids among those looked at, above the settled id.
    std::vector<MissingIds> missing;
    // The oldest transaction still open when the packets were read; and,
    // when ids are missing, a transaction id taken then, above that of every
    // writer open at that moment: once the oldest open one is at or past it,
    // every writer that might still have filled a missing id has ended.
    int64_t oldest_open = 0;
    int64_t open_writers_below = 0;
    // A source of the share was given up by an instance and waits to be taken.
    bool given_up_source = false;
};

class PacketStore {
public:
    // The packet with this id; the record keeps id 0 when there is none.
    virtual void readParamInfo(int id, param_info& packet) = 0;
    // Measurement packets of a source (0: every source) received strictly
    // between the two time texts, in receipt order.
    virtual void readParamInfo(long source, std::string time_from, std::string time_to,
                               std::vector<param_info>& packets) = 0;
    // Raw rows of a packet, in the database's order.
    virtual void readRaw(int param_info_id, std::vector<raw>& raws) = 0;
    // The next packets of a share, with the missing ids among them, in one
    // statement.
    virtual NextPackets read_next_packets(const NextPacketsAsk& ask) = 0;
    // Up to `limit` packets of one source with ids after `after` and up to
    // `up_to`, in id order.
    virtual std::vector<param_info> read_source_packets(int64_t source, int32_t after, int32_t up_to,
                                                        int32_t limit) = 0;
    // The highest packet id MATH_HISTORY records as processed; 0 for none.
    virtual int32_t read_highest_processed_packet_id() = 0;
    // The highest packet id of the share's sources MATH_HISTORY records as
    // processed; 0 for none.
    virtual int32_t read_highest_processed_packet_of_share(const SourceShare& share) = 0;
    // TU_ERROR of the source's last telemetry packet before `packet_id`;
    // empty when there is none.
    virtual std::string read_previous_telemetry(int64_t source, int32_t packet_id) = 0;
    // Packets of the source received within `minutes` before `now` (a time
    // text of the module's own clock).
    virtual int count_recent_packets(int64_t source, const std::string& now, int64_t minutes) = 0;

protected:
    ~PacketStore() = default;
};
