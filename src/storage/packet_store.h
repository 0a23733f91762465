// The packets as the installation stores them (PARAM_INFO and FU_RAW) and
// how far they have been processed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "types/types.h"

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
    // The highest packet id; 0 without packets.
    virtual int32_t read_highest_packet_id() = 0;
    // The highest packet id MATH_HISTORY records as processed; 0 for none.
    virtual int32_t read_highest_processed_packet_id() = 0;
    // TU_ERROR of the source's last telemetry packet before `packet_id`;
    // empty when there is none.
    virtual std::string read_previous_telemetry(int64_t source, int32_t packet_id) = 0;
    // Packets of the source received within `minutes` before `now` (a time
    // text of the module's own clock).
    virtual int count_recent_packets(int64_t source, const std::string& now, int64_t minutes) = 0;

protected:
    ~PacketStore() = default;
};
